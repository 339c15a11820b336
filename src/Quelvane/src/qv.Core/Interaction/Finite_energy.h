#ifndef QV_INTERACTION_FINITE_ENERGY_H
#define QV_INTERACTION_FINITE_ENERGY_H

namespace QV {

class Model;

// An energy or a force that is not a finite number is no result: these fail with a Text that
// names the likely causes, to be told to the user, and return normally otherwise.
// The energy e (kcal/mol), returned as it is.
double require_finite_energy(double e);
// The force on every atom of the model, as the last evaluation left it.
void require_finite_forces(const Model& model);

}  // namespace QV

#endif
