/*
 * Pressure is the virial the composite interaction left, plus twice the kinetic energy of the
 * unfrozen atoms, over three volumes, plus a tail correction. The tail correction is stored as a
 * constant times the cut-off radius cubed, so it scales with the radius.
 */
#include "Energy/Pressure.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Force_field.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Common_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"

namespace QV {

double Pressure::value() const {
  Model_kit& kit = model_.kit();
  const Boundary_conditions& conditions = kit.boundary_conditions();
  if (!conditions.is_periodic()) return 0;
  const double volume = conditions.current_box().volume();
  // The negated test also returns 0 for a NaN volume.
  if (!(volume > 0)) return 0;
  const double w = kit.interactions().virial();
  const Atom_group& atoms = model_;
  double s = 0;
  const int n = atoms.atom_count();
  for (int i = 0; i < n; ++i) {
    const Atom& atom = atoms.atom(i);
    if (atom.kit().is_frozen()) continue;  // a frozen atom carries no momentum
    const Vector_3D_impl& v = atom.kit().velocity();
    // Sums m v^2, so s is twice the kinetic energy.
    s += atom.dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
  }
  const double kinetic = s / 2;
  // 2 * kinetic gives back s. For example, W = -30, s = 12 and V = 1000 give (-30 + 12) / 3000 =
  // -0.006, before the tail correction.
  return tail_correction() + (w + 2 * kinetic) / (3 * volume);
}

double Pressure::radius() const {
  auto* common = dynamic_cast<Common_interactions*>(model_.kit().interactions().member());
  if (!common) QV_FLAW("The model has no force-field interaction.");
  // With the cut-off in use, the radius is the first rough hydrophobic number, the one
  // Rough_parameters reads as the electrostatic cut-off.
  if (common->use_cut_off_length) return common->force_field().rough_hydrophobic[0];
  return common->length;
}

double Pressure::tail_correction() const {
  // Nothing stored means no correction, whatever the radius (and no radius is needed).
  if (tail_constant_ == 0) return 0;
  const double r = radius();
  return tail_constant_ / (r * r * r);
}

void Pressure::set_tail_correction(double x) {
  const double r = radius();
  // C = x R^3. For example, x = 0.002 at R = 10 stores 2, and a later radius of 20 gives 2 / 8000
  // = 0.00025. When radius fails, C is left as it was.
  tail_constant_ = x * r * r * r;
}

}  // namespace QV
