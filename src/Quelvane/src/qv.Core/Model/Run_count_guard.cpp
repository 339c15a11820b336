/*
 * Counts nested runs on a kit; each guard restores the outer run's name when it ends.
 */
#include "Model/Run_count_guard.h"

#include "Model/Model_kit.h"

namespace QV {

Run_count_guard::Run_count_guard(Model_kit& kit, const char* name) : kit_(kit), previous_(kit.run_name) {
  ++kit_.busy;
  kit_.run_name = name;
}

Run_count_guard::~Run_count_guard() {
  --kit_.busy;
  kit_.run_name = previous_;
}

}  // namespace QV
