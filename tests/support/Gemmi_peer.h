#ifndef KM_TEST_SUPPORT_GEMMI_PEER_H
#define KM_TEST_SUPPORT_GEMMI_PEER_H

#include "support/Child_program.h"
#include "support/Installed.h"

#include <filesystem>

// Ends a test whose peer is gemmi (Debian's python3-gemmi, loaded by /usr/bin/python3) when it
// is missing, as KM_SKIP_MISSING does; use it first in SetUp or in the test.
#define KM_SKIP_WITHOUT_GEMMI()                                                                          \
  {                                                                                                      \
    if (!std::filesystem::exists("/usr/bin/python3")) KM_SKIP_MISSING("/usr/bin/python3 is not installed"); \
    const km_test::Child_run gemmi_probe = km_test::run_child("/usr/bin/python3", {"-c", "import gemmi"});   \
    if (gemmi_probe.status != 0) KM_SKIP_MISSING("gemmi is not installed: " << gemmi_probe.err);           \
  }

#endif
