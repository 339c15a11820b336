/*
 * Keeps one process-wide runner that run_modal hands every dialog to; with none set, the dialog's
 * own exec() runs.
 */
#include "Modal_dialogs.h"

#include <QDialog>

namespace QV {

namespace {

Modal_runner& runner() {
  static Modal_runner the_runner;
  return the_runner;
}

}  // namespace

int run_modal(QDialog& dialog) {
  if (runner()) return runner()(dialog);
  return dialog.exec();
}

Modal_runner set_modal_runner(Modal_runner next) {
  Modal_runner previous = runner();
  runner() = std::move(next);
  return previous;
}

}  // namespace QV
