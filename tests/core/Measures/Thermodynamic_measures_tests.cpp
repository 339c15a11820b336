#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Energy/Commonplace_interactions.h"
#include "Energy/Pressure.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Density.h"
#include "Measures/RMS_gradient.h"
#include "Measures/Temperature.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "core/Model/Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class Thermodynamic_measures : public km_test::Model_fixture {
 protected:
  // The recorded terms write into the journal when deleted: delete them while it lives.
  ~Thermodynamic_measures() override { model->kit().interactions().remove_all(); }
  // An atom whose dynamics mass is m (an override; hydrogen's own mass is below the floor).
  QV::Atom& mass_point(double m, double x, double vx, double vy = 0, double vz = 0) {
    QV::Atom& a = atom("C", x, 0, 0);
    a.kit().set_mass_override(m);
    a.kit().set_velocity(vx, vy, vz);
    return a;
  }
  // A periodic cube of side a around the model.
  void cube(double a) {
    QV::Model_kit& kit = model->kit();
    ASSERT_TRUE(kit.box().set_lattice_parameters(a, a, a, 90, 90, 90));
    kit.boundary_conditions().use_model_box();
    ASSERT_TRUE(kit.boundary_conditions().is_periodic());
  }
  // A term of the model's composite that reports the given virial.
  void virial(double w) {
    auto* term = new km_test::Recording_interaction(journal, "virial");
    term->set_results(0, w, 0, 0, 0);
    model->kit().interactions().add(term);
  }
  std::vector<std::string> journal;
};

TEST_F(Thermodynamic_measures, two_opposed_masses_give_the_kinetic_temperature) {
  // S = sum m v^2 = 10*1 + 10*1 = 20 kcal/mol (AKMA: amu, angstrom, AKMA time), the mass centre
  // is at rest, so nothing is removed; 3n - 3 = 3 degrees of freedom; R = 0.001987191:
  // T = 20 / (3 * 0.001987191) = 20 / 0.005961573 = 3354.8192733696287 K.
  mass_point(10, 1, 1);
  mass_point(10, -1, -1);
  EXPECT_NEAR(QV::Temperature(*model).value(), 3354.8192733696287, 1e-9);
}

TEST_F(Thermodynamic_measures, motion_of_the_mass_centre_is_not_heat) {
  // At rest, in rigid translation, or a lone atom (no internal degree of freedom): all 0.
  QV::Atom& a = mass_point(12, 0, 0);
  EXPECT_EQ(QV::Temperature(*model).value(), 0);
  a.kit().set_velocity(3, -2, 1);
  EXPECT_EQ(QV::Temperature(*model).value(), 0) << "one atom";
  mass_point(30, 2, 3, -2, 1);
  mass_point(7.5, -1, 3, -2, 1);
  EXPECT_NEAR(QV::Temperature(*model).value(), 0, 1e-9);
}

TEST_F(Thermodynamic_measures, the_mass_centre_velocity_is_removed_with_unequal_masses) {
  // 12 moving +1 and 36 moving -1: centre velocity (12 - 36) / 48 = -0.5;
  // S = 12 + 36 - 48 * 0.25 = 36; T = 36 / (3 * R).
  mass_point(12, 0, 1);
  mass_point(36, 1, -1);
  EXPECT_NEAR(QV::Temperature(*model).value(), 36 / (3 * 0.001987191), 1e-9);
}

TEST_F(Thermodynamic_measures, rms_gradient_is_the_mean_over_components) {
  EXPECT_EQ(QV::RMS_gradient(*model).value(), 0) << "no atoms";
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("O", 1, 0, 0);
  EXPECT_EQ(QV::RMS_gradient(*model).value(), 0) << "no force";
  a.kit().force().set_x(3);
  a.kit().force().set_y(4);
  b.kit().force().set_z(-12);
  // (9 + 16 + 144) / 6 = 169 / 6.
  EXPECT_NEAR(QV::RMS_gradient(*model).value(), std::sqrt(169.0 / 6), 1e-12);
}

TEST_F(Thermodynamic_measures, density_uses_plain_masses_in_the_box) {
  QV::Atom& h = atom("H");
  atom("O", 1, 0, 0);
  h.kit().set_velocity(1, 0, 0);
  EXPECT_EQ(QV::Density(*model).value(), 0) << "vacuum";
  cube(10);
  // Plain masses: hydrogen counts with its own mass, not the dynamics floor of 10.
  const double mass = QV::Element("H").mass() + QV::Element("O").mass();
  EXPECT_NEAR(QV::Density(*model).value(), mass * 1.6605402 / 1000, 1e-12);
}

TEST_F(Thermodynamic_measures, pressure_adds_virial_and_twice_the_kinetic_energy_over_three_volumes) {
  mass_point(10, 1, 1);
  mass_point(20, -1, 0, 2);
  virial(30);
  QV::Pressure pressure(*model);
  EXPECT_EQ(pressure.value(), 0) << "vacuum, whatever the atoms and the virial";
  EXPECT_EQ(pressure.tail_correction(), 0) << "a new pressure has no tail constant";
  cube(5);
  // S = 10 * 1 + 20 * 4 = 90, K = 45; (30 + 90) / (3 * 125) = 0.32.
  EXPECT_NEAR(pressure.value(), 0.32, 1e-12);
}

TEST_F(Thermodynamic_measures, the_tail_correction_scales_with_the_cube_of_the_radius) {
  QV::Pressure pressure(*model);
  model->kit().interactions().set_member(nullptr);
  EXPECT_EQ(km_test::flaw_description([&] { pressure.set_tail_correction(1); }),
            "The model has no force-field interaction.");
  auto* member = new QV::Commonplace_interactions(*model);
  member->use_cut_off_length = false;
  member->length = 10;
  model->kit().interactions().set_member(member);
  pressure.set_tail_correction(-0.5);  // C = -0.5 * 1000
  EXPECT_DOUBLE_EQ(pressure.tail_correction(), -0.5);
  member->length = 20;  // C / 8000
  EXPECT_DOUBLE_EQ(pressure.tail_correction(), -500.0 / 8000);
  // The correction is added to the periodic pressure: nothing else here (no atoms, no virial).
  cube(2);
  EXPECT_DOUBLE_EQ(pressure.value(), -500.0 / 8000);
}

}  // namespace
