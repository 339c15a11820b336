#ifndef QV_ENERGY_AMBER_ENERGY_H
#define QV_ENERGY_AMBER_ENERGY_H

#include "Collections/Array_of.h"
#include "Energy/Energy.h"
#include "Util/DbC.h"

namespace QV {

class AMBER_Van_der_Waals_energy;
class AMBER_Van_der_Waals_scaled_energy;
class AMBER_angle_energy;
class AMBER_bond_energy;
class AMBER_torsion_energy;
class Atom_group;
class Bond;
class Bond_group;
class Force_field;

// The AMBER molecular-mechanics energy of a set of atoms, one term object per bond, angle,
// torsion and Van der Waals pair, without electrostatics: a second, plain way to the energy
// that the interactions compute, for checking them. The terms are made once from the bonds and
// the atoms' types and then follow the atoms as they move; a change of bonds or types needs a
// new object. The atoms, the bonds' atoms and the force field must outlive it.
class AMBER_energy : public Energy, public DbC {
 public:
  // Builds the terms: per bond its stretching and the torsions about it; per atom the angles
  // at it and its Van der Waals pairs with every later atom of the group that is more than
  // two bonds away (three bonds away: scaled by the force field's 1-4 factor). Parameters come
  // from the force field's lookups, which count what they miss. An atom whose type index lies
  // outside the force field's tables fails.
  AMBER_energy(const Atom_group& atoms, const Bond_group& bonds, Force_field& force_field);
  ~AMBER_energy() override;
  AMBER_energy(const AMBER_energy&) = delete;
  AMBER_energy& operator=(const AMBER_energy&) = delete;

  // Sums of the terms' values (a term switched off counts 0), in build order.
  double bond_sum() const;
  double angle_sum() const;
  double torsion_sum() const;
  // The plain pairs, then the scaled ones.
  double pair_sum() const;
  // bond + (angle + (torsion + pair)).
  double energy() const override;

  const Force_field& force_field() const { return force_field_; }
  Array_of_own<AMBER_bond_energy>& bond_terms() { return bond_terms_; }
  Array_of_own<AMBER_angle_energy>& angle_terms() { return angle_terms_; }
  Array_of_own<AMBER_torsion_energy>& torsion_terms() { return torsion_terms_; }
  Array_of_own<AMBER_Van_der_Waals_energy>& van_der_Waals_terms() { return van_der_Waals_terms_; }
  Array_of_own<AMBER_Van_der_Waals_scaled_energy>& scaled_van_der_Waals_terms() { return scaled_van_der_Waals_terms_; }
  const Array_of_own<AMBER_bond_energy>& bond_terms() const { return bond_terms_; }
  const Array_of_own<AMBER_angle_energy>& angle_terms() const { return angle_terms_; }
  const Array_of_own<AMBER_torsion_energy>& torsion_terms() const { return torsion_terms_; }
  const Array_of_own<AMBER_Van_der_Waals_energy>& van_der_Waals_terms() const { return van_der_Waals_terms_; }
  const Array_of_own<AMBER_Van_der_Waals_scaled_energy>& scaled_van_der_Waals_terms() const {
    return scaled_van_der_Waals_terms_;
  }

 private:
  void add_bond_terms(const Bond& bond);
  void add_atom_terms(const Atom_group& atoms, int i);

  Force_field& force_field_;
  // Declared in build order; destroyed the other way round.
  Array_of_own<AMBER_bond_energy> bond_terms_;
  Array_of_own<AMBER_angle_energy> angle_terms_;
  Array_of_own<AMBER_torsion_energy> torsion_terms_;
  Array_of_own<AMBER_Van_der_Waals_energy> van_der_Waals_terms_;
  Array_of_own<AMBER_Van_der_Waals_scaled_energy> scaled_van_der_Waals_terms_;
};

}  // namespace QV

#endif
