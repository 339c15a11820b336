#ifndef KESTRANE_MODAL_DIALOGS_H
#define KESTRANE_MODAL_DIALOGS_H

#include <functional>

class QDialog;

namespace QV {

// Every modal dialog of the shell (message boxes, the choose dialog, file dialogs, About) runs
// through here, so that tests can answer them without a person at the keyboard.
using Modal_runner = std::function<int(QDialog&)>;

// Runs the dialog modally and returns its result (a QDialog::DialogCode, or the standard button
// of a message box).
int run_modal(QDialog& dialog);

// Replaces how dialogs are run and returns the previous way; an empty runner restores exec().
Modal_runner set_modal_runner(Modal_runner runner);

}  // namespace QV

#endif
