#include "Interaction/Harmonic_potential.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

Harmonic_potential::Harmonic_potential(Atom& first, Atom& second)
    : first_(&first), second_(&second), length_(first.position(), second.position()) {}

Harmonic_potential::Harmonic_potential(Atom& first, Atom& second, double r0, double k)
    : first_(&first), second_(&second), length_(first.position(), second.position()), k_(k), r0_(r0) {}

double Harmonic_potential::energy() {
  const double stretch = length_.value() - r0_;
  energy_ = k_ * stretch * stretch;
  return energy_;
}

void Harmonic_potential::forces() {
  const double dx = second_->x() - first_->x();
  const double dy = second_->y() - first_->y();
  const double dz = second_->z() - first_->z();
  const double x = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (x == 0) return;
  const double s = -2 * k_ * (x - r0_) / x;
  second_->kit().add_force(Vector_3D_impl(s * dx, s * dy, s * dz));
  first_->kit().add_force(Vector_3D_impl(-s * dx, -s * dy, -s * dz));
}

Text Harmonic_potential::name() const { return Text("Harmonic"); }

}  // namespace QV
