/*
 * Holds one process-wide maker, swapped by set_maker, that make calls to build a model's
 * interaction, or answers null when none is set.
 */
#include "Model/Model_interaction_factory.h"

namespace QV {

namespace {
Model_interaction_factory::Maker the_maker = nullptr;
}

Model_interaction_factory::Maker Model_interaction_factory::set_maker(Maker maker) {
  Maker previous = the_maker;
  the_maker = maker;
  return previous;
}

Interaction* Model_interaction_factory::make(Model& model) { return the_maker ? the_maker(model) : nullptr; }

}  // namespace QV
