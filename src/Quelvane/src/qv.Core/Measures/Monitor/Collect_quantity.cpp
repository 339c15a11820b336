/*
 * Supplies the scalar monitors' shared inputs: the watched group, the group as a model (failing
 * when it is not one), the model's potential energy and the group's kinetic energy.
 */
#include "Measures/Monitor/Collect_quantity.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Util/Flaw.h"

namespace QV {

// Pointing a prototype at the empty model keeps group_ non-null, so group() and kinetic_energy
// have a group to read.
Collect_quantity::Collect_quantity(const Text& location) : Monitor_frame(location), group_(&No_model::instance()) {}

Model& Collect_quantity::model() const { return model_of(*group_); }

Model& Collect_quantity::model_of(Atom_group& group) {
  auto* model = dynamic_cast<Model*>(&group);
  if (!model) QV_FLAW("The monitored atoms are not a model.");
  return *model;
}

double Collect_quantity::potential_energy() const { return model().kit().interactions().energy(); }

double Collect_quantity::kinetic_energy() const {
  const Atom_group& group = *group_;
  const int n = group.atom_count();
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    const Vector_3D_impl& v = atom.kit().velocity();
    // Example: a dynamics mass of 2 and a velocity of (1, 2, 2) add 2 * 9 = 18, which becomes 9
    // after the halving below.
    s += atom.dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
  }
  return s / 2;
}

}  // namespace QV
