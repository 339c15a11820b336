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
  const Pair_separation d = pair_separation(*first_, *second_);
  const double stretch = std::sqrt(d.dx * d.dx + d.dy * d.dy + d.dz * d.dz) - r0_;
  energy_ = k_ * stretch * stretch;
  return energy_;
}

void Harmonic_potential::forces() {
  const Pair_separation d = pair_separation(*first_, *second_);
  const double dx = d.dx, dy = d.dy, dz = d.dz;
  const double x = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (x == 0) return;
  const double s = -2 * k_ * (x - r0_) / x;
  second_->kit().add_force(Vector_3D_impl(s * dx, s * dy, s * dz));
  first_->kit().add_force(Vector_3D_impl(-s * dx, -s * dy, -s * dz));
  if (d.first == nullptr) return;
  // Dynamics kicks read the records: the total force for whole steps, the stretch force for the
  // fast level of multiple time steps.
  d.second->force.add(s, dx, dy, dz);
  d.second->stretch_force.add(s, dx, dy, dz);
  d.first->force.add(-s, dx, dy, dz);
  d.first->stretch_force.add(-s, dx, dy, dz);
}

Text Harmonic_potential::name() const { return Text("Harmonic"); }

}  // namespace QV
