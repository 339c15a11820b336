// The 3D views' suite: one Qt application for every test, on the X server that xvfb-run gives
// (Mesa); the views need a GL context, which Qt's offscreen platform does not make here.
#include "Modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

// The session bus library that Qt's X11 platform uses keeps a buffer to the end of the process;
// under the leak checker of the sanitizer build it is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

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
