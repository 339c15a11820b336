// The GUI suite's own main: one Qt application for every test. Windows without GL are drawn by
// Qt's offscreen platform unless the caller chose another one.
#include "Modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// The offscreen platform keeps its screen objects to the end of the process; under the leak
// checker of the sanitizer build they are not ours to report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\nleak:QScreen::QScreen\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build's test discovery does) needs no Qt application.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  // No test may wait for a person: a dialog that a test did not expect fails the test.
  QV::set_modal_runner([](QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal dialog " << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  return RUN_ALL_TESTS();
}
