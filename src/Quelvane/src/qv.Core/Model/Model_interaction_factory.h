#ifndef QV_MODEL_MODEL_INTERACTION_FACTORY_H
#define QV_MODEL_MODEL_INTERACTION_FACTORY_H

namespace QV {

class Interaction;
class Model;

// Makes the model's standard interaction, the force-field term of the energy terms every model
// kit owns. The interaction libraries register their maker; while none is registered a kit's
// terms have no force-field term.
class Model_interaction_factory {
 public:
  using Maker = Interaction* (*)(Model& model);
  // The maker later kits use (null: none); answers the previous one.
  static Maker set_maker(Maker maker);
  // A new interaction for the model (the caller owns it), or null without a maker.
  static Interaction* make(Model& model);
};

}  // namespace QV

#endif
