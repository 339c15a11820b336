#ifndef QV_ENERGY_ENERGY_H
#define QV_ENERGY_ENERGY_H

#include "Energy/Disabling.h"
#include "Measures/Function.h"

namespace QV {

// An energy term (kcal/mol) that can be switched off: its value is its energy while it is on
// and 0 while it is off. Terms read their geometry through measures on every call, so a term
// made once follows its atoms.
class Energy : public Function, public Disabling {
 public:
  double value() const override { return enabled() ? energy() : 0; }
  // The term's formula, whatever the switch says.
  virtual double energy() const = 0;
};

// The kinds of term, by the geometry they depend on.
class Bond_energy : public Energy {};
class Angle_energy : public Energy {};
class Dihedral_energy : public Energy {};
class Van_der_Waals_Energy : public Energy {};

}  // namespace QV

#endif
