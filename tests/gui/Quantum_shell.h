#ifndef KM_TESTS_GUI_QUANTUM_SHELL_H
#define KM_TESTS_GUI_QUANTUM_SHELL_H

#include "Shell_fixture.h"

#include <string>
#include <vector>

namespace QV {
class Model;
class Quantum_panel;
}  // namespace QV

namespace km_test {

// The shell with a water molecule (O at the origin, H at (±0.757, 0.586, 0)) in the project's
// current model, for the quantum job panels. Error boxes are answered and their texts kept.
class Quantum_shell : public Shell {
 protected:
  void SetUp() override;

  QV::Model& water() const { return *water_; }
  // Puts an executable script (the text after "#!/bin/sh\n") at the path below the program tree.
  void install_script(const std::string& relative_path, const std::string& body) const;
  // Processes events until the panel's job has ended and its buttons are idle; false on time-out.
  bool wait_for_end(QV::Quantum_panel& panel, double seconds) const;
  // The Info tab's text; it shows HTML, where a run of blanks is one blank: compare with squeezed().
  std::string info() const;
  static std::string squeezed(const std::string& text);
  // The blank-separated words of a line of program output.
  static std::vector<std::string> words_of(const std::string& line);
  // Links the installed program of that name at the path below the program tree; false when it
  // is not installed.
  bool link_installed(const std::string& program, const std::string& relative_path) const;
  std::string warnings() const;
  std::string status() const;
  // What a run whose SCF (or what else, "geometry optimisation") did not converge leaves: the
  // status line and the Warn tab name the failure with the program's own line (verdict), the Info
  // tab shows no energy of the run, and the model's charges are still the given ones.
  void expect_not_converged(const std::string& program, const std::string& verdict, double energy,
                            const std::vector<double>& charges, const std::string& what = "SCF") const;

  std::vector<std::string> error_boxes;

 private:
  QV::Model* water_ = nullptr;
};

}  // namespace km_test

#endif
