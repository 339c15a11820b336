#ifndef QV_MODEL_RUN_COUNT_GUARD_H
#define QV_MODEL_RUN_COUNT_GUARD_H

namespace QV {

class Model_kit;

// Raises a model kit's run count for the life of the guard and lowers it again when the guard
// goes, also when a failure passes: while it is raised the model keeps its atoms and its window.
// The name ("A minimisation") tells the refusals meanwhile what runs.
class Run_count_guard {
 public:
  Run_count_guard(Model_kit& kit, const char* name);
  ~Run_count_guard();
  Run_count_guard(const Run_count_guard&) = delete;
  Run_count_guard& operator=(const Run_count_guard&) = delete;

 private:
  Model_kit& kit_;
  const char* previous_;
};

}  // namespace QV

#endif
