/*
 * Runs SciPy's conjugate gradient in a child Python process and reads its answer. It checks for
 * the interpreter, probes that scipy.optimize imports, runs scipy_cg.py with the problem text and
 * parses the output lines keyed x, f and nit. Each failure sets why and returns false.
 */
#include "Analytic_function.h"

#include "support/Child_program.h"

#include <filesystem>
#include <sstream>

namespace km_test {

bool scipy_cg(const std::string& problem, Scipy_result& result, std::string& why) {
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    why = "no /usr/bin/python3";
    return false;
  }
  const Child_run probe = run_child(python, {"-c", "import scipy.optimize"});
  if (probe.status != 0) {
    why = "SciPy (python3-scipy) is not installed";
    return false;
  }
  const Child_run run = run_child(python, {std::string(KM_SOURCE_DIR) + "/tests/KestraneOptimizer/scipy_cg.py"}, problem);
  if (run.status != 0) {
    why = "scipy_cg.py failed: " + run.err;
    return false;
  }
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "x") {
      // Every number after "x" is appended, and result.x is not cleared first. For example, "x 1
      // 1" gives x = {1, 1}.
      for (double v; words >> v;) result.x.push_back(v);
    } else if (key == "f") {
      words >> result.f;
    } else if (key == "nit") {
      words >> result.iterations;
    }
  }
  // Missing f or nit lines are tolerated, but a missing x line counts as no result.
  if (result.x.empty()) {
    why = "no result from scipy_cg.py: " + run.out;
    return false;
  }
  return true;
}

}  // namespace km_test
