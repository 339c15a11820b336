#include "Model/Run_count_guard.h"

#include "Model/Model_kit.h"

namespace QV {

Run_count_guard::Run_count_guard(Model_kit& kit) : kit_(kit) { ++kit_.busy; }

Run_count_guard::~Run_count_guard() { --kit_.busy; }

}  // namespace QV
