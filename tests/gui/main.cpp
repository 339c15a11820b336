// The GUI suite's own main: one Qt application for every test. Windows without GL are drawn by
// Qt's offscreen platform unless the caller chose another one.
#include "Modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  // No test may wait for a person: a dialog that a test did not expect fails the test.
  QV::set_modal_runner([](QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
