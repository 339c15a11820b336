/*
 * Tests Box_impl, a cell given by an origin and three lattice vectors. The default is a cube with
 * edge 40. Lattice parameters put a along x and b in the x-y plane. Input that forms no finite
 * cell is refused, the user is told, and the box and its listeners are left alone. fit places the
 * box around a group of atoms. The fixture counts listener runs in changes, and its user reports
 * and log come from the Engine_prototypes base.
 */
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Atom_group.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Box_impl.h"
#include "support/Engine_prototypes.h"
#include "support/Listed_atoms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using QV::Atom;
using QV::Box_impl;
using QV::Point_3D_impl;
using QV::Vector_3D_impl;

namespace {

// Used to feed invalid numbers into lattice parameters, scale factors and vectors.
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Compares each component within the tolerance; a tolerance of 0 demands exact equality, which the
// refusal tests use to show the box did not move.
void expect_vector(const QV::Vector_3D& v, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x(), x, tolerance);
  EXPECT_NEAR(v.y(), y, tolerance);
  EXPECT_NEAR(v.z(), z, tolerance);
}

void expect_point(const QV::Point_3D& p, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(p.x(), x, tolerance);
  EXPECT_NEAR(p.y(), y, tolerance);
  EXPECT_NEAR(p.z(), z, tolerance);
}

}  // namespace

class Boxes : public km_test::Engine_prototypes {
 protected:
  // The Run_counter adds one to changes every time the box runs its change listeners, so tests
  // count notifications by reading changes.
  Boxes() { box.change_listeners().adopt(new km_test::Run_counter(changes)); }

  // Clones the Atom prototype and keeps ownership in owned; group holds only a raw pointer, so
  // clearing group.atoms leaves the atoms alive.
  Atom& add(double x, double y, double z) {
    owned.emplace_back(QV::prototype<Atom>().clone());
    owned.back()->set_position(x, y, z);
    group.atoms.push_back(owned.back().get());
    return *owned.back();
  }

  Box_impl box;
  int changes = 0;
  // Declared before group, so group is destroyed first and never outlives the atoms it points to.
  std::vector<std::unique_ptr<Atom>> owned;
  km_test::Listed_atoms group;
};

TEST_F(Boxes, a_new_box_is_the_default_cube) {
  expect_point(box.origin(), 0, 0, 0);
  expect_vector(box.a(), 40, 0, 0);
  expect_vector(box.b(), 0, 40, 0);
  expect_vector(box.c(), 0, 0, 40);
  // 40 × 40 × 40 = 64000.
  EXPECT_DOUBLE_EQ(box.volume(), 64000);
  EXPECT_DOUBLE_EQ(box.a_length(), 40);
  EXPECT_DOUBLE_EQ(box.b_length(), 40);
  EXPECT_DOUBLE_EQ(box.c_length(), 40);
  EXPECT_DOUBLE_EQ(box.alpha(), 90);
  EXPECT_DOUBLE_EQ(box.beta(), 90);
  EXPECT_DOUBLE_EQ(box.gamma(), 90);
  EXPECT_DOUBLE_EQ(box.x_extent(), 40);
  EXPECT_DOUBLE_EQ(box.y_extent(), 40);
  EXPECT_DOUBLE_EQ(box.z_extent(), 40);
  EXPECT_TRUE(box.is_rectangular());
  EXPECT_TRUE(box.is_default());
  EXPECT_TRUE(box.invariant());
}

TEST_F(Boxes, scaling_a_vector_runs_the_listeners) {
  // 40 × 1.5 = 60, giving a volume of 60 × 40 × 40 = 96000; each scale call runs the listeners
  // once.
  box.scale_a(1.5);
  EXPECT_EQ(changes, 1);
  expect_vector(box.a(), 60, 0, 0);
  EXPECT_FALSE(box.is_default());
  EXPECT_TRUE(box.is_rectangular());
  EXPECT_DOUBLE_EQ(box.volume(), 96000);
  box.scale_b(0.5);
  box.scale_c(2);
  EXPECT_EQ(changes, 3);
  expect_vector(box.b(), 0, 20, 0);
  expect_vector(box.c(), 0, 0, 80);
}

TEST_F(Boxes, hexagonal_lattice_parameters) {
  box.set_origin(Point_3D_impl(1, 2, 3));
  // Moving the origin runs no listener.
  EXPECT_EQ(changes, 0);
  box.set_lattice_parameters(10, 10, 10, 90, 90, 120);
  EXPECT_EQ(changes, 1);
  expect_vector(box.a(), 10, 0, 0);
  // With gamma = 120, b = 10·(cos 120, sin 120, 0) = (-5, 8.660…, 0). The y extent is b's y, and
  // the volume is 10 × 8.660… × 10.
  expect_vector(box.b(), -5, 8.660254037844387, 0);
  expect_vector(box.c(), 0, 0, 10);
  expect_point(box.origin(), 1, 2, 3);
  EXPECT_NEAR(box.gamma(), 120, 1e-12);
  EXPECT_NEAR(box.alpha(), 90, 1e-12);
  EXPECT_NEAR(box.beta(), 90, 1e-12);
  EXPECT_NEAR(box.x_extent(), 10, 1e-12);
  EXPECT_NEAR(box.y_extent(), 8.660254037844387, 1e-12);
  EXPECT_NEAR(box.z_extent(), 10, 1e-12);
  EXPECT_NEAR(box.volume(), 866.0254037844387, 1e-9);
  EXPECT_FALSE(box.is_rectangular());
  EXPECT_FALSE(box.is_default());
}

// Rectangular means that the cell wraps along x, y and z, each by its own edge: right angles are
// not enough, the vectors must lie along the axes (either way along them).
TEST_F(Boxes, a_cell_is_rectangular_only_when_its_vectors_lie_along_x_y_and_z) {
  // A 30 degree turn in radians, used to rotate a and b about z.
  const double turn = 30 * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
  struct Cell {
    const char* name;
    Vector_3D_impl a, b, c;
    bool rectangular;
  };
  // Only the first two cells wrap along the axes. Right angles turned about z, axes exchanged, a
  // tilt of about one part in ten million, or a c leaning along x all count as not rectangular.
  const Cell cells[] = {
      {"along the axes", {20, 0, 0}, {0, 22, 0}, {0, 0, 24}, true},
      {"along the axes, a and c reversed", {-20, 0, 0}, {0, 22, 0}, {0, 0, -24}, true},
      {"right angles turned 30 degrees about z", {20 * c, 20 * s, 0}, {-22 * s, 22 * c, 0}, {0, 0, 24}, false},
      {"right angles, the axes exchanged", {0, 20, 0}, {22, 0, 0}, {0, 0, 24}, false},
      {"right angles turned a hair about x", {20, 0, 0}, {0, 22, 22e-7}, {0, -24e-7, 24}, false},
      {"monoclinic, a along x and b along y", {20, 0, 0}, {0, 22, 0}, {5, 0, 24}, false},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    // set_vectors returns true when it accepts the cell.
    ASSERT_TRUE(box.set_vectors(cell.a, cell.b, cell.c));
    EXPECT_EQ(box.is_rectangular(), cell.rectangular);
    EXPECT_FALSE(box.is_default());
  }
  // Lattice parameters with right angles put the cell along the axes.
  ASSERT_TRUE(box.set_lattice_parameters(20, 22, 24, 90, 90, 90));
  // Right angles given as lattice parameters put a, b and c along x, y and z.
  EXPECT_TRUE(box.is_rectangular());
}

TEST_F(Boxes, triclinic_lattice_parameters_match_the_crystallographic_formulas) {
  // Expected values from the standard orthogonalisation, evaluated in python3:
  //   V = abc sqrt(1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma)
  //   c = (c cos beta, c (cos alpha - cos beta cos gamma) / sin gamma, V / (a b sin gamma)).
  box.set_lattice_parameters(7.1, 8.3, 9.7, 75.3, 82.1, 101.4);
  // b = 8.3·(cos 101.4, sin 101.4, 0) ≈ (-1.6406, 8.1363, 0), since b is kept in the x-y plane.
  expect_vector(box.a(), 7.1, 0, 0);
  expect_vector(box.b(), -1.640555925146747, 8.136250749360292, 0);
  expect_vector(box.c(), 1.333212096560324, 2.779813678283002, 9.197020246776448, 1e-10);
  EXPECT_NEAR(box.volume(), 531.2877664104882, 1e-9);
  EXPECT_NEAR(box.alpha(), 75.3, 1e-10);
  EXPECT_NEAR(box.beta(), 82.1, 1e-10);
  EXPECT_NEAR(box.gamma(), 101.4, 1e-10);
  EXPECT_NEAR(box.a_length(), 7.1, 1e-12);
  EXPECT_NEAR(box.b_length(), 8.3, 1e-12);
  EXPECT_NEAR(box.c_length(), 9.7, 1e-12);
  EXPECT_NEAR(box.x_extent(), 7.1, 1e-12);
  EXPECT_NEAR(box.y_extent(), 8.136250749360292, 1e-10);
  EXPECT_NEAR(box.z_extent(), 9.197020246776448, 1e-10);
  // The extents multiply to the volume.
  EXPECT_NEAR(box.x_extent() * box.y_extent() * box.z_extent(), box.volume(), 1e-9);

  // New lengths keep the angles.
  box.set_lengths(5, 6, 7);
  // One notification for set_lattice_parameters and one for set_lengths.
  EXPECT_EQ(changes, 2);
  EXPECT_NEAR(box.a_length(), 5, 1e-12);
  EXPECT_NEAR(box.b_length(), 6, 1e-12);
  EXPECT_NEAR(box.c_length(), 7, 1e-12);
  EXPECT_NEAR(box.alpha(), 75.3, 1e-10);
  EXPECT_NEAR(box.beta(), 82.1, 1e-10);
  EXPECT_NEAR(box.gamma(), 101.4, 1e-10);
}

TEST_F(Boxes, lattice_parameters_that_form_no_cell_leave_the_box_and_tell_the_user) {
  struct Case {
    double a, b, c, alpha, beta, gamma;
    const char* why;
  };
  // For example, 10, 10, 10 with angles 60, 60 and 120 makes the root term 1 − 0.25 − 0.25 − 0.25
  // + 2·0.5·0.5·(−0.5) = 0, so c would have no height. Angles 10, 10 and 90 make it 1 − 2·cos²10 ≈
  // −0.94, which has no real square root.
  const std::vector<Case> cases = {
      {10, 10, 10, 90, 90, 180, "sin gamma is 0"},
      {10, 10, 10, 90, 90, 0, "sin gamma is 0"},
      {10, 10, 10, 10, 10, 90, "c would need a negative square"},
      {10, 10, 10, 30, 100, 60, "c would need a negative square"},
      {10, 10, 10, 60, 60, 120, "c lies in the a-b plane"},
      {0, 10, 10, 90, 90, 90, "no length"},
      {10, -10, 10, 90, 90, 90, "negative length"},
      {10, 10, not_a_number, 90, 90, 90, "not a number"},
      {10, 10, 10, 90, not_a_number, 90, "not a number"},
      {10, 10, std::numeric_limits<double>::infinity(), 90, 90, 90, "infinite"},
  };
  // A triclinic baseline whose vectors are copied. changes is reset so each refused call can be
  // checked for zero notifications and an exact, unchanged cell.
  box.set_lattice_parameters(7.1, 8.3, 9.7, 75.3, 82.1, 101.4);
  const Vector_3D_impl a = box.a(), b = box.b(), c = box.c();
  changes = 0;
  for (const Case& k : cases) {
    user->reports.clear();
    box.set_lattice_parameters(k.a, k.b, k.c, k.alpha, k.beta, k.gamma);
    EXPECT_EQ(changes, 0) << k.why;
    expect_vector(box.a(), a.x(), a.y(), a.z(), 0);
    expect_vector(box.b(), b.x(), b.y(), b.z(), 0);
    expect_vector(box.c(), c.x(), c.y(), c.z(), 0);
    ASSERT_EQ(user->reports.size(), 1u) << k.why;
    // rfind at position 0 returning 0 means the report starts with this prefix.
    EXPECT_EQ(user->reports[0].rfind("error: No cell has the lattice parameters a = ", 0), 0u) << user->reports[0];
  }
  user->reports.clear();
  box.set_lattice_parameters(10, 10, 10, 90, 90, 180);
  EXPECT_EQ(user->reports.at(0),
            "error: No cell has the lattice parameters a = 10, b = 10, c = 10, alpha = 90, beta = 90, gamma = 180; "
            "the box is unchanged.");
  // A cell that leans the other way is still a cell.
  box.set_lattice_parameters(10, 10, 10, 100, 110, 80);
  // 100, 110 and 80 give a root term of about 0.84, which is positive, so the cell is accepted and
  // notified once.
  EXPECT_EQ(changes, 1);
  EXPECT_NEAR(box.alpha(), 100, 1e-10);
}

TEST_F(Boxes, vectors_set_directly) {
  // The vectors form a triangular matrix, so the volume is 5 × 6 × 7 = 210. cos gamma = a·b /
  // (|a||b|) = 5 / (5·√37).
  box.set_vectors(Vector_3D_impl(5, 0, 0), Vector_3D_impl(1, 6, 0), Vector_3D_impl(1, 1, 7));
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(box.volume(), 210);
  EXPECT_NEAR(box.x_extent() * box.y_extent() * box.z_extent(), 210, 1e-9);
  EXPECT_NEAR(box.z_extent(), 7, 1e-12);
  EXPECT_NEAR(box.gamma(), std::acos(1 / std::sqrt(37.0)) * 180 / std::acos(-1.0), 1e-12);
}

// Vectors or factors that would leave a coordinate that is not a finite number are refused: the
// user is told, the box and its listeners are left alone.
TEST_F(Boxes, vectors_and_factors_that_give_no_finite_cell_leave_the_box) {
  const double infinite = std::numeric_limits<double>::infinity();
  box.set_vectors(Vector_3D_impl(5, 0, 0), Vector_3D_impl(1, 6, 0), Vector_3D_impl(1, 1, 7));
  changes = 0;
  struct Case {
    const char* what;
    std::function<bool()> change;
    const char* message;
  };
  // c = (1, 1, 7) scaled by 1e308 gives 7e308, beyond the largest double, so it counts as infinite
  // like the explicit inf case.
  const Case cases[] = {
      {"a by not a number", [&] { return box.scale_a(not_a_number); },
       "error: No cell has the lattice vector a = (5, 0, 0) scaled by nan; the box is unchanged."},
      {"b by infinity", [&] { return box.scale_b(infinite); },
       "error: No cell has the lattice vector b = (1, 6, 0) scaled by inf; the box is unchanged."},
      {"c beyond the largest double", [&] { return box.scale_c(1e308); },
       "error: No cell has the lattice vector c = (1, 1, 7) scaled by 1e+308; the box is unchanged."},
      {"vectors with not a number", [&] {
         return box.set_vectors(Vector_3D_impl(5, 0, 0), Vector_3D_impl(0, not_a_number, 0), Vector_3D_impl(0, 0, 5));
       },
       "error: No cell has the lattice vectors a = (5, 0, 0), b = (0, nan, 0), c = (0, 0, 5); the box is unchanged."},
      {"vectors with infinity", [&] {
         return box.set_vectors(Vector_3D_impl(infinite, 0, 0), Vector_3D_impl(0, 5, 0), Vector_3D_impl(0, 0, 5));
       },
       "error: No cell has the lattice vectors a = (inf, 0, 0), b = (0, 5, 0), c = (0, 0, 5); the box is unchanged."},
  };
  for (const Case& c : cases) {
    user->reports.clear();
    // Each refused change returns false and produces exactly one report with the message shown.
    EXPECT_FALSE(c.change()) << c.what;
    EXPECT_EQ(user->reports, std::vector<std::string>{c.message}) << c.what;
    expect_vector(box.a(), 5, 0, 0, 0);
    expect_vector(box.b(), 1, 6, 0, 0);
    expect_vector(box.c(), 1, 1, 7, 0);
    EXPECT_EQ(changes, 0) << c.what;
  }
  // A large factor that still gives numbers is a cell.
  EXPECT_TRUE(box.scale_c(1e300));
  EXPECT_EQ(changes, 1);
}

TEST_F(Boxes, a_broken_box_says_why_and_its_measures_stay_numbers) {
  // A zero-length b breaks the invariant, which writes each length check with its value to the
  // log.
  box.scale_b(0);
  EXPECT_FALSE(box.invariant());
  EXPECT_EQ(log.all(),
            "\nError:\na_.length () > nil()   40\nb_.length () > nil()   0\nc_.length () > nil()   40\n\n");
  for (double v : {box.alpha(), box.beta(), box.gamma(), box.y_extent(), box.z_extent(), box.volume()})
    EXPECT_FALSE(std::isnan(v));
  // Angles, extents and volume that depend on b stay numbers rather than NaN; the z extent reads
  // 0.
  EXPECT_EQ(box.z_extent(), 0);
  EXPECT_FALSE(box.is_rectangular());
  // Lengths with the broken angles form no cell: reported, nothing changes.
  box.set_lengths(10, 10, 10);
  EXPECT_EQ(user->reports.size(), 1u);
  EXPECT_EQ(box.b_length(), 0);

  // A flat cell has no height over its a-b face.
  box.set_vectors(Vector_3D_impl(5, 0, 0), Vector_3D_impl(0, 6, 0), Vector_3D_impl(3, 4, 0));
  EXPECT_EQ(box.volume(), 0);
  EXPECT_NEAR(box.z_extent(), 0, 1e-12);
  EXPECT_TRUE(box.invariant());
}

TEST_F(Boxes, fit_around_one_atom) {
  add(1, 2, 3);
  // A single atom spans nothing, so each edge is 2 × 2.7 = 5.4, with the origin 2.7 below the
  // atom: (1 − 2.7, 2 − 2.7, 3 − 2.7).
  box.fit(group, true, 2.7);
  EXPECT_EQ(changes, 1);
  expect_point(box.origin(), -1.7, -0.7, 0.3);
  expect_vector(box.a(), 5.4, 0, 0);
  expect_vector(box.b(), 0, 5.4, 0);
  expect_vector(box.c(), 0, 0, 5.4);
  // Too small a margin: every edge is still 4, centred on the atom.
  box.fit(group, true, 1);
  // 2 × 1 = 2 is below the edge of 4, so each edge is 4, with the origin 2 below the atom: (-1, 0,
  // 1).
  expect_point(box.origin(), -1, 0, 1);
  expect_vector(box.a(), 4, 0, 0);
  expect_vector(box.b(), 0, 4, 0);
  expect_vector(box.c(), 0, 0, 4);
}

TEST_F(Boxes, fit_around_several_atoms_keeping_the_shape) {
  add(1, -3, 0.5);
  add(-2, 4, 0.5);
  add(6, 0, 1);
  box.set_lattice_parameters(10, 10, 10, 90, 90, 120);  // the old shape does not matter
  // x spans −2..6, so 8 + 2 × 1.5 = 11, starting at −3.5. y spans −3..4, so 7 + 3 = 10, starting
  // at −4.5.
  box.fit(group, true, 1.5);
  // Along z the atoms span 0.5, and 0.5 + 3 is too short an edge: 4, from 2 below the lowest.
  expect_point(box.origin(), -3.5, -4.5, -1.5);
  expect_vector(box.a(), 11, 0, 0);
  expect_vector(box.b(), 0, 10, 0);
  expect_vector(box.c(), 0, 0, 4);
  EXPECT_TRUE(box.is_rectangular());
}

TEST_F(Boxes, fit_without_keeping_the_shape_makes_a_cube_of_the_longest_edge) {
  add(1, -3, 0.5);
  add(-2, 4, 0.5);
  add(6, 0, 1);
  box.fit(group, false, 1.5);
  // This single fit call runs the listeners twice, where fit keeping the shape runs them once.
  EXPECT_EQ(changes, 2);
  expect_point(box.origin(), -3.5, -4.5, -1.5);
  // Every edge takes the longest fitted edge, 11, with the origin unchanged from the shape-keeping
  // fit.
  expect_vector(box.a(), 11, 0, 0);
  expect_vector(box.b(), 0, 11, 0);
  expect_vector(box.c(), 0, 0, 11);
  EXPECT_NEAR(box.volume(), 1331, 1e-9);
  // The longest edge may be any of the three.
  group.atoms.clear();
  add(0, 0, -10);
  add(0, 0, 10);
  // Only z spans atoms, with 20 and no margin. x and y get the edge of 4 around 0, so they start
  // at −2, and then grow to the cube's 20.
  box.fit(group, false, 0);
  expect_vector(box.a(), 20, 0, 0);
  expect_vector(box.b(), 0, 20, 0);
  expect_vector(box.c(), 0, 0, 20);
  expect_point(box.origin(), -2, -2, -10);
}

TEST_F(Boxes, fit_around_no_atoms) {
  // An empty group gives edges of 2 from −2 with margin 1, and edges of 3 from −3 with margin 3;
  // each fit notifies once.
  box.fit(group, true, 1);
  expect_point(box.origin(), -2, -2, -2);
  expect_vector(box.a(), 2, 0, 0);
  expect_vector(box.b(), 0, 2, 0);
  expect_vector(box.c(), 0, 0, 2);
  box.fit(group, true, 3);
  expect_point(box.origin(), -3, -3, -3);
  expect_vector(box.c(), 0, 0, 3);
  EXPECT_EQ(changes, 2);
}
