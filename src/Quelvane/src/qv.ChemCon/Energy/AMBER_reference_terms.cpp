/*
 * Evaluates ethane's AMBER94 reference energies from the atoms' current coordinates on every call,
 * with each constant written into its formula; only the torsion goes through a measure.
 */
#include "Energy/AMBER_reference_terms.h"

#include "Atom/Atom.h"
#include "Atom/Point_3D.h"
#include "Measures/Dihedral_angle.h"

#include <cmath>

namespace QV {

namespace {

double distance(const Atom& a, const Atom& b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

double Bond_energy_CT_CT_amber::energy() const {
  // At r = 1, d = -0.526 and 310 d^2 = 85.76956.
  const double d = distance(atom1_, atom2_) - 1.526;
  return 310 * d * d;
}

double Angle_energy_CT_CT_HC_amber::energy() const {
  const double ux = atom1_.x() - atom2_.x(), uy = atom1_.y() - atom2_.y(), uz = atom1_.z() - atom2_.z();
  const double wx = atom3_.x() - atom2_.x(), wy = atom3_.y() - atom2_.y(), wz = atom3_.z() - atom2_.z();
  const double lengths = std::sqrt((ux * ux + uy * uy + uz * uz) * (wx * wx + wy * wy + wz * wz));
  // An arm of no length has no direction: the angle is taken as 0, as the angle measure does,
  // so the energy stays a number.
  double cosine = lengths > 0 ? (ux * wx + uy * wy + uz * wz) / lengths : 1;
  // Rounding can put the cosine a hair past plus or minus 1, where acos gives NaN.
  if (cosine > 1) cosine = 1;
  if (cosine < -1) cosine = -1;
  // At a right angle, pi/2 - 1.91113553 = -0.34034, so 50 d^2 = 5.7915.
  const double d = std::acos(cosine) - 1.9111355309337907;
  return 50 * d * d;
}

double Torsion_energy_HC_CT_CT_HC_amber::energy() const {
  const double phi = Dihedral_angle(atom1_.position(), atom2_.position(), atom3_.position(), atom4_.position()).value();
  // At phi = 45 degrees, 1 + cos 135 degrees = 0.29289, and times 1.4/9 that gives 0.04556.
  return 0.15555555555555553 * (1 + std::cos(3 * phi));
}

double Van_der_Waals_energy_CT_CT_amber::energy() const {
  const double r = distance(atom1_, atom2_);
  // The coefficients are eps R*^12 and 2 eps R*^6 (0.2188); at r = 1 their difference is
  // 1042404.618.
  return 0.1094 * std::pow(3.816, 12) / std::pow(r, 12) - 0.2188 * std::pow(3.816, 6) / std::pow(r, 6);
}

}  // namespace QV
