/*
 * Provides the factory's maker, which builds a List_interactions for a model, and registers it so
 * that later kits get that term.
 */
#include "Energy/Model_interactions.h"

#include "Energy/List_interactions.h"
#include "Model/Model_interaction_factory.h"

namespace QV {

Interaction* make_model_interactions(Model& model) {
  Common_interactions* made = new List_interactions(model);
  return made;
}

void register_model_interactions() { Model_interaction_factory::set_maker(&make_model_interactions); }

}  // namespace QV
