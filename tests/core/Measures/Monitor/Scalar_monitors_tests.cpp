/*
 * Tests of the concrete scalar monitors. The first test checks each one's class name, quantity,
 * table file and copy made through create. The others check that each sample equals the matching
 * model measure: distance, kinetic, potential and total energy, intermolecular energy,
 * temperature, density, pressure in atm and the temperature of the molecules' mass centres. The
 * fixture makes atoms with set masses and velocities, a cubic box and an interaction term of known
 * energy that writes to journal when evaluated. sample runs a monitor once at period 1. The tests
 * also check failing samples: each is reported once per run and adds no table line, except that a
 * mass-centre temperature with one molecule is skipped without any report.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecule.h"
#include "Energy/Collect_pressure.h"
#include "Energy/Commonplace_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Density.h"
#include "Measures/Monitor/Collect_density.h"
#include "Measures/Monitor/Collect_distance.h"
#include "Measures/Monitor/Collect_energy.h"
#include "Measures/Monitor/Collect_intermolecular_energy.h"
#include "Measures/Monitor/Collect_kinetic_energy.h"
#include "Measures/Monitor/Collect_molecular_mass_center_temperature.h"
#include "Measures/Monitor/Collect_potential.h"
#include "Measures/Monitor/Collect_scalar_to_file.h"
#include "Measures/Monitor/Collect_temperature.h"
#include "Measures/Physical_constants.h"
#include "Measures/Temperature.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "core/Storable/Storable_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

// A force-field interaction whose intermolecular parts are what the test puts there, as a last
// evaluation would have left them.
class Stored_intermolecular : public QV::Commonplace_interactions {
 public:
  using Commonplace_interactions::Commonplace_interactions;
  // Writes the intermolecular parts directly, so the intermolecular monitor can be checked without
  // any evaluation.
  void set(double vdw, double electrostatic, double induction) {
    intermolecular_van_der_Waals_ = vdw;
    intermolecular_electrostatic_ = electrostatic;
    intermolecular_induction_ = induction;
  }
};

class Scalar_monitors : public km_test::Storable_fixture {
 protected:
  ~Scalar_monitors() override {
    // The recorded terms write into the journal when deleted: delete them while it lives.
    model->kit().interactions().remove_all();
  }
  // An atom on the x axis with the given dynamics mass and velocity.
  QV::Atom& mass_point(double m, double x, double vx, double vy = 0, double vz = 0) {
    QV::Atom& a = atom("C", x, 0, 0);
    a.kit().set_mass_override(m);
    a.kit().set_velocity(vx, vy, vz);
    return a;
  }
  // Only an added term of the given energy contributes to the potential energy.
  void potential(double e) {
    // Clearing the force-field member leaves the recorded term as the only contribution.
    model->kit().interactions().set_member(nullptr);
    model->kit().interactions().add(new km_test::Recording_interaction(journal, "term", e));
  }
  void cube(double a) {
    QV::Model_kit& kit = model->kit();
    // A cube with right angles; the test stops if the box rejects the parameters.
    ASSERT_TRUE(kit.box().set_lattice_parameters(a, a, a, 90, 90, 90));
    // The boundary conditions use the box, which gives density and pressure a volume.
    kit.boundary_conditions().use_model_box();
  }
  // One sample of the monitor, as a run takes it.
  static double sample(QV::Collect_scalar& m) {
    m.set_period(1);
    m.execute();
    // NaN stands for a failed sample, so latest, which raises a flaw when no sample is stored, is
    // not called then.
    return m.sample_count() > 0 ? m.latest() : std::nan("");
  }
  // Records from the Recording_interaction terms; each evaluation adds "term energy".
  std::vector<std::string> journal;
};

TEST_F(Scalar_monitors, names_and_tables_of_the_monitors) {
  // The box is needed by the density and pressure monitors in the cases below.
  cube(10);
  struct Case {
    std::unique_ptr<QV::Collect_scalar> monitor;
    const char* class_name;
    const char* quantity;
    const char* table;
  };
  Case cases[] = {
      {std::make_unique<QV::Collect_energy>(*model, "S"), "Collect_energy", "Energy", "dyn_Energy.xls"},
      {std::make_unique<QV::Collect_intermolecular_energy>(*model, "S"), "Collect_intermolecular_energy",
       "Intermolecular energy", "dyn_Intermolecular_Pot.xls"},
      {std::make_unique<QV::Collect_kinetic_energy>(*model, "S"), "Collect_kinetic_energy", "Kinetic energy",
       "dyn_Kinetic_energy.xls"},
      {std::make_unique<QV::Collect_molecular_mass_center_temperature>(*model, "S"),
       "Collect_molecular_mass_center_temperature", "Molecular mass center temperature", "dyn_Temperature_CM.xls"},
      {std::make_unique<QV::Collect_potential>(*model, "S"), "Collect_potential", "Potential", "dyn_Potential.xls"},
      {std::make_unique<QV::Collect_pressure>(*model, "S"), "Collect_pressure", "Pressure", "dyn_Pressure.xls"},
      {std::make_unique<QV::Collect_temperature>(*model, "S"), "Collect_temperature", "Temperature",
       "dyn_Temperature.xls"},
      {std::make_unique<QV::Collect_density>(*model, "S"), "Collect_density", "Density", "dyn_Density.xls"},
  };
  for (Case& c : cases) {
    QV::Collect_scalar& m = *c.monitor;
    EXPECT_EQ(std::string(m.class_name().c_str()), c.class_name);
    EXPECT_EQ(std::string(m.quantity().c_str()), c.quantity);
    EXPECT_EQ(std::string(m.location().c_str()), "S");
    ASSERT_TRUE(m.has_table()) << c.class_name;
    const std::string table = path(std::string("Report/") + c.table);
    EXPECT_EQ(std::string(m.table().file_name()), table);
    // reset starts a run and writes the table's header.
    m.reset();
    EXPECT_EQ(read(table), QV::Collect_scalar_to_file::header()) << c.class_name;
    // The copy keeps the monitor's kind but takes the new location.
    std::unique_ptr<QV::Monitor> copy(m.create(*model, "anything", "Elsewhere"));
    EXPECT_EQ(std::string(copy->class_name().c_str()), c.class_name);
    EXPECT_EQ(std::string(copy->location().c_str()), "Elsewhere");
  }
}

TEST_F(Scalar_monitors, distance_between_the_first_two_atoms) {
  QV::Atom& a = atom("C", 1, 1, 1);
  // With a single atom there is no pair, so the constructor raises a flaw.
  EXPECT_EQ(flaw_description([&] { QV::Collect_distance(*model, "S"); }), "A distance monitor needs two atoms.");
  atom("O", 1, 4, 1);
  atom("O", 9, 9, 9);
  QV::Collect_distance d(*model, "S");
  EXPECT_FALSE(d.has_table());
  // The first two atoms, (1,1,1) and (1,4,1), are 3 apart; the third atom is ignored.
  EXPECT_DOUBLE_EQ(sample(d), 3);
  a.set_position(1, 4, 5);
  // Moving the first atom to (1,4,5) puts it 4 from (1,4,1).
  EXPECT_DOUBLE_EQ(sample(d), 4);
  model->clear();
  // The group now has no atoms: the sample fails and is reported, and the two stored samples
  // remain.
  d.execute();
  EXPECT_EQ(d.sample_count(), 2) << "a group that lost its atoms is not read";
  ASSERT_EQ(user->reports.size(), 1u);
}

TEST_F(Scalar_monitors, kinetic_and_total_energy) {
  // Two atoms of dynamics mass 12 at speed 1 and one of 20 at speed 0.5: 1/2 (12 + 12 + 5) = 14.5.
  mass_point(12, 0, 1);
  mass_point(12, 1, 0, -1);
  // Speed sqrt(0.3² + 0.4²) = 0.5, so this atom adds 1/2 · 20 · 0.25 = 2.5.
  mass_point(20, 2, 0, 0.3, 0.4);
  QV::Collect_kinetic_energy kinetic(*model, "S");
  EXPECT_DOUBLE_EQ(sample(kinetic), 14.5);
  potential(-7.25);
  QV::Collect_potential pot(*model, "S");
  EXPECT_DOUBLE_EQ(sample(pot), -7.25);
  EXPECT_DOUBLE_EQ(sample(pot), model->kit().interactions().energy());
  QV::Collect_energy energy(*model, "S");
  EXPECT_DOUBLE_EQ(sample(energy), -7.25 + 14.5);
  int evaluations = 0;
  for (const std::string& j : journal) evaluations += j == "term energy";
  // Two potential samples, the total-energy sample and the direct energy() call make four
  // evaluations.
  EXPECT_EQ(evaluations, 4) << "every potential sample evaluates";
}

TEST_F(Scalar_monitors, the_kinetic_energy_needs_no_model_but_the_energies_do) {
  QV::Atom& a = mass_point(10, 0, 2);
  QV::Atom& b = mass_point(10, 1, 0);
  QV::Molecule& molecule = this->molecule({&a, &b});
  QV::Collect_kinetic_energy kinetic(molecule, "S");
  // 1/2 · 10 · 2² = 20; the atom at rest adds nothing.
  EXPECT_DOUBLE_EQ(sample(kinetic), 20);
  QV::Collect_energy energy(molecule, "S");
  energy.reset();
  energy.set_period(1);
  energy.execute();
  // Both samples fail because the group is not a model, but only the first is reported in this
  // run.
  energy.execute();
  EXPECT_EQ(energy.sample_count(), 0);
  EXPECT_EQ(user->reports, std::vector<std::string>{"fatal:  in Monitor_frame::execute\nclass QV::Collect_energy"});
  EXPECT_EQ(read(path("Report/dyn_Energy.xls")), QV::Collect_scalar_to_file::header()) << "no line";
  QV::Collect_density density(*model, "S");
  // create also needs a model and raises a flaw for a molecule.
  EXPECT_EQ(flaw_description([&] { density.create(molecule, "Collect_density", "S"); }),
            "The monitored atoms are not a model.");
}

TEST_F(Scalar_monitors, intermolecular_energy_is_the_last_evaluations) {
  auto* member = new Stored_intermolecular(*model);
  // -3 + 1.5 - 0.25 = -1.75.
  member->set(-3, 1.5, -0.25);
  model->kit().interactions().set_member(member);
  // A term of energy 100 that must not show in the sample, since the monitor reads the stored
  // parts.
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "term", 100));
  QV::Collect_intermolecular_energy m(*model, "S");
  EXPECT_DOUBLE_EQ(sample(m), -1.75);
  EXPECT_DOUBLE_EQ(sample(m), member->intermolecular_energy());
  for (const std::string& j : journal) EXPECT_NE(j, "term energy") << "nothing is evaluated";
  model->kit().interactions().set_member(nullptr);
  // Without a force-field member the sample fails and is reported; the count stays at 2.
  sample(m);
  EXPECT_EQ(m.sample_count(), 2);
  EXPECT_EQ(user->reports.size(), 1u) << "no force-field interaction is reported";
}

TEST_F(Scalar_monitors, temperature_density_and_pressure_are_their_measures) {
  mass_point(10, 1, 1);
  mass_point(20, -1, -0.5, 2);
  mass_point(12, 0.5, 0, 0, -3);
  cube(6);
  // The recorded term gives the pressure a potential part of zero energy.
  potential(0);
  QV::Collect_temperature t(*model, "S");
  EXPECT_DOUBLE_EQ(sample(t), QV::Temperature(*model).value());
  EXPECT_GT(t.latest(), 0);
  QV::Collect_density d(*model, "S");
  EXPECT_DOUBLE_EQ(sample(d), QV::Density(*model).value());
  EXPECT_GT(d.latest(), 0);
  QV::Collect_pressure p(*model, "S");
  // kcal/mol/A3 in atm: the engine's kilocalorie (kcal_in_J, 4186 J) over Avogadro's number and
  // 1e-30 m3 gives 6.951e9 Pa, times 9.8692e-6 atm/Pa.
  const double atm_per_unit = QV::kcal_in_J / 6.02214076e23 / 1e-30 * 9.8692e-6;
  const double expected = QV::Pressure(*model).value() * atm_per_unit;
  EXPECT_GT(QV::Pressure(*model).value(), 0);
  // The tolerance is relative, 1e-5 of the expected value.
  EXPECT_NEAR(sample(p), expected, 1e-5 * expected);
}

TEST_F(Scalar_monitors, mass_centre_temperature_of_the_molecules) {
  // Molecule A: 10 + 10 moving +1 along x; molecule B: 20 moving -1. The whole is at rest:
  // (20 * 1 + 20 * 1 - 0) / ((3 * 2 - 3) R).
  QV::Atom& a1 = mass_point(10, 0, 1);
  QV::Atom& a2 = mass_point(10, 1, 1);
  QV::Atom& b1 = mass_point(20, 5, -1);
  QV::Molecule& a = molecule({&a1, &a2});
  molecule({&b1});
  const double r = QV::AKMA_System_of_Units::instance().gas_constant();
  QV::Collect_molecular_mass_center_temperature m(*model, "S");
  m.reset();
  // Used inside sample below, reset starts the run whose table is checked at the end.
  EXPECT_NEAR(sample(m), 40 / (3 * r), 1e-9);
  // One common velocity: no relative motion.
  for (QV::Atom* atom : {&a1, &a2, &b1}) atom->kit().set_velocity(0.5, -1, 2);
  EXPECT_NEAR(sample(m), 0, 1e-9);
  // Internal motion inside a molecule is not mass-centre motion.
  a1.kit().set_velocity(1.5, -1, 2);
  a2.kit().set_velocity(-0.5, -1, 2);
  // The two atoms of A still average (0.5, -1, 2), the velocity of B, so the mass centres do not
  // move relative to each other.
  EXPECT_NEAR(sample(m), 0, 1e-9);
  EXPECT_EQ(m.sample_count(), 3);

  // One molecule has no mass-centre temperature: the sample is not taken, nothing is reported.
  model->release_molecule(a);
  // Only B remains as a molecule.
  delete &a;
  QV::Collect_molecular_mass_center_temperature lone(*model, "S");
  lone.reset();
  sample(lone);
  sample(lone);
  EXPECT_EQ(lone.collections(), 2);
  // Both attempts are counted, but none is stored.
  EXPECT_EQ(lone.sample_count(), 0);
  EXPECT_TRUE(user->reports.empty());
  // The skipped samples add no line to the table.
  EXPECT_EQ(read(path("Report/dyn_Temperature_CM.xls")), QV::Collect_scalar_to_file::header());
}

}  // namespace
