/*
 * Tests the thermostats and the Berendsen barostat on models of atoms that do not interact. Each
 * test builds atoms through the fixture, usually gives them Maxwell-Boltzmann velocities, and
 * applies a thermostat or barostat made on the model and the fixture's MD run. It then compares
 * the resulting temperature, velocities, positions or box with closed forms or with statistical
 * bounds. Messages sent to the user are read back from user.reports and filtered by kind with
 * reports. Also covered are choosing thermostats and barostats by name, frozen atoms, periodic
 * distances in Lowe pairing, and refusing temperatures that are not above absolute zero.
 */
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Physical_constants.h"
#include "Measures/Temperature.h"
#include "Measures/Temperature_unit.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model_kit.h"
#include "Simulations/Barostat.h"
#include "Simulations/MD.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/Thermostat.h"
#include "Util/Numeric_tolerances.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// An ideal gas: atoms without interactions, with velocities of a temperature.
class Thermostats : public km_test::Dynamics_fixture {
 protected:
  void gas(int n, double T) {
    add_gas(*model, n);
    QV::Temperature_unit t;
    t.value = T;
    QV::set_maxwell_boltzmann_velocities(*model, t);
  }
  // Keeps only the reports that start with the kind followed by ": ", with that prefix cut off;
  // under "warning", the report "warning: x" yields "x".
  std::vector<std::string> reports(const char* kind) const {
    std::vector<std::string> out;
    const std::string prefix = std::string(kind) + ": ";
    for (const std::string& r : user.reports)
      if (r.rfind(prefix, 0) == 0) out.push_back(r.substr(prefix.size()));
    return out;
  }
  void SetUp() override {
    Dynamics_fixture::SetUp();
    run.reset(new QV::MD);  // opens its trace in the test's Report folder
  }
  void TearDown() override {
    // The run is released before the fixture's own teardown, the reverse of SetUp.
    run.reset();
    Dynamics_fixture::TearDown();
  }
  double temperature() const { return QV::Temperature(*model).value(); }
  std::unique_ptr<QV::MD> run;
};

TEST_F(Thermostats, berendsen_follows_its_recurrence) {
  gas(500, 500);
  QV::Berendsen_thermostat b(*model, *run);
  // The parameter is the coupling time in picoseconds, 0.4 by default; set_parameter stores it in
  // AKMA time units.
  EXPECT_NEAR(b.parameter(), 0.4, 1e-12);
  b.set_parameter(0.1);
  EXPECT_NEAR(b.coupling_time, 0.1 / QV::AKMA_time_in_ps, 1e-12);
  b.T0 = 300;
  // r is dt over tau, the fraction of the gap to T0 that one application closes.
  const double r = run->time_step() / b.coupling_time;
  double T = temperature();
  const double start = T;
  for (int step = 0; step < 40; ++step) {
    b.apply();
    // Expected temperature after one application: T' = T (1 + r (T0 / T - 1)), a move of r times
    // the gap to 300 K. The sqrt_machine_epsilon in the divisor keeps a zero T finite.
    T = T * (1 + r * (300 / (T + QV::sqrt_machine_epsilon) - 1));
    EXPECT_NEAR(temperature(), T, 1e-9 * T) << step;
  }
  // After 40 steps the distance to 300 K must have shrunk to under 70% of its starting value.
  EXPECT_LT(std::fabs(temperature() - 300), 0.7 * std::fabs(start - 300));
  // At the target nothing changes; off, nothing happens.
  b.T0 = temperature();
  const std::vector<double> before = state(*model);
  b.apply();
  const std::vector<double> after = state(*model);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
  // A thermostat that is off leaves the state exactly as it was, even with a far-off target.
  b.on = false;
  b.T0 = 10;
  b.apply();
  EXPECT_EQ(state(*model), after);
}

TEST_F(Thermostats, the_thousandth_berendsen_application_draws_velocities_anew) {
  gas(200, 300);
  QV::Berendsen_thermostat b(*model, *run);
  // count is the number of applications so far; the next two applications make it 999 and then
  // 1000.
  b.count = 998;
  b.apply();
  const double scaled = temperature();
  b.T0 = 1000;
  b.apply();  // the 1000th
  EXPECT_EQ(b.count, 1000);
  // The redraw uses the new T0 of 1000 K, and the 200 K tolerance allows for the spread of 200
  // sampled atoms.
  EXPECT_NEAR(temperature(), 1000, 200);
  EXPECT_GT(std::fabs(temperature() - scaled), 300);
  // The redrawn velocities carry no net momentum.
  for (double p : momentum(*model)) EXPECT_NEAR(p, 0.0, 1e-9);
}

// A coupling stronger than one step would ask for the square root of a negative number.
TEST_F(Thermostats, an_overstrong_berendsen_coupling_is_held_at_one_step_with_a_warning) {
  gas(100, 3000);
  QV::Berendsen_thermostat b(*model, *run);
  b.T0 = 300;
  b.coupling_time = run->time_step() / 2;  // dt / tau = 2: 1 + 2 (0.1 - 1) < 0
  b.apply();
  // Instead of the negative factor of -0.8, the scaling falls back to a full step onto T0, so the
  // gas ends at 300 K with finite velocities.
  EXPECT_NEAR(temperature(), 300, 1e-6);
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_TRUE(std::isfinite(model->atom(i).kit().velocity().x()));
  ASSERT_EQ(reports("warning").size(), 1u);
  // The warning begins with the negative lambda^2 that was rejected.
  EXPECT_EQ(reports("warning")[0].rfind("Berendsen thermostat unstable.\nlambda^2 = -", 0), 0u);
}

TEST_F(Thermostats, isokinetic_reaches_the_target_in_one_step) {
  gas(300, 120);
  QV::Isokinetic_termostat iso(*model, *run);
  iso.T0 = 450;
  iso.apply();
  EXPECT_NEAR(temperature(), 450, 1e-6);
  EXPECT_EQ(std::string(iso.name()), "Isokinetic");
}

TEST_F(Thermostats, andersen_collides_a_fraction_dt_nu_of_the_atoms) {
  const int n = 20000;
  gas(n, 300);
  QV::Andersen_thermostat a(*model, *run);
  EXPECT_EQ(a.parameter(), 0.1);
  struct Case {
    double nu;
    double fraction;
  };
  const double dt = run->time_step();
  // Each frequency is chosen so that nu times dt equals the expected fraction: 0.2, none, all, and
  // 0.05.
  for (const Case c : {Case{0.2 / dt, 0.2}, Case{0, 0}, Case{1 / dt, 1}, Case{0.05 / dt, 0.05}}) {
    a.set_parameter(c.nu);
    const std::vector<double> before = state(*model);
    a.apply();
    const std::vector<double> after = state(*model);
    int changed = 0;
    // The test reads state as six numbers per atom with the positions first, so entry 6i+3 is atom
    // i's x velocity; an atom counts as collided if that entry changed.
    for (int i = 0; i < n; ++i) changed += after[6 * i + 3] != before[6 * i + 3];
    // Binomial spread: for n = 20000 and a fraction of 0.2, sigma = sqrt(20000 × 0.2 × 0.8) =
    // 56.6, so changed must lie within 226 of 4000. The added 0.5 covers fractions 0 and 1, where
    // sigma is 0.
    const double sigma = std::sqrt(n * c.fraction * (1 - c.fraction));
    EXPECT_NEAR(changed, n * c.fraction, 4 * sigma + 0.5) << c.fraction;
  }
  // The generator starts from its seed: a new thermostat draws the same numbers.
  a.set_parameter(1 / dt);
  // again is made before first but applied after it. With every atom colliding, both write the
  // same draws, so the state after again equals the state after first.
  QV::Andersen_thermostat again(*model, *run);
  again.set_parameter(1 / dt);
  QV::Andersen_thermostat first(*model, *run);
  first.set_parameter(1 / dt);
  first.apply();
  const std::vector<double> one = state(*model);
  again.apply();
  EXPECT_EQ(state(*model), one);
}

TEST_F(Thermostats, lowe_keeps_the_total_momentum_exactly) {
  std::unique_ptr<QV::Model> m = new_model("T");
  // A fixed seed makes the positions repeat from run to run, with two carbons to each oxygen in a
  // cube 20 wide.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(0, 20);
  std::vector<km_test::Test_atom> atoms;
  for (int i = 0; i < 1000; ++i)
    atoms.push_back({i % 3 ? "C" : "O", CT, 0, place(random), place(random), place(random)});
  build(*m, atoms, {});
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  // A common drift gives the system a nonzero total momentum, so the test checks that a nonzero
  // momentum is conserved, not just zero.
  for (int i = 0; i < m->atom_count(); ++i) m->atom(i).kit().add_velocity(QV::Vector_3D_impl(0.01, -0.02, 0.005));
  const std::array<double, 3> p0 = momentum(*m);
  QV::Lowe_thermostat lowe(*m, *run);
  lowe.T0 = 900;
  lowe.set_parameter(0.5 / run->time_step());
  const std::vector<double> before = state(*m);
  for (int k = 0; k < 5; ++k) lowe.apply();
  const std::array<double, 3> p1 = momentum(*m);
  // The tolerance is 1e-12 per atom over 1000 atoms.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p1[k], p0[k], 1e-12 * 1000) << k;
  EXPECT_NE(state(*m), before);
  // With T0 at 900 K, the pair collisions must heat the 300 K gas well past 400 K.
  EXPECT_GT(QV::Temperature(*m).value(), 400);
}

// Frozen atoms do not move: no thermostat gives them a velocity, the temperature and the run's
// degrees of freedom and kinetic energy leave them out, and the barostat leaves them in place.
TEST_F(Thermostats, frozen_atoms_get_no_velocity_and_count_in_no_temperature) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> place(0, 18);
  std::vector<km_test::Test_atom> atoms;
  for (int i = 0; i < 375; ++i) atoms.push_back({i % 2 ? "C" : "O", CT, 0, place(random), place(random), place(random)});
  build(*model, atoms, {});
  model->kit().boundary_conditions().use_model_box();
  ASSERT_TRUE(model->kit().boundary_conditions().box().set_lengths(18, 18, 18));
  int moving = 0;
  for (int i = 0; i < model->atom_count(); ++i) {
    // Odd indices are frozen: 187 atoms are frozen and 188 move.
    const bool frozen = i % 2 == 1;  // 187 of 375
    model->atom(i).kit().set_frozen(frozen);
    moving += frozen ? 0 : 1;
  }
  // The temperature of the moving atoms alone, their mass centre's motion taken out.
  const auto moving_temperature = [&] {
    // Sums mass, twice the kinetic energy, and momentum over the moving atoms only.
    double m = 0, s = 0, p[3] = {0, 0, 0};
    for (int i = 0; i < model->atom_count(); ++i) {
      const QV::Atom& a = model->atom(i);
      if (a.kit().is_frozen()) continue;
      const QV::Vector_3D_impl& v = a.kit().velocity();
      const double mass = a.dynamics_mass();
      m += mass;
      s += mass * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
      p[0] += mass * v.x();
      p[1] += mass * v.y();
      p[2] += mass * v.z();
    }
    // Subtracting P² / M removes the centre-of-mass motion, and the 3 taken from 3 × moving are
    // the degrees of freedom that this motion uses.
    s -= (p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / m;
    return s / (QV::AKMA_System_of_Units::instance().gas_constant() * (3.0 * moving - 3));
  };
  const auto frozen_at_rest = [&](const char* what) {
    for (int i = 1; i < model->atom_count(); i += 2) {
      const QV::Vector_3D_impl& v = model->atom(i).kit().velocity();
      // An ASSERT inside a lambda only returns from the lambda, so the test goes on after a
      // failure.
      ASSERT_EQ(v.x() * v.x() + v.y() * v.y() + v.z() * v.z(), 0.0) << what << " atom " << i;
    }
  };
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*model, t);
  frozen_at_rest("Maxwell-Boltzmann");
  // The model's temperature must match this moving-atom formula, so frozen atoms are left out of
  // both the mass and the degrees of freedom.
  EXPECT_NEAR(temperature(), moving_temperature(), 1e-9 * moving_temperature());
  EXPECT_NEAR(temperature(), 300, 45);
  QV::Berendsen_thermostat b(*model, *run);
  b.count = 999;
  b.T0 = 500;
  b.apply();  // the 1000th: velocities drawn anew
  frozen_at_rest("Berendsen reset");
  EXPECT_NEAR(temperature(), moving_temperature(), 1e-9 * moving_temperature());
  b.apply();
  frozen_at_rest("Berendsen scaling");
  QV::Andersen_thermostat andersen(*model, *run);
  andersen.set_parameter(1 / run->time_step());  // every atom collides
  andersen.apply();
  frozen_at_rest("Andersen");
  QV::Lowe_thermostat lowe(*model, *run);
  // A frequency of 1 / dt gives every atom a collision attempt here too.
  lowe.set_parameter(1 / run->time_step());
  lowe.apply();
  frozen_at_rest("Lowe");
  QV::Isokinetic_termostat iso(*model, *run);
  iso.T0 = 250;
  iso.apply();
  frozen_at_rest("Isokinetic");
  EXPECT_NEAR(moving_temperature(), 250, 1e-6);
  QV::Model_as_md_subject subject(*model);
  // The run counts 3 degrees of freedom per moving atom, 564 here, without the three that the
  // temperature removes.
  EXPECT_EQ(subject.degrees_of_freedom(), 3.0 * moving);
  // A velocity left on a frozen atom (set before it was frozen) is no kinetic energy.
  model->atom(1).kit().set_velocity(1, 1, 1);
  double kinetic = 0;
  // The even indices are the moving atoms.
  for (int i = 0; i < model->atom_count(); i += 2) {
    const QV::Vector_3D_impl& v = model->atom(i).kit().velocity();
    kinetic += 0.5 * model->atom(i).dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
  }
  EXPECT_NEAR(subject.K(), kinetic, 1e-12 * kinetic);
  EXPECT_NEAR(temperature(), moving_temperature(), 1e-9 * moving_temperature());
  // The barostat scales the box and the moving atoms only.
  const std::vector<double> before = state(*model);
  std::unique_ptr<QV::Barostat> baro(QV::new_barostat("Berendsen", *model, *run));
  baro->on = true;
  // Uses the same relation as the per-mille test below, chi = 1 - P0 dt / tau with the model's
  // pressure at 0. P0 = -0.002 tau / dt gives chi = 1.002, about 1.00067 per length, which is
  // under the 1.001 limit, so the box grows.
  baro->set_pressure(-0.002 * static_cast<QV::Berendsen_barostat&>(*baro).coupling_time / run->time_step());
  baro->apply();
  const std::vector<double> after = state(*model);
  EXPECT_GT(model->kit().boundary_conditions().box().a_length(), 18.0);
  for (int i = 0; i < model->atom_count(); ++i)
    for (int k = 0; k < 3; ++k) {
      // Frozen coordinates must stay bitwise equal, while every coordinate of a moving atom must
      // have changed.
      if (i % 2 == 1)
        EXPECT_EQ(after[6 * i + k], before[6 * i + k]) << "frozen atom " << i;
      else
        EXPECT_NE(after[6 * i + k], before[6 * i + k]) << "moving atom " << i;
    }
}

TEST_F(Thermostats, lowe_pairs_only_within_the_cut_off_and_across_the_periodic_box) {
  struct Case {
    double x2, y2;
    double box;  // 0: not periodic
    bool collides;
  };
  // In the box of 20 the cut-off is 10: x = 1 and x = 19 are 2 apart, (1, 1) and (11, 11) 14.1.
  for (const Case c : {Case{19, 0, 20, true}, Case{19, 0, 0, true}, Case{40, 0, 0, false}, Case{11, 11, 20, false},
                       Case{11, 11, 0, true}}) {
    std::unique_ptr<QV::Model> m = new_model("T");
    // Atom 0 sits at (1, 1, 0) and atom 1 at (x2, 1 + y2, 0).
    build(*m, {{"C", CT, 0, 1, 1, 0}, {"C", CT, 0, c.x2, 1 + c.y2, 0}}, {});
    if (c.box > 0) {
      m->kit().boundary_conditions().use_model_box();
      ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(c.box, c.box, c.box));
    }
    QV::Lowe_thermostat lowe(*m, *run);
    lowe.set_parameter(2 / run->time_step());  // every atom tries
    for (int k = 0; k < 10; ++k) lowe.apply();
    // A nonzero x velocity on atom 0 is taken as the sign that a collision happened.
    const bool moved = m->atom(0).kit().velocity().x() != 0;
    EXPECT_EQ(moved, c.collides) << c.x2 << " in " << c.box;
    // With both atoms on a line along x, the line of centres is x, so a collision changes no y
    // velocity.
    if (c.y2 == 0) { EXPECT_EQ(m->atom(0).kit().velocity().y(), 0.0); }
  }
  // One atom is its own partner; two atoms at one place have no line of centres.
  std::unique_ptr<QV::Model> one = new_model("T");
  build(*one, {{"C", CT, 0, 1, 2, 3}}, {});
  one->atom(0).kit().set_velocity(1, 2, 3);
  QV::Lowe_thermostat alone(*one, *run);
  alone.set_parameter(2 / run->time_step());
  alone.apply();
  // The lone atom's z velocity is left untouched.
  EXPECT_EQ(one->atom(0).kit().velocity().z(), 3.0);
  std::unique_ptr<QV::Model> same = new_model("T");
  build(*same, {{"C", CT, 0, 1, 2, 3}, {"C", CT, 0, 1, 2, 3}}, {});
  QV::Lowe_thermostat together(*same, *run);
  together.set_parameter(2 / run->time_step());
  together.apply();
  for (int i = 0; i < 2; ++i) {
    const QV::Vector_3D_impl& v = same->atom(i).kit().velocity();
    // Coincident atoms must not produce NaN or infinity from a line of centres of zero length.
    EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z())) << i;
  }
}

TEST_F(Thermostats, are_chosen_by_name_and_an_unknown_name_keeps_the_current_one) {
  add_gas(*model, 2);
  // With no current thermostat, a Lowe one is created at 298.15 K and installed in the run.
  QV::Thermostat* current = QV::replace_thermostat(nullptr, "Lowe", *model, *run);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(std::string(current->name()), "Lowe");
  EXPECT_EQ(current->T0, 298.15);
  EXPECT_EQ(&run->thermostat(), current);
  current->T0 = 350;
  current->on = false;
  // An unknown name returns the current thermostat unchanged and reports an error.
  EXPECT_EQ(QV::replace_thermostat(current, "Nose", *model, *run), current);
  EXPECT_EQ(reports("error"), std::vector<std::string>{"Nose - unknown thermostat type"});
  for (const char* name : {"Berendsen", "Andersen", "Isokinetic"}) {
    // Each replacement carries over T0 and the on flag, and becomes the run's thermostat.
    current = QV::replace_thermostat(current, name, *model, *run);
    EXPECT_EQ(std::string(current->name()), name);
    EXPECT_EQ(current->T0, 350);
    EXPECT_FALSE(current->on);
    EXPECT_EQ(&run->thermostat(), current);
  }
  QV::Temperature_unit t;
  current->temperature(t);
  EXPECT_EQ(t.value, 350);
  delete current;
  EXPECT_EQ(std::string(QV::no_thermostat().name()), "No");
  QV::MD fresh;
  // A new MD starts with the shared objects that no_thermostat and no_barostat return.
  EXPECT_EQ(&fresh.thermostat(), &QV::no_thermostat());
  EXPECT_EQ(&fresh.barostat(), &QV::no_barostat());
  // Andersen is only a thermostat name; as a barostat it yields nullptr and an error.
  EXPECT_EQ(QV::new_barostat("Andersen", *model, *run), nullptr);
  EXPECT_EQ(reports("error").back(), "Andersen - unknown barostat type");
}

TEST_F(Thermostats, the_berendsen_barostat_scales_a_periodic_box_within_a_per_mille) {
  build(*model, {{"C", CT, 0, 1, 2, 3}, {"C", CT, 0, 4, 5, 6}}, {});
  std::unique_ptr<QV::Barostat> b(QV::new_barostat("Berendsen", *model, *run));
  ASSERT_NE(b.get(), nullptr);
  // A new barostat starts switched off.
  EXPECT_FALSE(b->on);
  b->on = true;
  // Not periodic: nothing, not even a trace line.
  b->apply();
  EXPECT_EQ(model->atom(1).position().x(), 4.0);
  model->kit().boundary_conditions().use_model_box();
  ASSERT_TRUE(model->kit().boundary_conditions().box().set_lengths(20, 20, 20));
  // The pressure of a model without the chemistry library's measure is 0: P0 = 0 gives chi = 1.
  b->apply();
  EXPECT_EQ(model->kit().boundary_conditions().box().a_length(), 20.0);
  EXPECT_EQ(model->atom(1).position().x(), 4.0);
  // chi = 1.01: mu = 1.0033 is limited to 1.001 with a warning.
  auto& berendsen = static_cast<QV::Berendsen_barostat&>(*b);
  // chi = 1 - P0 dt / tau = 1.01. After the cut, every length scales by 1.001: the box goes from
  // 20 to 20.02 and y from 5 to 5.005.
  b->set_pressure(-0.01 * berendsen.coupling_time / run->time_step());
  b->apply();
  EXPECT_NEAR(model->kit().boundary_conditions().box().a_length(), 20.02, 1e-12);
  EXPECT_NEAR(model->atom(1).position().y(), 5.005, 1e-12);
  ASSERT_EQ(reports("warning").size(), 1u);
  EXPECT_EQ(reports("warning")[0], "Berendsen barostat unstable.\nsqrt(chi) = 1.00332");
  // chi <= 0.1: a warning, nothing scaled.
  b->set_pressure(2 * berendsen.coupling_time / run->time_step());
  b->apply();
  EXPECT_NEAR(model->atom(1).position().y(), 5.005, 1e-12);
  EXPECT_EQ(reports("warning").back(), "Berendsen barostat unstable.\nchi = -1");
  std::ifstream trace(root() + "Report/algorithm.log");
  int lines = 0;
  // One "Berendsen barostat" trace line is written per application on the periodic box, three in
  // all; the non-periodic application writes none.
  for (std::string line; std::getline(trace, line);) lines += line == "Berendsen barostat";
  EXPECT_EQ(lines, 3);
}

}  // namespace

// A temperature at or below absolute zero (or not a number) has no Maxwell-Boltzmann
// distribution: every thermostat and the velocity generator refuse it, naming the value, and
// keep what they had.
TEST_F(Thermostats, refuse_temperatures_that_are_not_above_absolute_zero) {
  gas(20, 300);
  const std::vector<double> before = state(*model);
  for (const char* name : {"Berendsen", "Andersen", "Lowe", "Isokinetic"}) {
    std::unique_ptr<QV::Thermostat> thermostat(QV::new_thermostat(name, *model, *run));
    // A value below zero, zero itself, and NaN are each refused.
    for (double kelvin : {-50.0, 0.0, std::nan("")}) {
      QV::Temperature_unit t;
      t.value = kelvin;
      std::string refused;
      try {
        thermostat->set_temperature(t);
      } catch (const QV::Text& why) {
        refused = why.c_str();
      }
      // The message starts with "Temperature", then the value as QV::Text formats it, then "K".
      EXPECT_EQ(refused.rfind("Temperature " + std::string(QV::Text(kelvin).c_str()) + " K", 0), 0u)
          << name << " " << kelvin << ": " << refused;
      // The refused value leaves T0 at its default of 298.15.
      EXPECT_EQ(thermostat->T0, 298.15) << name;
      const std::vector<double> kept = state(*model);
      EXPECT_THROW(QV::set_maxwell_boltzmann_velocities(*model, t), QV::Text);
      EXPECT_EQ(state(*model), kept);
    }
    // After the refusals, the thermostat still works at its default target and leaves every number
    // finite.
    thermostat->apply();  // still at its own temperature
    for (double x : state(*model)) EXPECT_TRUE(std::isfinite(x)) << name;
  }
  QV::Temperature_unit low;
  low.value = 1e-3;  // just above zero is a temperature
  EXPECT_NO_THROW(QV::set_maxwell_boltzmann_velocities(*model, low));
  EXPECT_NE(state(*model), before);
}
