#include "Energy/List_interactions.h"
#include "Interaction/Harmonic_potential.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Temperature_unit.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model_kit.h"
#include "Simulations/EFRL.h"
#include "Simulations/Hybrid_monte_carlo.h"
#include "Simulations/Leapfrog.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Model_as_md_subject.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

class Dynamics : public km_test::Dynamics_run_fixture {};

// Velocity Verlet maps the bond stretch x and its rate v of a harmonic pair linearly:
// x' = c x + h v, v' = -h w^2 (1 - h^2 w^2 / 4) x + c v with c = 1 - h^2 w^2 / 2 = cos(theta),
// so after n steps x_n = x_0 cos(n theta) + h v_0 sin(n theta) / sin(theta).
TEST_F(Dynamics, a_harmonic_pair_follows_the_closed_form_of_velocity_verlet) {
  std::unique_ptr<QV::Model> m = dynamic_model("T");
  const double r0 = 1.526, k = 310, x0 = 0.1;
  build(*m, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, r0 + x0, 0, 0}}, {{0, 1}});
  QV::Model_as_md_subject subject(*m);
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  const int n = 237;
  md.set_requested_steps(n);
  md.execute();
  const double mass = m->atom(0).dynamics_mass();
  const double w2 = 4 * k / mass, h = md.time_step();
  const double theta = std::acos(1 - h * h * w2 / 2);
  const double x = m->atom(1).position().x() - m->atom(0).position().x() - r0;
  const double v = m->atom(1).kit().velocity().x() - m->atom(0).kit().velocity().x();
  EXPECT_NEAR(x, x0 * std::cos(n * theta), 1e-10);
  EXPECT_NEAR(v, -h * w2 * (1 - h * h * w2 / 4) * x0 * std::sin(n * theta) / std::sin(theta), 1e-9);
  EXPECT_GT(std::fabs(n * theta - n * std::sqrt(w2) * h), 0.05);  // the discrete phase is not the exact one
  EXPECT_EQ(m->atom(0).position().y(), 0.0);
  EXPECT_FALSE(m->kit().interactions().locked());
}

// A spring added to the model is felt during a run like the force field's bond of the same
// constants: whole steps follow the closed form above, and multiple time steps, which kick the
// fast level with the stretch forces, conserve the energy of the oscillation.
TEST_F(Dynamics, a_spring_added_to_the_model_drives_the_run_like_a_bond) {
  const double r0 = 1.526, k = 310, x0 = 0.1;
  {
    std::unique_ptr<QV::Model> m = dynamic_model("Bare");  // no pair terms: the spring alone acts
    build(*m, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, r0 + x0, 0, 0}}, {});
    m->kit().interactions().add(new QV::Harmonic_potential(m->atom(0), m->atom(1), r0, k));
    QV::Model_as_md_subject subject(*m);
    QV::Velocity_verlet method;
    QV::MD md(subject, method);
    const int n = 237;
    md.set_requested_steps(n);
    md.execute();
    const double w2 = 4 * k / m->atom(0).dynamics_mass(), h = md.time_step();
    const double theta = std::acos(1 - h * h * w2 / 2);
    const double x = m->atom(1).position().x() - m->atom(0).position().x() - r0;
    EXPECT_NEAR(x, x0 * std::cos(n * theta), 1e-10);
    EXPECT_GT(std::fabs(x - x0), 0.01);
  }
  std::unique_ptr<QV::Model> m = dynamic_model("Bare");
  build(*m, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, r0 + x0, 0, 0}}, {});
  m->kit().interactions().add(new QV::Harmonic_potential(m->atom(0), m->atom(1), r0, k));
  std::vector<double> energies;
  const double worst = energy_error(*m, state(*m), "rRESPA_4", 0.25, 400, &energies);
  const double u0 = k * x0 * x0;
  EXPECT_LT(worst, 0.01 * u0);
  const std::vector<double> end = state(*m);
  const double x = end[6] - end[0] - r0;
  EXPECT_GT(std::fabs(x - x0), 0.01);
  EXPECT_LT(std::fabs(x), x0 + 1e-3);
}

// The same spring with the force field switched off: the spring's forces are the only ones and
// are taken anew at every step (they must not pile up in the records the run keeps), and the
// commands run after each step find that step's positions in the atoms.
TEST_F(Dynamics, a_spring_alone_drives_the_run_and_each_step_is_seen_in_the_atoms) {
  const double r0 = 1.526, k = 310, x0 = 0.1;
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  build(*m, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, r0 + x0, 0, 0}}, {});
  m->kit().interactions().use_member = false;
  m->kit().interactions().add(new QV::Harmonic_potential(m->atom(0), m->atom(1), r0, k));
  QV::Model_as_md_subject subject(*m);
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  const int n = 60;
  md.set_requested_steps(n);
  std::vector<double> stretch;
  md.step_finished.adopt(new km_test::Call(
      [&] { stretch.push_back(m->atom(1).position().x() - m->atom(0).position().x() - r0); }));
  md.execute();
  const double w2 = 4 * k / m->atom(0).dynamics_mass(), h = md.time_step();
  const double theta = std::acos(1 - h * h * w2 / 2);
  ASSERT_EQ(stretch.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_NEAR(stretch[i], x0 * std::cos((i + 1) * theta), 1e-10) << "step " << i + 1;
  EXPECT_NEAR(m->atom(1).position().x() - m->atom(0).position().x() - r0, x0 * std::cos(n * theta), 1e-10);
}

TEST_F(Dynamics, verlet_steps_are_position_verlet_steps) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  build(*m, methylacetamide(5, 0.05), methylacetamide_bonds());
  QV::Temperature_unit t;
  t.value = 300;
  QV::Model_as_md_subject(*m).set_temperature(t);
  const std::vector<double> start = state(*m);
  energy_error(*m, start, "Verlet", 1, 20);
  const std::vector<double> verlet = state(*m);
  energy_error(*m, start, "Position_verlet", 1, 20);
  const std::vector<double> position_verlet = state(*m);
  ASSERT_EQ(verlet.size(), position_verlet.size());
  for (std::size_t i = 0; i < verlet.size(); ++i) EXPECT_NEAR(verlet[i], position_verlet[i], 1e-12) << i;
  EXPECT_GT(std::fabs(verlet[0] - start[0]), 1e-4);
}

// Halving the step divides the energy error of a second-order method by about 4 and that of a
// fourth-order one by about 16.
TEST_F(Dynamics, the_energy_error_falls_with_the_order_of_the_method) {
  struct System {
    const char* name;
    std::function<void(QV::Model&)> build;
    int steps;
  };
  const std::vector<System> systems = {
      {"methylacetamide", [](QV::Model& m) { build(m, methylacetamide(5, 0.05), methylacetamide_bonds()); }, 40},
      {"64 waters", [](QV::Model& m) { add_water_cube(m, 4); }, 20}};
  struct Method {
    const char* id;
    double low, high;
  };
  const std::vector<Method> methods = {{"Velocity_verlet", 3.2, 5}, {"Position_verlet", 3.2, 5},
                                       {"OVVL", 3.2, 5},            {"OPVL", 3.2, 5},
                                       {"VEFRL", 11, 22},           {"PEFRL", 11, 22}};
  for (const System& system : systems) {
    std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
    system.build(*m);
    QV::Temperature_unit t;
    t.value = 300;
    QV::Model_as_md_subject(*m).set_temperature(t);
    const std::vector<double> start = state(*m);
    for (const Method& method : methods) {
      const double coarse = energy_error(*m, start, method.id, 1.0, system.steps);
      const double fine = energy_error(*m, start, method.id, 0.5, 2 * system.steps);
      std::printf("%-16s %-16s dt 1 fs: %.3e  dt 0.5 fs: %.3e  ratio %.2f\n", system.name, method.id, coarse, fine,
                  coarse / fine);
      EXPECT_GT(coarse / fine, method.low) << system.name << " " << method.id;
      EXPECT_LT(coarse / fine, method.high) << system.name << " " << method.id;
    }
  }
}

}  // namespace

// Sampling the energy is an observation: a run in a periodic box whose energy is taken after
// every step follows the same trajectory, to the last bit, as one that never takes it.
TEST_F(Dynamics, sampling_the_energy_leaves_the_trajectory_as_it_is) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_water_cube(*m, 4);
  m->kit().boundary_conditions().use_model_box();
  ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(12.4, 12.4, 12.4));
  QV::Temperature_unit t;
  t.value = 300;
  QV::Model_as_md_subject(*m).set_temperature(t);
  const std::vector<double> start = state(*m);
  for (const char* method : {"Velocity_verlet", "rRESPA_4"}) {
    std::vector<double> ends[2];
    for (int sampled = 0; sampled < 2; ++sampled) {
      std::vector<double> energies;
      energy_error(*m, start, method, 2, 40, &energies, sampled ? 1 : 1000000);
      ends[sampled] = state(*m);
      if (sampled) {
        ASSERT_EQ(energies.size(), 40u) << method;
      }
    }
    EXPECT_EQ(ends[0], ends[1]) << method;
    EXPECT_NE(ends[0], start) << method;
  }
}

namespace {

// After a rejected hybrid Monte Carlo move the virial is that of the restored place, as a fresh
// evaluation there gives it (the recompute once added to what the trajectory's end had left).
TEST_F(Dynamics, after_a_rejected_hybrid_move_the_virial_is_that_of_a_fresh_evaluation) {
  // Every move put back.
  struct Rejecting : QV::HMC {
    void accept() override { decide(-1); }
  };
  std::unique_ptr<QV::Model> m = smooth_water_cube(3);
  Rejecting method;
  method.trajectory_steps = 3;
  QV::Model_as_md_subject subject(*m);
  QV::MD md(subject, method);
  md.set_requested_steps(2);
  md.execute();
  ASSERT_EQ(method.rejected, 2);
  const double after = m->kit().interactions().virial();
  QV::List_interactions fresh(*m);
  fresh.compute();
  EXPECT_NEAR(after, fresh.virial(), 1e-9 * std::fabs(fresh.virial()));
  EXPECT_NE(fresh.virial(), 0.0);
}

}  // namespace
