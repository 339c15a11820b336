#ifndef KM_TESTS_CORE_SIMULATIONS_DYNAMICS_FIXTURE_H
#define KM_TESTS_CORE_SIMULATIONS_DYNAMICS_FIXTURE_H

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Energy/List_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Model_as_md_subject.h"
#include "core/Energy/Interaction_fixture.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <memory>
#include <vector>

namespace km_test {

// The interaction fixture's force fields and models, with helpers for the state of a run.
class Dynamics_fixture : public Interaction_fixture {
 protected:
  // n atoms of an element in a row along x, no bonds, no charge.
  static void add_gas(QV::Model& m, int n, const char* element = "C", double spacing = 3.0) {
    std::vector<Test_atom> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back({element, CT, 0.0, spacing * i, 0, 0});
    build(m, atoms, {});
  }
  static std::array<double, 3> momentum(QV::Model& m) {
    std::array<double, 3> p{0, 0, 0};
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      const QV::Vector_3D_impl& v = a.kit().velocity();
      p[0] += a.dynamics_mass() * v.x();
      p[1] += a.dynamics_mass() * v.y();
      p[2] += a.dynamics_mass() * v.z();
    }
    return p;
  }
  // Positions and velocities of every atom, flattened.
  static std::vector<double> state(QV::Model& m) {
    std::vector<double> s;
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      const QV::Vector_3D_impl& v = a.kit().velocity();
      s.insert(s.end(), {a.position().x(), a.position().y(), a.position().z(), v.x(), v.y(), v.z()});
    }
    return s;
  }
  static void set_state(QV::Model& m, const std::vector<double>& s) {
    for (int i = 0; i < m.atom_count(); ++i) {
      const double* x = &s[6 * i];
      m.atom(i).set_position(x[0], x[1], x[2]);
      m.atom(i).kit().set_velocity(x[3], x[4], x[5]);
    }
  }
};

// A command made of a function.
class Call : public QV::Command {
 public:
  explicit Call(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }

 private:
  std::function<void()> f_;
};

// The force field "T" with a 30 A cut-off (beyond every pair of the systems below, so the
// energy is smooth), water parameters and the model's pair-list interaction as its member.
class Dynamics_run_fixture : public Dynamics_fixture {
 protected:
  void SetUp() override {
    Dynamics_fixture::SetUp();
    definition("Smooth",
               "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
               "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t1\n"
               "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\nRough_hydrophobic\t30\t0\t0\t0\n");
    QV::cut_large_forces_on = false;
  }
  void TearDown() override {
    QV::cut_large_forces_on = true;
    Dynamics_fixture::TearDown();
  }
  std::unique_ptr<QV::Model> dynamic_model(const char* force_field) {
    std::unique_ptr<QV::Model> m = new_model(force_field);
    m->kit().interactions().set_member(new QV::List_interactions(*m));
    return m;
  }
  // A model of the smooth force field holding add_water_cube's n^3 waters.
  std::unique_ptr<QV::Model> smooth_water_cube(int n) {
    std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
    add_water_cube(*m, n);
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
  // departure of the total energy from its start, sampled after every `every`-th step, and
  // leaves the samples in `energies`.
  double energy_error(QV::Model& m, const std::vector<double>& start, const char* id, double dt_fs, int steps,
                      std::vector<double>* energies = nullptr, int every = 1) {
    set_state(m, start);
    QV::Model_as_md_subject subject(m);
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(id));
    QV::MD md(subject, *method);
    md.set_time_step(md.time_step() * dt_fs);
    md.set_requested_steps(steps);
    const double h0 = subject.H();
    double worst = 0;
    int step = 0;
    md.step_finished.adopt(new Call([&] {
      if (++step % every != 0) return;
      const double h = subject.H();
      worst = std::max(worst, std::fabs(h - h0));
      if (energies) energies->push_back(h);
    }));
    try {
      md.execute();
    } catch (const QV::Text& failure) {
      // A run stopped for leaving physical ground: its error has no bound.
      if (std::string(failure.c_str()).find("left physical ground") == std::string::npos) throw;
      return HUGE_VAL;
    }
    return worst;
  }
};

}  // namespace km_test

#endif
