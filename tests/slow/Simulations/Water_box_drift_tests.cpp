#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Dynamics_link_impl.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/List_interactions.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Duration_unit.h"
#include "Measures/Temperature_unit.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Measures/Monitor/Monitor.h"
#include "Model/Replica.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Thermostat.h"
#include "support/Chem_data_fixture.h"
#include "slow/Simulations/Water_drift.h"
#include "support/Random_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

class Call : public QV::Command {
 public:
  explicit Call(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }

 private:
  std::function<void()> f_;
};

// 1000 flexible TIP3P waters (3000 atoms) of the shipped AMBER94 in the periodic cube of their
// lattice (3.104 A, 1 g/cm3), in random orientations.
std::unique_ptr<QV::Model> water_box(int side, unsigned seed) {
  QV::register_default_prototypes();
  std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
  m->kit().replica().replace(new QV::Force_field(QV::Text("AMBER94")), [](QV::Force_field* f) { delete f; });
  m->kit().interactions().set_member(new QV::List_interactions(*m));
  const int ow = ::Micro_object_type::instance().index_of("OW"), hw = ::Micro_object_type::instance().index_of("HW");
  const double spacing = 3.104, oh = 0.9572, half = 104.52 / 2 * M_PI / 180;
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0, 1);
  QV::Default_builder builder;
  for (int n = 0; n < side * side * side; ++n) {
    const double o[3] = {spacing * (n % side), spacing * (n / side % side), spacing * (n / (side * side))};
    const km_test::Rotation r = km_test::random_rotation(random, gauss);
    QV::Atom& oxygen = builder.add_atom(*m, QV::Element("O"));
    oxygen.set_position(o[0], o[1], o[2]);
    oxygen.set_charge(-0.834);
    oxygen.kit().set_mot_type_index(ow);
    for (double sign : {1.0, -1.0}) {
      const double local[3] = {sign * oh * std::sin(half), 0, oh * std::cos(half)};
      QV::Atom& h = builder.add_atom(*m, QV::Element("H"));
      h.set_position(o[0] + r[0][0] * local[0] + r[0][2] * local[2], o[1] + r[1][0] * local[0] + r[1][2] * local[2],
                     o[2] + r[2][0] * local[0] + r[2][2] * local[2]);
      h.set_charge(0.417);
      h.kit().set_mot_type_index(hw);
      builder.add_bond(*m, oxygen, h, QV::Order::Single);
    }
  }
  m->detect_molecules();
  m->kit().boundary_conditions().use_model_box();
  const double edge = spacing * side;
  EXPECT_TRUE(m->kit().boundary_conditions().box().set_lengths(edge, edge, edge));
  return m;
}

class Water_box_drift : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    QV::register_dynamics_link();
  }
};

}  // namespace

// The simulator's default method (rRESPA_4, 5 fs steps, its list settings) on 3000 atoms of
// water without thermostat: the slope of the total energy (the potential of the model's
// interactions plus the kinetic energy of the atoms) stays within the spread that sound runs show.
// The lattice melts into liquid over the first picoseconds, its potential falling by some
// 1500 kcal/mol, and goes on settling for several more: a box let go after 2 ps heats by about
// 80 K and its energy slopes down by several thousandths of kT/ns per degree of freedom; one let
// go after 8 ps under a tight thermostat still by 0.003 over its first 10 ps. So the
// box settles for 8 ps under the thermostat and 5 ps more on its own, then its energy is
// measured for 15 ps, and its temperature is checked first.
// KM_DRIFT_SEED (another box: other orientations) and KM_DRIFT_PS (another measured length)
// give the look by hand.
TEST_F(Water_box_drift, the_default_method_conserves_the_energy_of_a_periodic_water_box) {
  const char* seed = std::getenv("KM_DRIFT_SEED");
  std::unique_ptr<QV::Model> m = water_box(10, seed ? static_cast<unsigned>(std::atoi(seed)) : 12345u);
  ASSERT_EQ(m->atom_count(), 3000);
  QV::MD_simulator& s = m->kit().first_simulator();
  for (int i = 0; i < s.monitor_count(); ++i) s.monitor(i).set_period(1000000);  // no tables needed
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  QV::Duration_unit settle;
  settle.value = 8;
  settle.time_step = 0.005;
  s.set_duration(settle);
  s.set_temperature(t);
  s.set_thermostat("Berendsen");
  s.thermostat().set_parameter(0.1);  // ps: takes up the heat of melting as it comes
  s.set_thermostat_on(true);
  ASSERT_EQ(s.start(), 0);

  const char* override_ps = std::getenv("KM_DRIFT_PS");
  const double ps = override_ps ? std::atof(override_ps) : 15;
  const int free_steps = 1000, every = 20;  // 5 ps on its own before the measured window
  QV::Duration_unit run;
  run.value = 5 + ps;
  run.time_step = 0.005;
  s.set_duration(run);
  s.set_thermostat_on(false);
  const double dof = 3.0 * m->atom_count(), k_B = 0.001987191, kT = k_B * 300;
  std::vector<double> times, energies;
  double kinetic_sum = 0;
  int step = 0;
  auto kinetic = [&] {
    double k = 0;
    for (int i = 0; i < m->atom_count(); ++i) {
      const QV::Vector_3D_impl& v = m->atom(i).kit().velocity();
      k += 0.5 * m->atom(i).dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
    }
    return k;
  };
  s.add_step_finished(new Call([&] {
    if (++step <= free_steps || step % every != 0) return;
    const double k = kinetic();
    kinetic_sum += k;
    times.push_back(step * 0.005e-3);  // ns
    energies.push_back(m->kit().interactions().energy() + k);
  }));
  ASSERT_EQ(s.start(), 0);
  ASSERT_GE(times.size(), 10u);
  const double temperature = 2 * kinetic_sum / times.size() / (dof * k_B);
  const double drift = km_test::slope(times, energies) / (kT * dof);
  std::printf("3000-atom water, rRESPA_4 5 fs, NVE measured over %g ps: drift %.4g kT/ns per degree of freedom "
              "(kT at 300 K); mean temperature %.1f K; H from %.2f to %.2f kcal/mol\n",
              ps, drift, temperature, energies.front(), energies.back());
  // A box still melting heats as it goes: its slope would say nothing about the integrator.
  ASSERT_NEAR(temperature, 300, 15) << "the box had not settled when the run began";
  // Nine boxes (KM_DRIFT_SEED 12345 and 1 to 8) drifted by -0.0009 on average over this window,
  // with a standard deviation of 0.0017: the limit is the mean's size plus three deviations,
  // rounded up. A change that perturbs the trajectory draws the drift anew from that spread and
  // rarely leaves it; a steady drift of ten times a sound run's (0.0008 over 50 ps) does.
  EXPECT_LT(std::fabs(drift), 0.006);
}
