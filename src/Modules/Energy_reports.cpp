/*
 * Builds the text of three energy commands on a model: its total energy, the intermolecular parts
 * of its force-field term, and its gradient. Each one refuses first while a run holds the model,
 * strips the model quietly, then holds the model's run count for the computation through a
 * Run_hold that lasts until it returns. Each is timed with the shared Performance_timer, and each
 * fails through require_finite_energy or require_finite_forces when the result is not finite.
 */
#include "Energy_reports.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Common_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Finite_energy.h"
#include "Interaction/Phase_profile.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Util/Flaw.h"
#include "Util/Performance_timer.h"

#include <cmath>

namespace QV {

namespace {

// Times are shown to two significant digits.
Text seconds(double t) { return Text(t, 2); }

}  // namespace

Text energy_in_units(double e) {
  // For e = 10 the three products are 41.84 kJ/mol, 0.01593601 hartrees and 5032.22717 K, in the
  // number format Text gives them.
  return Text(" kcal/mol    ") + Text(e * 4.184) + " kJ/mol      " + Text(e * 0.001593601) + " Hartrees    " +
         Text(e * 503.222717) + " K           ";
}

void refuse_energy_while_running(const Model& model) {
  const Model_kit& kit = model.kit();
  // Any positive busy count refuses, so two nested runs refuse as one does.
  if (kit.busy > 0) QV_FLAW(kit.running() + " is running on the model: its energy can not be computed until it ends.");
}

int untyped_atom_count(const Model& model) {
  int n = 0;
  // The index that stands for "no type" is handed to the test, so an atom typed with it counts as
  // untyped.
  int no_type = Model_file::unknown_type_index;
  for (int i = 0; i < model.atom_count(); ++i)
    if (!Model_file::has_force_field_type(model.atom(i), no_type)) ++n;
  return n;
}

Energy_report energy_report(Model& model) {
  refuse_energy_while_running(model);
  model.kit().strip(true);
  // The hold is released when the report returns, and also when a check below throws.
  const Model_kit::Run_hold hold(model.kit(), "An energy calculation");
  Composite_interaction& all = model.kit().interactions();
  Performance_timer& timer = Performance_timer::instance();
  const double start = timer.now_seconds();
  // The checked energy is returned, so e is the value that passed the check.
  const double e = require_finite_energy(all.energy());
  const double t = timer.now_seconds() - start;
  Energy_report out;
  out.terms = "Full\n";
  all.report(out.terms, 0);
  out.terms += Text("   ") + seconds(t) + " sec   ";
  // Atoms without a type take part with the undefined type's parameters: the total means little.
  const int untyped = untyped_atom_count(model);
  if (untyped > 0)
    out.terms += Text("\n") + Text(untyped) + " of " + Text(model.atom_count()) + " atoms have no force-field type.";
  out.units = Text("Energy ") + Text(e) + energy_in_units(e);
  return out;
}

Energy_report intermolecular_energy_report(Model& model) {
  refuse_energy_while_running(model);
  model.kit().strip(true);
  const Model_kit::Run_hold hold(model.kit(), "An intermolecular energy calculation");
  // Only the composite's member is used; when it is not a Common_interactions the command throws,
  // and the hold taken above is still released.
  auto* common = dynamic_cast<Common_interactions*>(model.kit().interactions().member());
  if (!common) throw Text("The model has no force-field interaction.");
  Performance_timer& timer = Performance_timer::instance();
  const double start = timer.now_seconds();
  // The energy is evaluated before the intermolecular parts are read; its value is only checked to
  // be finite.
  require_finite_energy(common->energy());
  const double t = timer.now_seconds() - start;
  Energy_report out;
  out.terms = Text("   ") + seconds(t) + " sec   \n" + "intermolecular Van der Waals " +
              Text(common->intermolecular_van_der_Waals_energy()) + "\nintermolecular electrostatic " +
              Text(common->intermolecular_electrostatic_energy()) + "\nintermolecular induction " +
              Text(common->intermolecular_induction_energy());
  const double e = common->intermolecular_energy();
  out.units = Text(" ") + Text(e) + energy_in_units(e);
  return out;
}

Text gradient_text(Model& model) {
  refuse_energy_while_running(model);
  model.kit().strip(true);
  const int n = model.atom_count();
  // An empty model returns here, before any hold is taken and before the division by 3n below.
  if (n == 0) return "There are no atoms in the model.";
  const Model_kit::Run_hold hold(model.kit(), "A gradient calculation");
  Performance_timer& timer = Performance_timer::instance();
  const double start = timer.now_seconds();
  Phase_profile& profile = Phase_profile::instance();
  // The profile is reset, so its report covers this one evaluation only.
  profile.reset();
  profile.clear_counters();
  profile.outer = profile.elapsed_seconds();
  profile.take_mark();
  ++profile.count;
  model.kit().interactions().compute();
  require_finite_forces(model);
  // The compute time is charged to "other" only while profiling is enabled.
  if (profile.enabled) {
    profile.other += profile.elapsed_seconds();
    profile.take_mark();
  }
  profile.run_listeners();
  profile.report();
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const Vector_3D_impl& f = model.atom(i).kit().force();
    sum += f.x() * f.x() + f.y() * f.y() + f.z() * f.z();
  }
  // For two atoms with forces (3,0,0) and (0,4,0): the sum is 25, its root is 5, and 5 / 6 gives
  // about 0.833.
  const double g = std::sqrt(sum) / (3.0 * n);
  const double t = timer.now_seconds() - start;
  return Text("gradient ") + Text(g) + "   time " + seconds(t) + " sec   ";
}

}  // namespace QV
