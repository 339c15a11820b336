#ifndef KM_TEST_SUPPORT_INSTALLED_H
#define KM_TEST_SUPPORT_INSTALLED_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace km_test {

// True where every package tools/setup.sh installs must be there (CI sets KM_REQUIRE_INSTALLED):
// a test that would skip for a missing one fails instead.
inline bool installed_required() {
  const char* v = std::getenv("KM_REQUIRE_INSTALLED");
  return v != nullptr && *v != '\0';
}

}  // namespace km_test

// Ends a test that needs a program, package or file that tools/setup.sh installs: a skip, which
// CTest shows as skipped, or a failure where everything must be installed. The message is
// streamed as by GTEST_SKIP(): KM_SKIP_MISSING("LAMMPS (lmp) is not installed").
#define KM_SKIP_MISSING(message)                                                              \
  {                                                                                           \
    if (km_test::installed_required()) {                                                      \
      GTEST_FAIL() << message << " (KM_REQUIRE_INSTALLED is set: tools/setup.sh --tests installs it)"; \
    }                                                                                         \
    GTEST_SKIP() << message;                                                                  \
  }

// A part of a test that needs a program, package or file that tools/setup.sh installs is left
// out, the rest of the test runs on: said on the output, or a failure where everything must be
// installed.
#define KM_NOTE_MISSING(message)                                                                    \
  {                                                                                                 \
    if (km_test::installed_required())                                                              \
      ADD_FAILURE() << message << " (KM_REQUIRE_INSTALLED is set: tools/setup.sh --tests installs it)"; \
    else                                                                                            \
      std::cout << "left out: " << message << std::endl;                                            \
  }

#endif
