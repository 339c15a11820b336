#ifndef KM_TESTS_GUI_CHEMISTRY_SHELL_H
#define KM_TESTS_GUI_CHEMISTRY_SHELL_H

#include "Shell_fixture.h"

#include <string>

namespace km_test {

// The shell with the shipped force fields and display parameters in its program tree and the
// chemistry started, as the program does after its configuration. The chemistry's makers and
// the Ad hoc switch are process-wide: they are reset afterwards, so later shells start without.
class Chemistry_shell : public Shell {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace km_test

#endif
