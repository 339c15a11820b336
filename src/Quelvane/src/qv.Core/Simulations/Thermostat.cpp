/*
 * Thermostats change the velocities in their group toward T0, which is held in system units; apply
 * acts only while on is set. Berendsen scales gradually and redraws every reset_period calls,
 * Andersen redraws single atoms, Lowe swaps momentum within random pairs, and the isokinetic one
 * rescales at once. replace_thermostat swaps a thermostat built by name into the run.
 */
#include "Simulations/Thermostat.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Physical_constants.h"
#include "Measures/Temperature.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Simulations/Atom_state.h"
#include "Simulations/MD.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"

#include <cmath>
#include <memory>

namespace QV {

namespace {

// Frozen atoms keep no velocity to scale.
void scale_velocities(Atom_group& group, double factor) {
  for (int i = 0, n = group.atom_count(); i < n; ++i)
    if (!group.atom(i).kit().is_frozen()) group.atom(i).kit().scale_velocity(factor);
}

// The nearest image of a coordinate difference in a period (halves away from zero).
double nearest(double d, double period) { return d - std::round(d / period) * period; }

}  // namespace

Thermostat::Thermostat() : T0(298.15), on(true), model_(nullptr), group_(nullptr), run_(nullptr) {}

Thermostat::Thermostat(Model& model, MD& run) : T0(298.15), on(true), model_(&model), group_(&model), run_(&run) {}

void Thermostat::apply() {
  if (on) thermalize();
}

void Thermostat::set_temperature(const Temperature_unit& t) {
  require_positive_temperature(t);
  T0 = AKMA_System_of_Units::instance().to_system(t);
}

void Thermostat::temperature(Temperature_unit& t) const { AKMA_System_of_Units::instance().from_system(t, T0); }

double Thermostat::time_step() const { return run_->time_step(); }

void Thermostat::describe_name(const char* text) const { run_->write_description(text); }

double Thermostat::kT() const { return AKMA_System_of_Units::instance().gas_constant() * T0; }

Berendsen_thermostat::Berendsen_thermostat(Model& model, MD& run)
    : Thermostat(model, run), coupling_time(0.4 * ps_in_AKMA_time), count(0), reset_period(1000) {}

double Berendsen_thermostat::parameter() const { return coupling_time * AKMA_time_in_ps; }
void Berendsen_thermostat::set_parameter(double ps) { coupling_time = ps * ps_in_AKMA_time; }

void Berendsen_thermostat::thermalize() {
  describe_name("Berendsen thermostat");
  ++count;
  // With reset_period 1000, calls 1000, 2000 and so on redraw Maxwell-Boltzmann velocities at T0
  // instead of scaling.
  if (count % reset_period == 0) {
    Temperature_unit t;
    temperature(t);
    set_maxwell_boltzmann_velocities(*group_, t);
    return;
  }
  const double T = Temperature(*group_).value();
  const double ratio = time_step() / coupling_time;
  // lambda^2 = 1 + (dt/tau)(T0/T - 1). With dt/tau = 0.1, T = 300 and T0 = 298.15 it is about
  // 0.999383, a scale of about 0.99969. The epsilon keeps T = 0 from dividing by zero.
  double square = 1 + ratio * (T0 / (T + sqrt_machine_epsilon) - 1);
  if (square < 0) {
    // Only a coupling stronger than one step can overshoot: it is held at one step, which
    // brings the temperature to the target.
    User::instance().warning(Text("Berendsen thermostat unstable.\nlambda^2 = ") + Text(square));
    square = T0 / (T + sqrt_machine_epsilon);
  }
  scale_velocities(*group_, std::sqrt(square));
}

Andersen_thermostat::Andersen_thermostat(Model& model, MD& run)
    : Thermostat(model, run), collision_frequency(0.1), random(random_seed) {}

void Andersen_thermostat::thermalize() {
  describe_name("Andersen thermostat");
  // p is the per-call collision chance of an atom; for example, a time step of 0.5 with frequency
  // 0.1 gives p = 0.05.
  const double p = time_step() * collision_frequency;
  const double kt = kT();
  for (int i = 0, n = group_->atom_count(); i < n; ++i) {
    if (!(p > random.uniform())) continue;
    Atom& atom = group_->atom(i);
    if (atom.kit().is_frozen()) continue;
    // Each component is drawn with variance kT/m, the Maxwell-Boltzmann spread at T0.
    const double sigma = std::sqrt(kt / atom.dynamics_mass());
    const double x = sigma * random.normal();
    const double y = sigma * random.normal();
    const double z = sigma * random.normal();
    atom.kit().set_velocity(x, y, z);
  }
}

Lowe_thermostat::Lowe_thermostat(Model& model, MD& run)
    : Thermostat(model, run), collision_frequency(0.1), random(random_seed) {}

int Lowe_thermostat::partner(int n) {
  // mask grows to the smallest all-ones value not below n - 1, and draws above n - 1 are rejected,
  // so each index is equally likely. For example, n = 6 gives mask 7 and rejects 6 and 7.
  std::uint32_t mask = 0;
  while (mask < static_cast<std::uint32_t>(n - 1)) mask = (mask << 1) | 1u;
  std::uint32_t j;
  do j = random.next() & mask;
  while (j > static_cast<std::uint32_t>(n - 1));
  return static_cast<int>(j);
}

void Lowe_thermostat::thermalize() {
  describe_name("Lowe thermostat");
  // Pairs with squared distance above cut2 are skipped. In a periodic box of edge a the limit is
  // a/2 (a = 20 gives 100); otherwise period stays 0, which turns off the wrapping below.
  double cut2 = 1000;
  double period = 0;
  Boundary_conditions& conditions = model_->kit().boundary_conditions();
  if (conditions.is_periodic()) {
    period = conditions.current_box().a_length();
    if (period > 0)
      cut2 = period * period / 4;
  }
  const double p = time_step() * collision_frequency;
  const double kt = kT();
  const int n = group_->atom_count();
  for (int i = 0; i < n; ++i) {
    if (!(p > random.uniform())) continue;
    const int j = partner(n);
    // A draw of the atom itself is skipped, so a selected atom finds a partner with chance (n -
    // 1)/n.
    if (j == i) continue;
    Atom& a = group_->atom(i);
    Atom& b = group_->atom(j);
    // A frozen atom takes no part in a collision: it could not carry its share of the momentum.
    if (a.kit().is_frozen() || b.kit().is_frozen()) continue;
    const Cache_vector pa = dynamic_position(a), pb = dynamic_position(b);
    double r[3] = {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
    // Every axis wraps with the a edge length: nearest(9, 10) = -1 and nearest(5, 10) = -5.
    if (period > 0)
      for (double& d : r) d = nearest(d, period);
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    if (r2 > cut2 || r2 == 0) continue;
    const double length = std::sqrt(r2);
    const double e[3] = {r[0] / length, r[1] / length, r[2] / length};
    const double mi = a.dynamics_mass(), mj = b.dynamics_mass();
    const double mu = mi * mj / (mi + mj);
    const Vector_3D_impl& vi = a.kit().velocity();
    const Vector_3D_impl& vj = b.kit().velocity();
    const double along = (vi.x() - vj.x()) * e[0] + (vi.y() - vj.y()) * e[1] + (vi.z() - vj.z()) * e[2];
    // delta moves the relative velocity along e from its present value to one drawn with variance
    // kT/mu.
    const double delta = random.normal() * std::sqrt(kt / mu) - along;
    // a gains and b loses the same momentum mu·delta along e, so the pair's momentum is kept.
    // Since mu/mi + mu/mj = 1, their relative velocity along e changes by exactly delta.
    const double si = mu / mi * delta, sj = mu / mj * delta;
    a.kit().set_velocity(vi.x() + si * e[0], vi.y() + si * e[1], vi.z() + si * e[2]);
    b.kit().set_velocity(vj.x() - sj * e[0], vj.y() - sj * e[1], vj.z() - sj * e[2]);
  }
}

void Isokinetic_termostat::thermalize() {
  describe_name("Isokinetic thermostat");
  if (group_->atom_count() == 0) return;
  const double T = Temperature(*group_).value();
  // Scaling by sqrt(T0/T) brings the temperature toward T0: T = 300 and T0 = 298.15 give a factor
  // of about 0.99691. The epsilon guards T = 0.
  scale_velocities(*group_, std::sqrt(T0 / (sqrt_machine_epsilon + T)));
}

Thermostat& no_thermostat() {
  static No_thermostat none;
  return none;
}

Thermostat* new_thermostat(const Text& name, Model& model, MD& run) {
  if (name == "Berendsen") return new Berendsen_thermostat(model, run);
  if (name == "Andersen") return new Andersen_thermostat(model, run);
  if (name == "Lowe") return new Lowe_thermostat(model, run);
  if (name == "Isokinetic") return new Isokinetic_termostat(model, run);
  User::instance().error(name + " - unknown thermostat type");
  return nullptr;
}

Thermostat* replace_thermostat(Thermostat* current, const Text& name, Model& model, MD& run) {
  // T0 and on carry over from the current thermostat, or default to 298.15 and true without one.
  const double target = current ? current->T0 : 298.15;
  const bool on = current ? current->on : true;
  std::unique_ptr<Thermostat> made(new_thermostat(name, model, run));
  if (!made) return current;
  made->T0 = target;
  made->on = on;
  // The run is handed the new thermostat before the old one is deleted. The caller owns the
  // returned pointer.
  run.set_thermostat(*made);
  delete current;
  return made.release();
}

}  // namespace QV
