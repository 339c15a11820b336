#ifndef KM_MODULES_ENERGY_REPORTS_H
#define KM_MODULES_ENERGY_REPORTS_H

#include "Util/Text.h"

namespace QV {

class Model;

// What an energy command tells the user: two messages, each one info report.
struct Energy_report {
  Text terms;  // the report of the terms with the evaluation time
  Text units;  // the energy in kcal/mol, kJ/mol, hartrees and kelvin
};

// " kcal/mol    <E*4.184> kJ/mol      <E*0.001593601> Hartrees    <E*503.222717> K           ",
// after e: the energy line's four units.
Text energy_in_units(double e);

// Fails, saying what runs, while a run (a minimisation, say) holds the model: an energy command
// would evaluate it under the run's hold, as an edit would change it under the run. The reports
// below call it first.
void refuse_energy_while_running(const Model& model);

// The atoms that have no force-field (micro-object) type; HyperChem's "**" is none.
int untyped_atom_count(const Model& model);
// Strips the model quietly and evaluates its energy (no forces), timed; the report ends by
// saying how many atoms have no force-field type, when any has none. The model's run count is
// held while it computes, as by the other reports below.
Energy_report energy_report(Model& model);
// Strips the model quietly and evaluates the force-field term alone, reporting its
// intermolecular components and their total.
Energy_report intermolecular_energy_report(Model& model);
// Strips the model quietly, evaluates energy and forces (profiled) and returns
// "gradient <g>   time <t> sec   ", g the root of the sum of the squared forces over 3N. A
// model without atoms has no gradient: "There are no atoms in the model.".
Text gradient_text(Model& model);

}  // namespace QV

#endif
