/*
 * Gives the dynamics of the core its link: four plain functions reaching the force field's error
 * bookkeeping, the Ad hoc switch and the pressure measure. The link is one constant that lives for
 * the whole process.
 */
#include "ChemTools/Dynamics_link_impl.h"

#include "ChemTools/Force_field.h"
#include "Energy/Collect_pressure.h"
#include "Energy/Pressure.h"
#include "Measures/Monitor/Monitor_registry.h"
#include "Model/No_model.h"
#include "Simulations/Dynamics_link.h"

namespace QV {

namespace {

void reset_errors(Force_field& force_field, bool report) { force_field.reset_errors(report); }
int missing_count(const Force_field& force_field) { return force_field.missing_count; }
bool ad_hoc_on() { return ad_hoc; }
double pressure(Model& model) { return Pressure(model).value(); }

const Dynamics_link link{reset_errors, missing_count, ad_hoc_on, pressure};

}  // namespace

void register_dynamics_link() {
  // Setting the link may be repeated; the static below registers the pressure monitor only on the
  // first call.
  Dynamics_link::set(&link);
  // The simulators add the pressure monitor by name; it needs the force field.
  static const bool pressure_monitor = (register_monitor(new Collect_pressure(No_model::instance(), "Prototype")), true);
  (void)pressure_monitor;
}

}  // namespace QV
