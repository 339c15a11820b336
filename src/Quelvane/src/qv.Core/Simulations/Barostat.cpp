/*
 * Keeps a periodic model's pressure near the target P0 by scaling its box and atom positions.
 * Apply scales only while on is set. The pressure is read through the registered dynamics link and
 * is 0 when no link is registered. The Berendsen barostat scales every non-frozen atom, skipping
 * non-periodic models.
 */
#include "Simulations/Barostat.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "IO/User.h"
#include "Measures/Physical_constants.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Simulations/Atom_state.h"
#include "Simulations/Dynamics_link.h"
#include "Simulations/MD.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

Barostat::Barostat() : P0(0), on(false), model_(nullptr), run_(nullptr) {}

Barostat::Barostat(Model& model, MD& run) : P0(0), on(false), model_(&model), run_(&run) {}

void Barostat::apply() {
  if (on) scale();
}

double Barostat::current_pressure() const {
  const Dynamics_link* link = Dynamics_link::get();
  // Without a link or a model the pressure reads 0, so the Berendsen barostat then pushes toward
  // P0 from 0.
  return (link && model_) ? link->pressure(*model_) : 0.0;
}

Berendsen_barostat::Berendsen_barostat(Model& model, MD& run)
    : Barostat(model, run), coupling_time(1.0 * ps_in_AKMA_time) {}

void Berendsen_barostat::scale() {
  Boundary_conditions& conditions = model_->kit().boundary_conditions();
  if (!conditions.is_periodic()) return;
  run_->write_description("Berendsen barostat");
  const double P = current_pressure();
  // Example: P0 = 1, P = 0 and dt/tau = 0.01 give chi = 0.99 and a cube root near 0.99666, which
  // is below 0.999 and so is clamped to 0.999.
  const double chi = 1 - (P0 - P) * run_->time_step() / coupling_time;
  // A chi this small skips the step, leaving box and atoms unscaled.
  if (chi <= 0.1) {
    User::instance().warning(Text("Berendsen barostat unstable.\n") + "chi = " + Text(chi));
    return;
  }
  double mu = std::cbrt(chi);
  if (mu < 1 - limit || mu > 1 + limit) {
    User::instance().warning(Text("Berendsen barostat unstable.\n") + "sqrt(chi) = " + Text(mu));
    mu = mu < 1 ? 1 - limit : 1 + limit;
  }
  Box& box = conditions.current_box();
  box.scale_a(mu);
  box.scale_b(mu);
  box.scale_c(mu);
  for (int i = 0, n = model_->atom_count(); i < n; ++i) {
    Atom& atom = model_->atom(i);
    if (atom.kit().is_frozen()) continue;  // frozen atoms stay where they are
    // The record is used during a run, so the interactions see the scaled positions.
    Cache_vector p = dynamic_position(atom);
    p.x *= mu;
    p.y *= mu;
    p.z *= mu;
    set_dynamic_position(atom, p);
  }
}

Barostat& no_barostat() {
  static No_barostat none;
  return none;
}

Barostat* new_barostat(const Text& name, Model& model, MD& run) {
  if (name == "Berendsen") return new Berendsen_barostat(model, run);
  User::instance().error(name + " - unknown barostat type");
  return nullptr;
}

}  // namespace QV
