#include "Interaction/Distance_restraint.h"

#include "Atom/Atom.h"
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
  const double dx = second_->x() - first_->x();
  const double dy = second_->y() - first_->y();
  const double dz = second_->z() - first_->z();
  const double e = std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - r_eqv_);
  energy_ = k_ * e * e / (e + 1.0);
  return energy_;
}

Text Distance_restraint::name() const { return Text("Distance restraint"); }

}  // namespace QV
