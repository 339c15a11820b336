/*
 * Reports the model's pressure in atmospheres as a scalar monitor: value() reads the Pressure
 * measure in kcal/mol per cubic angstrom, converts it to pascals through Pressure_unit and
 * multiplies by atmospheres per pascal, so 101325 Pa gives about 1.0.
 */
#include "Energy/Collect_pressure.h"

#include "Measures/Pressure_unit.h"
#include "Model/Model.h"
#include "Util/Program_folders.h"

namespace QV {

namespace {

// Atmospheres per pascal, as the tables have always been written.
constexpr double atmospheres_per_pascal = 9.8692e-6;

}  // namespace

Collect_pressure::Collect_pressure(Model& model, const Text& location)
    : Collect_scalar(model, location), pressure_(model) {
  set_table_file(Program_folders::report() + "dyn_Pressure.xls");
}

Monitor* Collect_pressure::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_pressure(model_of(group), location);
}

double Collect_pressure::value() {
  Pressure_unit unit;
  unit.set_value(pressure_.value(), "kcal/mol*A3");
  return unit.value_in("Pa") * atmospheres_per_pascal;
}

}  // namespace QV
