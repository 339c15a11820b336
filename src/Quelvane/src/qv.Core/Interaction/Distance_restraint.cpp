#include "Interaction/Distance_restraint.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Interaction/Atom_group_cache.h"
#include "Util/Numeric_tolerances.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

Distance_restraint::Distance_restraint(Atom& first, Atom& second, double r_eqv, double k)
    : first_(&first), second_(&second), r_eqv_(r_eqv), k_(k) {}

Distance_restraint* Distance_restraint::create(Atom& first, Atom& second, const void*, double r_eqv,
                                               double k) const {
  return new Distance_restraint(first, second, r_eqv, k);
}

double Distance_restraint::energy() {
  if (first_ == nullptr || second_ == nullptr) QV_FLAW("The distance restraint holds no atoms.");
  // During a run the atoms' own positions are renewed only now and then: the records, which the
  // forces are taken from, hold where the atoms are.
  const Pair_separation d = pair_separation(*first_, *second_);
  const double e = std::fabs(std::sqrt(d.dx * d.dx + d.dy * d.dy + d.dz * d.dz) - r_eqv_);
  energy_ = k_ * e * e / (e + 1.0);
  return energy_;
}

void Distance_restraint::forces() {
  if (first_ == nullptr || second_ == nullptr) return;
  // A cache takes its kits' pointers back when it empties, so a record seen here is alive.
  const Pair_separation p = pair_separation(*first_, *second_);
  if (p.first == nullptr) return;
  Atom_cache_record* r1 = p.first;
  Atom_cache_record* r2 = p.second;
  const double dx = p.dx, dy = p.dy, dz = p.dz;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double delta = d - r_eqv_;
  const double e = std::fabs(delta);
  // Also covers coincident atoms held apart by a zero target: no direction, no force.
  if (e < machine_epsilon || d < machine_epsilon) return;
  const double f = e / (e + 1.0);
  const double g = k_ * (2 * f - f * f) * delta / e;
  const double s = g / d;
  const Vector_3D_impl v(s * dx, s * dy, s * dz);
  const Vector_3D_impl minus_v(-v.x(), -v.y(), -v.z());
  first_->kit().add_force(v);
  first_->kit().add_stretch_force(v);
  second_->kit().add_force(minus_v);
  second_->kit().add_stretch_force(minus_v);
  r1->force.add(s, dx, dy, dz);
  r1->stretch_force.add(s, dx, dy, dz);
  r2->force.add(-s, dx, dy, dz);
  r2->stretch_force.add(-s, dx, dy, dz);
}

Text Distance_restraint::name() const { return Text("Distance restraint"); }

}  // namespace QV
