/*
 * Lennard-Jones pair energy from the squared distance, and its scaled 1-4 variant.
 */
#include "Energy/AMBER_Van_der_Waals_energy.h"

#include "Atom/Atom.h"

namespace QV {

AMBER_Van_der_Waals_energy::AMBER_Van_der_Waals_energy(const Atom& atom1, const Atom& atom2, double a, double b)
    : a_(a), b_(b), length_(atom1.position(), atom2.position()) {}

double AMBER_Van_der_Waals_energy::energy() const {
  const double r2 = length_.squared_value();
  // Works from r squared, so no square root is taken; for r = 2 A, r6 = 64 and the energy is
  // A/4096 - B/64.
  const double r6 = r2 * r2 * r2;
  return a_ / (r6 * r6) - b_ / r6;
}

double AMBER_Van_der_Waals_scaled_energy::energy() const { return scale_ * AMBER_Van_der_Waals_energy::energy(); }

}  // namespace QV
