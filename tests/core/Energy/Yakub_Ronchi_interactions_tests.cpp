#include "Energy/Yakub_Ronchi_interactions.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Util/Text.h"
#include "core/Energy/Interaction_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using km_test::Test_atom;

namespace {

const char* const cut_terms =
    "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
    "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t2\n"
    "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\n";

class Yakub_Ronchi_terms : public km_test::Interaction_fixture {
 protected:
  void SetUp() override {
    Interaction_fixture::SetUp();
    definition("Y", std::string(cut_terms) + "Rough_hydrophobic\t6\t0\t0\t0\nI\t0.05\t0.6\n");
    definition("Y12", std::string(cut_terms) + "Rough_hydrophobic\t12\t0\t0\t0\n");
  }
  static QV::Force_field& field_of(QV::Model& m) { return m.kit().replica().force_field(); }
  static void periodic(QV::Model& m, double a, double b, double c) {
    m.kit().boundary_conditions().use_model_box();
    // ASSERT inside a void helper only leaves the helper, so the calling test keeps running after
    // a failed set_lengths.
    ASSERT_TRUE(m.kit().boundary_conditions().box().set_lengths(a, b, c));
  }
  static const QV::Vector_3D_impl& total(QV::Atom_kit& k) { return k.force(); }
  // Methylacetamide, a water and three loose charged atoms with induction quantities, some of
  // them across the faces of the cell from each other.
  void build_mixture(QV::Model& m) {
    build(m, methylacetamide(5), methylacetamide_bonds());
    build(m, stretched_water(), {{0, 1}, {0, 2}});
    build(m, {{"C", CT, 0.4, -4.1, 0.5, 0.3}, {"O", O, -0.5, 8.2, 3.1, -1.0}, {"N", N, 0.3, 1.0, -4.6, 4.8}}, {});
    // The induction quantities cycle through 0.2 to 0.5 by index, so pairs get differing products.
    for (int i = 0; i < m.atom_count(); ++i) m.atom(i).kit().set_induction_quantity(0.2 + 0.05 * (i % 7));
    // Molecules are detected after every build so the intermolecular sums see the final bonding.
    m.detect_molecules();
  }
};

// Vacuum, a cube and a rectangular cell: forces against central differences of the energy, and
// the virial against its definition from the pair forces.
TEST_F(Yakub_Ronchi_terms, forces_are_the_negative_gradient_of_the_energy_in_vacuum_and_periodic_cells) {
  struct Case {
    const char* what;
    double a, b, c;
  };
  // The last case repeats the rectangular cell but turns the model, so the cell path is also
  // checked with rotated coordinates.
  for (const Case& k : {Case{"vacuum", 0, 0, 0}, Case{"cube", 13, 13, 13}, Case{"rectangular", 14, 12.5, 11},
                        Case{"rectangular, turned with its atoms", 14, 12.5, 11}}) {
    std::unique_ptr<QV::Model> m = new_model("Y");
    build_mixture(*m);
    if (k.a > 0) periodic(*m, k.a, k.b, k.c);
    if (std::string(k.what).find("turned") != std::string::npos) turn(*m, true);
    QV::Yakub_Ronchi_interactions y(*m);
    // The expected forces are computed before compute() fills the kit forces.
    const std::vector<double> expected = numeric_forces(*m, [&] { return y.energy(); });
    y.energy();
    EXPECT_LT(y.induction_energy(), 0.0) << k.what;
    EXPECT_NE(y.intermolecular_electrostatic_energy(), 0.0) << k.what;
    y.compute();
    EXPECT_LT(relative_error(kit_forces(*m, total), expected), 1e-6) << k.what;
    std::vector<double> partial = kit_forces(*m, [](QV::Atom_kit& a) -> const QV::Vector_3D_impl& {
      return a.multiple_time_step_force();
    });
    // compute() must also write a nonzero multiple-time-step force, not only the total force.
    EXPECT_GT(*std::max_element(partial.begin(), partial.end()), 0.0) << k.what;
  }
}

TEST_F(Yakub_Ronchi_terms, the_damped_coulomb_vanishes_at_the_cut_off_and_other_terms_are_cut_sharply) {
  const double q1 = 0.5, q2 = -0.7;
  struct Case {
    double r, electrostatic;
    bool van_der_Waals;
  };
  // This is the Coulomb prefactor with dielectric 2.
  const double k = 332.0636 * q1 * q2 / 2;
  // At r = 3, x = 3/6 = 0.5 gives 1 - 0.75 + 0.0625. At exactly 6 the damped Coulomb is 0 but Van
  // der Waals and induction still count, and just past 6 all three vanish.
  for (const Case& c : {Case{3.0, k * (1 - 0.75 + 0.0625) / 3.0, true}, Case{6.0, 0.0, true},
                        Case{6.0 + 1e-9, 0.0, false}, Case{7.0, 0.0, false}}) {
    std::unique_ptr<QV::Model> m = new_model("Y");
    build(*m, {{"C", CT, q1, 0, 0, 0}, {"O", O, q2, 0, 0, c.r}}, {});
    m->atom(1).kit().set_induction_quantity(0.3);
    QV::Yakub_Ronchi_interactions y(*m);
    y.energy();
    EXPECT_NEAR(y.electrostatic_energy(), c.electrostatic, 1e-12) << c.r;
    const QV::Van_der_Waals_pair& p = field_of(*m).pair_table[CT][O];
    const double r6 = std::pow(c.r, 6);
    EXPECT_NEAR(y.van_der_Waals_energy(), c.van_der_Waals ? p.a / (r6 * r6) - p.b / r6 : 0.0, 1e-15) << c.r;
    // In the expected induction energy -alpha × 0.09 / r^6, 0.09 is 0.3 squared, and 0.3 is the
    // induction quantity set on atom 1.
    const double alpha = std::pow(field_of(*m).type_van_der_Waals[CT].r_star, 3) * 0.05;
    EXPECT_NEAR(y.induction_energy(), c.van_der_Waals ? -alpha * 0.09 / r6 : 0.0, 1e-15) << c.r;
    y.compute();
    // The damped Coulomb also has zero slope at R_el, so only Van der Waals and induction push.
    if (c.r == 6.0) {  // at R_el: the Van der Waals and induction force alone
      // g is -(dE/dr)/r for the 12-6 and induction terms, so atom 0's force along z is -g × r.
      const double g = 6 / std::pow(c.r, 8) * (2 * p.a / r6 - p.b) - 6 / std::pow(c.r, 8) * alpha * 0.09;
      EXPECT_NEAR(m->atom(0).kit().force().z(), -g * c.r, 1e-12);
    }
  }
}

TEST_F(Yakub_Ronchi_terms, periodic_cells_use_the_nearest_image_on_each_axis_and_half_the_smallest_extent) {
  const double q1 = 0.5, q2 = -0.7;
  struct Case {
    const char* what;
    double a, b, c;
    double x2, y2, z2;
    double distance;    // of the nearest image; 0 when the pair is beyond the cut-off
    double cut_off;
  };
  // Distances follow the nearest image on each axis, for example 19 in a 20 cube becomes 1 and 27
  // along a 30 axis becomes 3. The cut-off is the smaller of 12 and half the smallest edge, so it
  // is 10 for both 20-sided cells and 12 for the 60 cube. The beyond-half-edge case has image (0,
  // -9.5, 3.3) at a distance of about 10.06, past 10.
  const Case cases[] = {
      {"cube 20, 19 along x", 20, 20, 20, 19, 0, 0, 1, 10},
      {"cube 20, 9.5 along z", 20, 20, 20, 0, 0, 9.5, 9.5, 10},
      {"cube 20, 10.5 along y", 20, 20, 20, 0, 10.5, 0, 9.5, 10},
      {"cube 20, beyond half the edge", 20, 20, 20, 0, 10.5, 3.3, 0, 10},
      {"long x, 19 along x", 40, 20, 30, 19, 0, 0, 0, 10},
      {"long x, 17 along y", 40, 20, 30, 0, 17, 0, 3, 10},
      {"long x, 27 along z", 40, 20, 30, 0, 0, 27, 3, 10},
      {"large cube", 60, 60, 60, 19, 0, 0, 0, 12},
      {"large cube, 11 along x", 60, 60, 60, 11, 0, 0, 11, 12},
  };
  for (const Case& k : cases) {
    std::unique_ptr<QV::Model> m = new_model("Y12");
    build(*m, {{"C", CT, q1, 0, 0, 0}, {"O", O, q2, k.x2, k.y2, k.z2}}, {});
    periodic(*m, k.a, k.b, k.c);
    QV::Yakub_Ronchi_interactions y(*m);
    y.energy();
    const double x = k.distance / k.cut_off;
    // The expectation is the same damped form, with x taken against the cell-limited cut-off.
    const double expected = k.distance > 0 ? 332.0636 * q1 * q2 * (1 - 1.5 * x + 0.5 * x * x * x) / (2 * k.distance) : 0;
    EXPECT_NEAR(y.electrostatic_energy(), expected, 1e-12) << k.what;
  }
  // Without a cell, the cut-off holds however large.
  std::unique_ptr<QV::Model> m = new_model("Y12");
  build(*m, {{"C", CT, q1, 0, 0, 0}, {"O", O, q2, 11.9, 0, 0}}, {});
  QV::Yakub_Ronchi_interactions y(*m);
  y.energy();
  // With no cell, 11.9 stays inside the full cut-off of 12.
  EXPECT_LT(y.electrostatic_energy(), 0.0);
}

TEST_F(Yakub_Ronchi_terms, pairs_of_two_molecules_count_as_intermolecular_and_bonded_neighbours_are_left_out) {
  std::unique_ptr<QV::Model> m = new_model("Y");
  // Each build adds a bonded pair, giving two molecules three angstroms apart.
  build(*m, {{"C", CT, 0.3, 0, 0, 0}, {"C", CT, -0.3, 1.5, 0, 0}}, {{0, 1}});
  build(*m, {{"O", O, 0.4, 0, 3, 0}, {"N", N, -0.4, 1.5, 3, 0}}, {{0, 1}});
  for (int i = 0; i < 4; ++i) m->atom(i).kit().set_induction_quantity(0.3);
  m->detect_molecules();
  QV::Yakub_Ronchi_interactions y(*m);
  y.energy();
  // The four cross pairs are all there is: the bonded pairs are excluded.
  EXPECT_NEAR(y.intermolecular_van_der_Waals_energy(), y.van_der_Waals_energy(), 1e-15);
  EXPECT_NEAR(y.intermolecular_electrostatic_energy(), y.electrostatic_energy(), 1e-15);
  EXPECT_NEAR(y.intermolecular_induction_energy(), y.induction_energy(), 1e-15);
  EXPECT_LT(y.induction_energy(), 0.0);
  EXPECT_NE(y.electrostatic_energy(), 0.0);
  std::unique_ptr<QV::Interaction> clone(y.clone());
  // Unlike the rough variant, this clone keeps its type, though it also reports the name
  // "Conventional".
  EXPECT_NE(dynamic_cast<QV::Yakub_Ronchi_interactions*>(clone.get()), nullptr);
  EXPECT_STREQ(clone->name().c_str(), "Conventional");
}

TEST_F(Yakub_Ronchi_terms, a_cell_that_is_not_rectangular_is_used_by_its_extents_with_one_warning) {
  std::unique_ptr<QV::Model> m = new_model("Y12");
  build(*m, {{"C", CT, 0.5, 0, 0, 0}, {"O", O, -0.7, 0, 0, 19}}, {});
  m->kit().boundary_conditions().use_model_box();
  // A 70° angle makes the cell non-rectangular, and z_extent is read from the box now in use.
  ASSERT_TRUE(m->kit().boundary_conditions().box().set_lattice_parameters(20, 20, 20, 90, 90, 70));
  const double z = m->kit().boundary_conditions().current_box().z_extent();
  QV::Yakub_Ronchi_interactions y(*m);
  y.energy();
  // energy() runs twice, yet the warning must be reported exactly once.
  y.energy();
  EXPECT_EQ(std::count_if(user.reports.begin(), user.reports.end(),
                          [](const std::string& r) {
                            return r.rfind("warning: The periodic cell is not rectangular", 0) == 0;
                          }),
            1);
  // The nearest image along z is |19 - z| when the z extent is below 20, and 1 otherwise.
  const double d = 20 - z > 0 ? std::fabs(19 - z) : 1;
  // The cut-off is half the smaller of 20·sin 70° (about 18.79) and the z extent.
  const double x = d / (0.5 * std::min(20 * std::sin(70 * 3.14159265358979 / 180), z));
  // The closed form is checked only when the image lies inside the cut-off.
  if (x < 1) {
    EXPECT_NEAR(y.electrostatic_energy(), 332.0636 * 0.5 * -0.7 * (1 - 1.5 * x + 0.5 * x * x * x) / (2 * d), 1e-9);
  }
}

}  // namespace
