#ifndef QV_ENERGY_COMMONPLACE_INTERACTIONS_H
#define QV_ENERGY_COMMONPLACE_INTERACTIONS_H

#include "Interaction/Common_interactions.h"

namespace QV {

class Bond_group;

// The all-pairs reference: the Van der Waals and Coulomb energy of every pair of the model's
// atoms, bonded or not, without cut-off or cache, each pair weighted by the second atom's
// nonbonded weight. It computes no forces. Kept obviously correct, to check the fast terms
// against.
class Commonplace_interactions : public Common_interactions {
 public:
  explicit Commonplace_interactions(Model& model);

  // Resets the total and the first seven components and returns the pair sum. A failure is
  // reported to the user as "Commonplace_interactions: Unknown exception." and the total
  // reached so far is returned.
  double energy() override;
  // Zeroes the force of every atom's kit.
  void prepare() override;
  // Numbers the atoms and zeroes their forces: the reference adds no force.
  void forces() override;
  Text name() const override;
  Interaction* create(Model& model) const override;
  Interaction* clone() const override;

 private:
  Bond_group* bonds_;
};

}  // namespace QV

#endif
