// The skip of a test whose peer program or package is missing: a skip that CTest shows as
// skipped, or, where everything must be installed (CI), a failure naming what is missing.
#include "support/Installed.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void without_the_peer() { KM_SKIP_MISSING("LAMMPS (lmp) is not installed"); }

// A comparison left out, the rest of the test going on: the test reaches its end either way.
bool reached_the_end = false;
void without_a_comparison() {
  reached_the_end = false;
  KM_NOTE_MISSING("the SciPy comparison: SciPy (python3-scipy) is not installed");
  reached_the_end = true;
}

// Sets KM_REQUIRE_INSTALLED to the value, or unsets it for null.
void require_installed(const char* value) {
  if (value)
    setenv("KM_REQUIRE_INSTALLED", value, 1);
  else
    unsetenv("KM_REQUIRE_INSTALLED");
}

// The run's own KM_REQUIRE_INSTALLED, put back when the test ends.
class Kept_requirement {
 public:
  Kept_requirement() : was_set_(std::getenv("KM_REQUIRE_INSTALLED") != nullptr) {
    if (was_set_) value_ = std::getenv("KM_REQUIRE_INSTALLED");
  }
  ~Kept_requirement() { require_installed(was_set_ ? value_.c_str() : nullptr); }
  Kept_requirement(const Kept_requirement&) = delete;
  Kept_requirement& operator=(const Kept_requirement&) = delete;

 private:
  bool was_set_;
  std::string value_;
};

// What the step reports, taken instead of reported, with KM_REQUIRE_INSTALLED set to required.
void run_intercepted(const char* required, void (*step)(), testing::TestPartResultArray& results) {
  require_installed(required);
  testing::ScopedFakeTestPartResultReporter reporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
  step();
}

TEST(Missing_package, skips_or_fails_as_the_run_requires) {
  const Kept_requirement kept;
  const struct {
    const char* required;  // null: unset
    testing::TestPartResult::Type result;
  } cases[] = {{nullptr, testing::TestPartResult::kSkip},
               {"", testing::TestPartResult::kSkip},
               {"1", testing::TestPartResult::kFatalFailure}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.required ? c.required : "(unset)");
    testing::TestPartResultArray results;
    run_intercepted(c.required, without_the_peer, results);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.GetTestPartResult(0).type(), c.result);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("LAMMPS (lmp) is not installed"),
              std::string::npos);
  }
}

TEST(Missing_package, a_comparison_left_out_passes_or_fails_as_the_run_requires) {
  const Kept_requirement kept;
  const struct {
    const char* required;  // null: unset
    int failures;
  } cases[] = {{nullptr, 0}, {"", 0}, {"1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.required ? c.required : "(unset)");
    testing::TestPartResultArray results;
    run_intercepted(c.required, without_a_comparison, results);
    EXPECT_TRUE(reached_the_end);
    ASSERT_EQ(results.size(), c.failures);
    if (c.failures > 0) {
      EXPECT_EQ(results.GetTestPartResult(0).type(), testing::TestPartResult::kNonFatalFailure);
      EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("SciPy (python3-scipy) is not installed"),
                std::string::npos);
    }
  }
}

}  // namespace
