/*
 * Tests the interactive geometry tool, which holds up to four points (atoms, mass centres or space
 * positions) and names and reports a distance, angle or dihedral from the valid ones. Setting a
 * value moves only atoms on the far side: the branch past the bond, or the molecule of the last
 * point when the points are not bonded. A set the topology forbids is refused with a report to the
 * user, and nothing moves. Other tests cover degenerate geometry, shifting points along the atom
 * list, mass centres weighed by real masses, and turning an atom pair into a distance restraint.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Molecule.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Measures/Angle.h"
#include "Measures/Dihedral_angle.h"
#include "Measures/Length.h"
#include "Measures/Measure_geometry_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "core/Model/Model_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using QV::Atom;
using QV::Measure_geometry_impl;
using QV::Point_3D_impl;
using QV::Text;

// Builds models through Model_fixture and drives one tool on them; a holds the atoms made by chain
// in order.
class Geometry_tool : public km_test::Model_fixture {
 protected:

  // A zig-zag chain A-B-C-D-E in one molecule and a lone molecule F beside it.
  void chain() {
    // F sits far from the chain, so no geometry step reaches it by accident.
    const double xyz[6][3] = {{0, 1, 0}, {0, 0, 0}, {1.5, 0, 0.2}, {1.5, 1, 0.5}, {3, 1, 0.3}, {10, 10, 10}};
    for (int i = 0; i < 6; ++i) a.push_back(&atom("C", xyz[i][0], xyz[i][1], xyz[i][2]));
    // Bonds A-B, B-C, C-D and D-E; chain tests depend on these bonds to decide which side moves.
    for (int i = 1; i < 5; ++i) bond(*a[i - 1], *a[i]);
    molecule({a[0], a[1], a[2], a[3], a[4]});
    molecule({a[5]});
  }
  // A snapshot of every chain atom's coordinates, in the order of a.
  std::vector<std::vector<double>> positions() {
    std::vector<std::vector<double>> out;
    for (Atom* x : a) out.push_back({x->x(), x->y(), x->z()});
    return out;
  }
  double distance(int i, int j) { return QV::Length(a[i]->position(), a[j]->position()).value(); }
  // Deactivates all four points, then fills them from index 0 with the given atoms; the tests rely
  // on set_atom_point making its point active again.
  void points(const std::vector<int>& atoms) {
    for (int i = 0; i < 4; ++i) tool.set_point_active(i, false);
    for (int i = 0; i < static_cast<int>(atoms.size()); ++i) tool.set_atom_point(i, atoms[i]);
  }
  // Every coordinate of the listed atoms is where it was.
  void unmoved(const std::vector<std::vector<double>>& before, const std::vector<int>& which) {
    const auto now = positions();
    for (int i : which)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[i][k], before[i][k], 1e-12) << "atom " << i;
  }

  // The lambda dereferences model each time it is called, so the tool reads whatever model the
  // fixture holds at that moment.
  Measure_geometry_impl tool{[this]() -> QV::Model& { return *model; }};
  std::vector<Atom*> a;
};

// A new tool points at atoms 0 and 1, so with one atom only one point is valid and no measure has
// a name.
TEST_F(Geometry_tool, a_new_tool_measures_atoms_0_and_1_and_out_of_range_points_are_invalid) {
  atom("C");
  EXPECT_EQ(tool.valid_point_count(), 1) << "atom 1 does not exist";
  EXPECT_EQ(tool.measure_name(), Text("No parameters"));
  atom("O", 1.23, 0, 0);
  EXPECT_EQ(tool.measure_name(), Text("Distance"));
  // Atom 7 does not exist, and -1 is never an atom index.
  tool.set_atom_point(1, 7);
  EXPECT_FALSE(tool.is_point_valid(1));
  tool.set_atom_point(1, -1);
  EXPECT_FALSE(tool.is_point_valid(1));
  tool.set_atom_point(1, 0);
  EXPECT_EQ(tool.valid_point_count(), 0) << "two points on one atom are both invalid";
}

// The report has the names, then a line each for the kinds of measure, their units, their values
// in those units, a blank line, and the second units with the values in them.
TEST_F(Geometry_tool, the_report_has_seven_lines_with_units) {
  atom("C");
  atom("O", 1.23, 0, 0);
  model->atom(0).kit().set_mot_type_name("C");
  model->atom(1).kit().set_mot_type_name("O");
  Text out;
  tool.report(out);
  // 1.23 Å is 1.23 / 0.529177 ≈ 2.32436 bohr; the parentheses hold the atoms' mot type names.
  EXPECT_STREQ(out.c_str(), "C-O    (C-O)\nlength  \n   A    \n1.23 \n\n bohr   \n2.32436 \n");
  // The length unit carries its value in metres: 1.23 Å is 1.23e-10 m.
  EXPECT_NEAR(tool.length_unit().value, 1.23e-10, 1e-22);
  atom("N", 1.23, 1, 0);
  // With a third point the report adds an angle: O to N is 1 Å (1.88973 bohr), and the angle at O
  // between C and N is π/2, shown as 1.5708 rad and 90 deg; N has no mot type name, so its place
  // in the parentheses is empty.
  tool.set_atom_point(2, 2);
  tool.report(out);
  EXPECT_STREQ(out.c_str(),
               "C-O-N    (C-O-)\nlength   angle  \n   A      rad   \n1 1.5708 \n\n bohr     deg   \n1.88973 90 \n");
}

// The description names the atoms by their element symbols, whatever names the atoms carry.
TEST_F(Geometry_tool, the_description_names_the_atoms_by_element) {
  atom("C").set_name("4");
  atom("O", 1.23, 0, 0).set_name("5");
  model->atom(0).kit().set_mot_type_name("CT");
  model->atom(1).kit().set_mot_type_name("O");
  Text out("before: ");
  tool.describe(out);
  // The description is appended to the text already there.
  EXPECT_STREQ(out.c_str(), "before: C-O   (CT-O)");
}

TEST_F(Geometry_tool, setting_distance_angle_and_dihedral_moves_only_the_far_side) {
  chain();
  const auto start = positions();
  // Distance B-C (bonded): the branch C-D-E moves, A and B stay.
  points({1, 2});
  // B-C is a bond, so the branch C-D-E moves and A, B and F stay.
  tool.set_measure_value(2.0);
  EXPECT_NEAR(distance(1, 2), 2.0, 1e-9);
  unmoved(start, {0, 1, 5});
  // Angle A-B-C in degrees, the branch of C moves.
  auto before = positions();
  points({0, 1, 2});
  tool.set_measure_value(100);
  // The value is set in degrees, while Angle measures in radians.
  EXPECT_NEAR(QV::Angle(a[0]->position(), a[1]->position(), a[2]->position()).value(), 100 * M_PI / 180, 1e-9);
  unmoved(before, {0, 1, 5});
  // Dihedral A-B-C-D.
  before = positions();
  points({0, 1, 2, 3});
  tool.set_measure_value(-75);
  EXPECT_NEAR(QV::Dihedral_angle(a[0]->position(), a[1]->position(), a[2]->position(), a[3]->position()).value(),
              -75 * M_PI / 180, 1e-9);
  // For a dihedral A-B-C-D only the branch past C turns, so C stays as well.
  unmoved(before, {0, 1, 2, 5});
  EXPECT_NEAR(tool.dihedral_unit().value, -75 * M_PI / 180, 1e-9);
}

TEST_F(Geometry_tool, unbonded_points_move_the_molecule_of_the_last_point) {
  chain();
  const auto before = positions();
  // A and F lie in different molecules with no bond between them, so F's molecule moves and the
  // chain stays.
  points({0, 5});
  tool.set_measure_value(5);
  EXPECT_NEAR(distance(0, 5), 5, 1e-9);
  unmoved(before, {0, 1, 2, 3, 4});
}

// A set that would carry the fixed side along (a bond in a ring, unbonded atoms of one
// molecule) is refused, naming the atoms by element and position, and nothing moves.
TEST_F(Geometry_tool, a_set_that_can_not_change_the_value_is_refused_and_moves_nothing) {
  chain();
  // The closing bond puts every chain bond in a ring, so moving the far side would carry the fixed
  // side with it.
  bond(*a[4], *a[0]);  // A-B-C-D-E closes into a ring
  struct Case {
    std::vector<int> atoms;
    double value;
    std::string report;
  };
  // Messages number atoms from 1: indices 1 and 2 appear as C 2 and C 3.
  const Case cases[] = {
      {{1, 2}, 2.0, "error: Can not set the distance: the bond C 2 - C 3 lies in a ring.\nNothing was moved."},
      {{0, 1, 2, 3}, 120, "error: Can not set the dihedral angle: the bond C 2 - C 3 lies in a ring.\nNothing was moved."},
      {{1, 3}, 4.5,
       "error: Can not set the distance: C 2 and C 4 are in one molecule with no bond between C 2 and C 4.\nNothing was "
       "moved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const auto before = positions();
    // Cleared for each case, so every case must give exactly one report.
    user->reports.clear();
    points(c.atoms);
    tool.set_measure_value(c.value);
    unmoved(before, {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(user->reports, std::vector<std::string>{c.report});
  }
}

TEST_F(Geometry_tool, coincident_points_use_the_last_nonzero_direction_and_never_nan) {
  atom("C", 1, 1, 1);
  atom("C", 1, 1, 1);
  // The two atoms coincide, so there is no direction between them; the tool moves atom 1 along (1,
  // 0, 0), taking x from 1 to 3.
  tool.change_measure(2);  // along (1, 0, 0)
  EXPECT_NEAR(model->atom(1).x(), 3, 1e-12);
  tool.change_measure(-2);  // the direction becomes (-1, 0, 0); the atoms coincide again
  EXPECT_NEAR(model->atom(1).x(), 1, 1e-12);
  tool.change_measure(0);  // no change, and the direction is kept
  // The direction kept from the -2 step is (-1, 0, 0), so a step of 1 takes x from 1 to 0.
  tool.change_measure(1);
  EXPECT_NEAR(model->atom(1).x(), 0, 1e-12);
  for (double c : {model->atom(1).x(), model->atom(1).y(), model->atom(1).z()}) EXPECT_TRUE(std::isfinite(c));
}

TEST_F(Geometry_tool, collinear_points_open_about_a_perpendicular_axis) {
  atom("C", 0, 0, 0);
  atom("C", 1, 0, 0);
  atom("C", 2, 0, 0);
  tool.set_atom_point(2, 2);
  // The three atoms lie on one line, so the angle at atom 1 is π; it opens to 90° about an axis at
  // right angles to that line.
  tool.set_measure_value(90);
  const Atom& c = model->atom(2);
  for (double x : {c.x(), c.y(), c.z()}) EXPECT_TRUE(std::isfinite(x));
  EXPECT_NEAR(QV::Angle(model->atom(0).position(), model->atom(1).position(), c.position()).value(), M_PI / 2, 1e-9);
  // The turn keeps the bond from atom 1 to atom 2 at its length of 1.
  EXPECT_NEAR(QV::Length(model->atom(1).position(), c.position()).value(), 1, 1e-12);
}

TEST_F(Geometry_tool, one_valid_point_changes_nothing_or_fails_by_unit) {
  atom("C");
  EXPECT_EQ(tool.valid_point_count(), 1);
  // With one valid point there is no measure to change, so the atom stays.
  tool.change_measure(1);
  EXPECT_EQ(model->atom(0).x(), 0);
  QV::Length_unit step;
  // A step given in a length unit fails with a Flaw instead, whether the point is active or not.
  EXPECT_EQ(km_test::flaw_description([&] { tool.change_measure_by(step); }), "Active points are out of range.");
  tool.set_point_active(0, false);
  EXPECT_EQ(km_test::flaw_description([&] { tool.change_measure_by(step); }), "Active points are out of range.");
  // Measuring with too few points fails with its own wording.
  EXPECT_EQ(km_test::flaw_description([&] { tool.measure(); }), "Active points out of range.");
}

TEST_F(Geometry_tool, shifting_keeps_four_points_within_the_atoms) {
  chain();
  // Shifting back from the start leaves point 0 on index 0 but invalid.
  tool.shift_back();
  EXPECT_EQ(tool.point_number(0), 0);
  EXPECT_FALSE(tool.is_point_valid(0));
  // Eight shifts forward reach the last atom, index 5, and the last two points both stop there.
  for (int i = 0; i < 8; ++i) tool.shift_forward();
  EXPECT_EQ(tool.point_number(3), 5);
  EXPECT_EQ(tool.point_number(2), 5);
  EXPECT_TRUE(tool.invariant());
  EXPECT_EQ(Measure_geometry_impl::point_type_name(1), Text("Mass center"));
  // There is no point type at index 3, so asking for its name fails.
  EXPECT_EQ(km_test::flaw_description([] { Measure_geometry_impl::point_type_name(3); }), "Out of range.");
}

TEST_F(Geometry_tool, mass_centre_and_space_points) {
  chain();
  // Point 0 is the mass centre of molecule 1, which holds only F at (10, 10, 10).
  tool.set_mass_center_point(0, 1);  // molecule F
  tool.set_space_point(1, Point_3D_impl(10, 10, 13));
  Text out;
  tool.report(out);
  EXPECT_EQ(std::string(out.c_str()).substr(0, 12), "mc-sp    (x-");
  // The space point lies 3 Å above F, so the length is 3e-10 m.
  EXPECT_NEAR(tool.length_unit().value, 3e-10, 1e-20);
  // Moving the mass-centre point moves F with it.
  tool.move_point(0, Point_3D_impl(10, 10, 11));
  EXPECT_NEAR(a[5]->z(), 11, 1e-12);
  // The space point is last: nothing moves, and the user hears why.
  user->reports.clear();
  tool.set_measure_value(1);
  EXPECT_NEAR(a[5]->z(), 11, 1e-12);
  ASSERT_EQ(user->reports.size(), 1u);
  EXPECT_EQ(user->reports[0],
            "error: Can not set the distance: the last point is a space position, which moves no atom. Make the last "
            "point an atom or a mass center.\nNothing was moved.");
}

// Where a molecule's centre lies is a matter of its real masses; the raised masses dynamics uses
// for light atoms would pull a water's centre 0.29 Å towards its hydrogens.
TEST_F(Geometry_tool, mass_centres_weigh_atoms_by_their_real_masses) {
  // One water: O at the origin, one H 0.9572 Å along x, the other placed off the x axis.
  const double water[3][3] = {{0, 0, 0}, {0.9572, 0, 0}, {-0.239988, 0.926627, 0}};
  const char* elements[3] = {"O", "H", "H"};
  // The second water is the first moved by this offset, so both have the same shape.
  const double shifts[2][3] = {{0, 0, 0}, {3.1, -1.7, 2.2}};
  for (const auto& shift : shifts) {
    std::vector<Atom*> molecule_atoms;
    for (int i = 0; i < 3; ++i)
      molecule_atoms.push_back(
          &atom(elements[i], water[i][0] + shift[0], water[i][1] + shift[1], water[i][2] + shift[2]));
    molecule(molecule_atoms);
  }
  // Standard atomic weights, written out apart from the element table.
  const double mo = 15.9994, mh = 1.00794;
  // The centre of the water whose O has index first, weighed by the written weights and not by the
  // tool's masses.
  auto centre = [&](int first) {
    std::vector<double> c(3, 0);
    for (int k = 0; k < 3; ++k) {
      const QV::Atom& o = model->atom(first);
      const QV::Atom& h1 = model->atom(first + 1);
      const QV::Atom& h2 = model->atom(first + 2);
      const double po[3] = {o.x(), o.y(), o.z()}, p1[3] = {h1.x(), h1.y(), h1.z()}, p2[3] = {h2.x(), h2.y(), h2.z()};
      c[k] = (mo * po[k] + mh * (p1[k] + p2[k])) / (mo + 2 * mh);
    }
    return c;
  };
  // Only points 2 and 3 are active: the mass centres of molecules 0 and 1.
  for (int i = 0; i < 4; ++i) tool.set_point_active(i, false);
  tool.set_mass_center_point(2, 0);
  tool.set_mass_center_point(3, 1);
  Text out;
  tool.report(out);
  Point_3D_impl shown(0, 0, 0);
  tool.point_position(2, shown);
  const std::vector<double> c0 = centre(0);
  EXPECT_NEAR(shown.x(), c0[0], 2e-5);
  EXPECT_NEAR(shown.y(), c0[1], 2e-5);

  // Sets the distance between the two centres to 10; the check measures it between real-mass
  // centres.
  tool.set_measure_value(10);
  const std::vector<double> c1 = centre(0), c2 = centre(3);
  EXPECT_NEAR(std::hypot(c2[0] - c1[0], c2[1] - c1[1], c2[2] - c1[2]), 10, 1e-4);
  // Placing a centre puts the real centre there.
  tool.move_point(3, Point_3D_impl(20, 21, 22));
  const std::vector<double> placed = centre(3);
  EXPECT_NEAR(placed[0], 20, 1e-4);
  EXPECT_NEAR(placed[1], 21, 1e-4);
  EXPECT_NEAR(placed[2], 22, 1e-4);
}

TEST_F(Geometry_tool, a_pair_of_atoms_becomes_a_named_restraint_in_the_composite) {
  chain();
  // B and E are both atoms, so the two points form an atom pair.
  points({1, 4});
  ASSERT_TRUE(tool.is_atom_pair());
  QV::Composite_interaction& composite = model->kit().interactions();
  Text before;
  composite.report(before, 0);
  tool.restrain(2.5, 100);
  Text after;
  composite.report(after, 0);
  // The builder on main keeps no restraint name; the composite shows the new term by its kind.
  EXPECT_EQ(std::string(before.c_str()).find("Distance restraint"), std::string::npos) << before.c_str();
  EXPECT_NE(std::string(after.c_str()).find("Distance restraint"), std::string::npos) << after.c_str();
  // The selection stays the user's: a Delete after Restrain must not take the two atoms.
  EXPECT_FALSE(a[1]->kit().is_selected());
  EXPECT_FALSE(a[4]->kit().is_selected());
}

}  // namespace
