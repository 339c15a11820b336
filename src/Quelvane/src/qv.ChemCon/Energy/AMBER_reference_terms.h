#ifndef QV_ENERGY_AMBER_REFERENCE_TERMS_H
#define QV_ENERGY_AMBER_REFERENCE_TERMS_H

#include "Energy/Energy.h"

namespace QV {

class Atom;

// Terms of ethane's types with their AMBER94 constants written out, computed without the
// measures where the measures are not part of the formula: a check on the generic terms and
// on the parameters a force field hands them. The atoms must outlive the terms.

// CT-CT stretching, 310 (r - 1.526)^2.
class Bond_energy_CT_CT_amber : public Bond_energy {
 public:
  Bond_energy_CT_CT_amber(const Atom& atom1, const Atom& atom2) : atom1_(atom1), atom2_(atom2) {}
  double energy() const override;

 private:
  const Atom& atom1_;
  const Atom& atom2_;
};

// CT-CT-HC bending at atom2, 50 (theta - 109.5 degrees)^2.
class Angle_energy_CT_CT_HC_amber : public Angle_energy {
 public:
  Angle_energy_CT_CT_HC_amber(const Atom& atom1, const Atom& atom2, const Atom& atom3)
      : atom1_(atom1), atom2_(atom2), atom3_(atom3) {}
  double energy() const override;

 private:
  const Atom& atom1_;
  const Atom& atom2_;
  const Atom& atom3_;
};

// HC-CT-CT-HC torsion, 1.4/9 (1 + cos 3 phi).
class Torsion_energy_HC_CT_CT_HC_amber : public Dihedral_energy {
 public:
  Torsion_energy_HC_CT_CT_HC_amber(const Atom& atom1, const Atom& atom2, const Atom& atom3, const Atom& atom4)
      : atom1_(atom1), atom2_(atom2), atom3_(atom3), atom4_(atom4) {}
  double energy() const override;

 private:
  const Atom& atom1_;
  const Atom& atom2_;
  const Atom& atom3_;
  const Atom& atom4_;
};

// CT-CT Lennard-Jones pair, eps (R*/r)^12 - 2 eps (R*/r)^6 with R* 3.816 and eps 0.1094.
class Van_der_Waals_energy_CT_CT_amber : public Van_der_Waals_Energy {
 public:
  Van_der_Waals_energy_CT_CT_amber(const Atom& atom1, const Atom& atom2) : atom1_(atom1), atom2_(atom2) {}
  double energy() const override;

 private:
  const Atom& atom1_;
  const Atom& atom2_;
};

}  // namespace QV

#endif
