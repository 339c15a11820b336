#ifndef QV_ENERGY_MODEL_INTERACTIONS_H
#define QV_ENERGY_MODEL_INTERACTIONS_H

namespace QV {

class Interaction;
class Model;

// The model's force-field term, as the kits make it (a List_interactions); the caller
// owns it.
Interaction* make_model_interactions(Model& model);
// Makes every model kit built from now on hold that term; called once at start-up by programs
// that compute energies.
void register_model_interactions();

}  // namespace QV

#endif
