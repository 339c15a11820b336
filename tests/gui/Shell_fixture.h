#ifndef KM_TESTS_GUI_SHELL_FIXTURE_H
#define KM_TESTS_GUI_SHELL_FIXTURE_H

#include "Main_window.h"
#include "Modal_dialogs.h"
#include "support/Program_tree.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

namespace QV {
class Graphic_configuration;
}

namespace km_test {

// The graphic mode's services registered in a fresh repository, and a fresh main window on a
// temporary program tree; dialogs are answered by `answer` (by default: a test failure).
class Shell : public Program_tree {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fills the program tree before the graphic mode starts on it (reading its data); nothing here.
  virtual void fill_tree() {}

  // Answers the next modal dialogs with the function (it gets the dialog, returns its result).
  void answer_dialogs(std::function<int(QDialog&)> answer);

  QV::Main_window& window() const { return *window_; }
  static std::string plain(const QString& text) { return text.toStdString(); }

 private:
  static void restart_engine();
  QV::Graphic_configuration* configuration_ = nullptr;
  QV::Main_window* window_ = nullptr;
  QV::Modal_runner saved_runner_;
};

}  // namespace km_test

#endif
