#ifndef KM_TESTS_GUI_CHEMISTRY_SHELL_H
#define KM_TESTS_GUI_CHEMISTRY_SHELL_H

#include "Shell_fixture.h"

#include <string>

namespace QV {
class Model;
}

namespace km_test {

// The shell with the shipped force fields and display parameters in its program tree and the
// chemistry started, as the program does after its configuration. The chemistry's makers and
// the Ad hoc switch are process-wide: they are reset afterwards, so later shells start without.
class Chemistry_shell : public Shell {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The current model, read from a copy of the peptide of Debian's pymol-data (nothing here may
  // write where the package keeps its file).
  QV::Model& peptide_model();
  // Two waters of the shipped kernel, the current model, the second's oxygen 1.2 A from the
  // first's and its hydrogens beside the first's; AMBER94, and Ad hoc (its menu entry must be
  // installed) filling what the file leaves.
  QV::Model& overlapping_waters_model();
  // Runs the menu entry of that text, as a click on it would.
  static void trigger(const char* item);
};

}  // namespace km_test

#endif
