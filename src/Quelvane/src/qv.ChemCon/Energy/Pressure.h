#ifndef QV_ENERGY_PRESSURE_H
#define QV_ENERGY_PRESSURE_H

#include "Measures/Function.h"

namespace QV {

class Model;

// The pressure (kcal/mol/angstrom3) of a model in its periodic box: a tail correction plus
// (W + 2K) / (3 V), W the virial left by the last evaluation of the model's composite
// interaction (the pressure evaluates nothing itself), K the kinetic energy of the moving (not
// frozen) atoms from the dynamics masses. Not periodic, or a box without volume, gives 0. It
// lives beside the energies because the radius of the tail correction is the force field's
// cut-off. The model must outlive it.
class Pressure : public Function {
 public:
  explicit Pressure(Model& model) : model_(model) {}

  double value() const override;
  // C / R^3 (kcal/mol/angstrom3), R the cut-off radius (Å) of the model's force-field interaction
  // (see radius).
  virtual double tail_correction() const;
  // Stores C so that the tail correction at the present radius equals x.
  virtual void set_tail_correction(double x);

 private:
  // The force field's first rough hydrophobic value when the force-field interaction uses the
  // cut-off, otherwise its length; fails when the model has no force-field interaction.
  double radius() const;

  Model& model_;
  double tail_constant_ = 0;
};

}  // namespace QV

#endif
