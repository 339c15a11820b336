#include "Interaction/Harmonic_potential.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Atom_group_cache.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

Harmonic_potential::Harmonic_potential(Atom& first, Atom& second)
    : first_(&first), second_(&second), length_(first.position(), second.position()) {}

Harmonic_potential::Harmonic_potential(Atom& first, Atom& second, double r0, double k)
    : first_(&first), second_(&second), length_(first.position(), second.position()), k_(k), r0_(r0) {}

double Harmonic_potential::energy() {
  // While the atoms keep records (a dynamics run) the records hold their current positions.
  const Atom_cache_record* r1 = first_->kit().cache_record();
  const Atom_cache_record* r2 = second_->kit().cache_record();
  double length = 0;
  if (r1 != nullptr && r2 != nullptr) {
    const double dx = r2->position.x - r1->position.x;
    const double dy = r2->position.y - r1->position.y;
    const double dz = r2->position.z - r1->position.z;
    length = std::sqrt(dx * dx + dy * dy + dz * dz);
  } else {
    length = length_.value();
  }
  const double stretch = length - r0_;
  energy_ = k_ * stretch * stretch;
  return energy_;
}

void Harmonic_potential::forces() {
  Atom_cache_record* r1 = first_->kit().cache_record();
  Atom_cache_record* r2 = second_->kit().cache_record();
  const bool recorded = r1 != nullptr && r2 != nullptr;
  const double dx = recorded ? r2->position.x - r1->position.x : second_->x() - first_->x();
  const double dy = recorded ? r2->position.y - r1->position.y : second_->y() - first_->y();
  const double dz = recorded ? r2->position.z - r1->position.z : second_->z() - first_->z();
  const double x = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (x == 0) return;
  const double s = -2 * k_ * (x - r0_) / x;
  second_->kit().add_force(Vector_3D_impl(s * dx, s * dy, s * dz));
  first_->kit().add_force(Vector_3D_impl(-s * dx, -s * dy, -s * dz));
  if (!recorded) return;
  // Dynamics kicks read the records: the total force for whole steps, the stretch force for the
  // fast level of multiple time steps.
  r2->force.add(s, dx, dy, dz);
  r2->stretch_force.add(s, dx, dy, dz);
  r1->force.add(-s, dx, dy, dz);
  r1->stretch_force.add(-s, dx, dy, dz);
}

Text Harmonic_potential::name() const { return Text("Harmonic"); }

}  // namespace QV
