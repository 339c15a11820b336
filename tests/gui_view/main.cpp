// The 3D views' suite: one Qt application for every test, on the X server that xvfb-run gives
// (Mesa); the views need a GL context, which Qt's offscreen platform does not make here.
#include "Modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "The 3D view tests need an X server with GL (run them under xvfb-run).\n");
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QV::set_modal_runner([](QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  return RUN_ALL_TESTS();
}
