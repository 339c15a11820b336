/*
 * Test helpers for the quantum job panels. SetUp builds a three-atom water molecule in the
 * project's current model and answers every dialog with Ok, keeping the texts of message boxes in
 * error_boxes. The other helpers put stub scripts or links to real programs into the program tree,
 * pump events until a job ends, and read back the Info, Warn and status texts for assertions.
 */
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Project/Project.h"
#include "Quantum_panel.h"
#include "support/Shipped_display_types.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace km_test {

void Quantum_shell::SetUp() {
  load_shipped_display_types();
  Shell::SetUp();
  // This must come after Shell::SetUp, which records the runner that TearDown puts back.
  answer_dialogs([this](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) error_boxes.push_back(box->text().toStdString());
    return int(QMessageBox::Ok);
  });
  water_ = &QV::Project::instance().current_model();
  QV::Default_builder builder;
  builder.add_atom(*water_, QV::Element("O")).set_position(0, 0, 0);
  builder.add_atom(*water_, QV::Element("H")).set_position(0.757, 0.586, 0);
  builder.add_atom(*water_, QV::Element("H")).set_position(-0.757, 0.586, 0);
}

void Quantum_shell::install_script(const std::string& relative_path, const std::string& body) const {
  const std::string path = write_file(relative_path, "#!/bin/sh\n" + body);
  // Replaces the mode with read, write and execute for the owner alone, so the script can be run
  // as a program.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

bool Quantum_shell::wait_for_end(QV::Quantum_panel& panel, double seconds) const {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    // All three must hold: the panel's flag, the window's calculation flag and an enabled Start
    // button. Each pass processes events for up to 50 ms, so the time-out can be overshot by about
    // that much.
    if (!panel.running() && !window().calculation_running() && window().toolButton_Start->isEnabled()) return true;
  }
  return false;
}

std::string Quantum_shell::info() const { return plain(window().info->toPlainText()); }
// Collapses each run of spaces and tabs into one space and leaves newlines alone: "a \t  b" gives
// "a b", since the tab and the later spaces find a space already last.
std::string Quantum_shell::squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

std::string Quantum_shell::warnings() const { return plain(window().warn->toPlainText()); }
std::string Quantum_shell::status() const { return plain(window().status_label->text()); }

void Quantum_shell::expect_not_converged(const std::string& program, const std::string& verdict, double energy,
                                         const std::vector<double>& charges, const std::string& what) const {
  const std::string failure = program + " failed: its " + what + " did not converge (" + verdict +
                              "). No energy, charges or positions of this run went into the model.";
  EXPECT_EQ(status(), failure);
  EXPECT_NE(warnings().find(failure), std::string::npos) << warnings();
  char shown[100];
  // The energy written with 15 significant digits must appear nowhere in the Info text; the
  // charges are then compared exactly, with no tolerance.
  std::snprintf(shown, sizeof shown, "%.15g", energy);
  EXPECT_EQ(info().find(shown), std::string::npos) << shown << "\n" << info();
  for (size_t i = 0; i < charges.size(); ++i) EXPECT_EQ(water().atom(int(i)).charge(), charges[i]) << i;
}

std::vector<std::string> Quantum_shell::words_of(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string w; stream >> w;) words.push_back(w);
  return words;
}

bool Quantum_shell::link_installed(const std::string& program, const std::string& relative_path) const {
  const std::string found = QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
  if (found.empty()) return false;
  // Throws, as std::filesystem does on failure, when the link already exists or its directory is
  // missing.
  std::filesystem::create_symlink(found, root() + relative_path);
  return true;
}

}  // namespace km_test
