#include "Energy/List_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/EFRL.h"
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

class Call : public QV::Command {
 public:
  explicit Call(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }

 private:
  std::function<void()> f_;
};

// The force field "T" with a 30 A cut-off (beyond every pair of the systems below, so the
// energy is smooth), water parameters and the model's pair-list interaction as its member.
class Dynamics : public km_test::Dynamics_fixture {
 protected:
  void SetUp() override {
    Dynamics_fixture::SetUp();
    definition("Smooth",
               "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
               "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t1\n"
               "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\nRough_hydrophobic\t30\t0\t0\t0\n");
    QV::cut_large_forces = false;
  }
  void TearDown() override {
    QV::cut_large_forces = true;
    Dynamics_fixture::TearDown();
  }
  std::unique_ptr<QV::Model> dynamic_model(const char* force_field) {
    std::unique_ptr<QV::Model> m = new_model(force_field);
    m->kit().interactions().set_member(new QV::List_interactions(*m));
    return m;
  }
  // n^3 flexible waters on a grid of 3.1 A, each a little shaken.
  static void add_water_cube(QV::Model& m, int n) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> shake(-0.05, 0.05);
    const double r = 0.9572, angle = 104.52 * M_PI / 180;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          const double x = 3.1 * i + shake(random), y = 3.1 * j + shake(random), z = 3.1 * k + shake(random);
          build(m,
                {{"O", OW, -0.834, x, y, z},
                 {"H", HW, 0.417, x + r + shake(random), y + shake(random), z + shake(random)},
                 {"H", HW, 0.417, x + r * std::cos(angle) + shake(random), y + r * std::sin(angle), z + shake(random)}},
                {{0, 1}, {0, 2}});
        }
    m.detect_molecules();
  }
  // Runs the method for the time steps * dt (fs) from the given state; answers the largest
  // departure of the total energy from its start, sampled after every step, and leaves the
  // energies in `energies`.
  double energy_error(QV::Model& m, const std::vector<double>& start, const char* id, double dt_fs, int steps,
                      std::vector<double>* energies = nullptr) {
    set_state(m, start);
    QV::Model_as_md_subject subject(m);
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(id));
    QV::MD md(subject, *method);
    md.set_time_step(md.time_step() * dt_fs);
    md.set_requested_steps(steps);
    const double h0 = subject.H();
    double worst = 0;
    md.step_finished.adopt(new Call([&] {
      const double h = subject.H();
      worst = std::max(worst, std::fabs(h - h0));
      if (energies) energies->push_back(h);
    }));
    md.execute();
    return worst;
  }
};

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
