#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Angle.h"
#include "Measures/Bond_length.h"
#include "Measures/Dihedral_angle.h"
#include "Measures/Length.h"
#include "Measures/Torsion_angle.h"
#include "Measures/Valent_angle.h"
#include "Util/Flaw.h"
#include "support/Engine_prototypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using QV::Atom;
using QV::Point_3D_impl;
using QV::Vector_3D_impl;

namespace {

const double pi = std::acos(-1.0);
const double degree = pi / 180;

Point_3D_impl along(const Point_3D_impl& from, double s, const Vector_3D_impl& d) {
  return Point_3D_impl(from.x() + s * d.x(), from.y() + s * d.y(), from.z() + s * d.z());
}

// The dihedral as the two-argument arctangent of the IUPAC definition: a formula apart from the
// measure's, for checking it on arbitrary points.
double reference_dihedral(const Point_3D_impl& p1, const Point_3D_impl& p2, const Point_3D_impl& p3,
                          const Point_3D_impl& p4) {
  Vector_3D_impl b1, b2, b3, n1, n2, m;
  p2.difference(p1, b1);
  p3.difference(p2, b2);
  p4.difference(p3, b3);
  b1.cross_into(b2, n1);
  b2.cross_into(b3, n2);
  b2.cross_into(b3, m);
  const double y = b2.length() * b1.dot(m);
  const double x = n1.dot(n2);
  return std::atan2(y, x);
}

}  // namespace

TEST(Length_measure, distance_and_squared_distance_of_two_points) {
  struct Case {
    Point_3D_impl first, second;
    double expected;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{0, 0, 0}, {3, 4, 0}, 5},
      {{1, 2, 3}, {-2, -2, 15}, 13},
      {{-0.5, 0, 0}, {0, 0, 0}, 0.5},
  };
  for (const Case& c : cases) {
    const QV::Length length(c.first, c.second);
    EXPECT_DOUBLE_EQ(length.value(), c.expected);
    EXPECT_DOUBLE_EQ(length.squared_value(), c.expected * c.expected);
    EXPECT_DOUBLE_EQ(QV::Length(c.second, c.first).value(), c.expected);
  }
}

TEST(Length_measure, follows_the_points_it_refers_to) {
  Point_3D_impl p(0, 0, 0), q(1, 0, 0);
  const QV::Length length(p, q);
  EXPECT_DOUBLE_EQ(length.value(), 1);
  q.set_y(1);
  p.set_x(1);
  EXPECT_DOUBLE_EQ(length.value(), 1);
  q.set_z(2);
  EXPECT_DOUBLE_EQ(length.squared_value(), 5);
}

TEST(Angle_measure, angles_at_a_vertex) {
  struct Case {
    Point_3D_impl first, vertex, third;
    double expected;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, pi / 2},
      {{2, 3, 4}, {1, 3, 4}, {1, 5, 4}, pi / 2},
      {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, pi / 4},
      {{1, 0, 0}, {0, 0, 0}, {-1, std::sqrt(3.0), 0}, 2 * pi / 3},
      {{1, 0, 0}, {0, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, pi / 3},
      // Collinear: the vertex in the middle, then at an end.
      {{-1, -1, -1}, {0, 0, 0}, {2, 2, 2}, pi},
      {{0, 0, 0}, {-1, -1, -1}, {2, 2, 2}, 0},
      // A vertex on one of the other points has no direction there.
      {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}, 0},
      {{4, 5, 6}, {1, 2, 3}, {1, 2, 3}, 0},
      {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0},
      // Arms shorter than the single-precision epsilon count as none.
      {{1e-8, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0},
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 1e-8}, 0},
      // ... while an arm just above it still has a direction.
      {{1e-6, 0, 0}, {0, 0, 0}, {0, 1e-6, 0}, pi / 2},
  };
  for (const Case& c : cases) {
    const double value = QV::Angle(c.first, c.vertex, c.third).value();
    EXPECT_NEAR(value, c.expected, 1e-12) << c.first.x() << " " << c.vertex.x() << " " << c.third.x();
  }
}

TEST(Angle_measure, a_straight_angle_is_pi_even_when_rounding_overshoots_the_cosine) {
  // Points on one line through the vertex, built with rounding: the cosine of such arms comes
  // out as -1.0000000000000002 in double arithmetic, where arccos has no value.
  const std::vector<std::pair<Vector_3D_impl, std::pair<double, double>>> lines = {
      {{0.1, 0.1, 0.3}, {2, 1}},
      {{0.1, 0.1, 0.7}, {3, 1}},
      {{0.1, 0.1, 0.7}, {1, 3}},
  };
  const Point_3D_impl vertex(0.1, 0.1, 0.1);
  for (const auto& line : lines) {
    const Point_3D_impl first = along(vertex, line.second.first, line.first);
    const Point_3D_impl third = along(vertex, -line.second.second, line.first);
    const double value = QV::Angle(first, vertex, third).value();
    EXPECT_FALSE(std::isnan(value));
    EXPECT_NEAR(value, pi, 1e-7);
  }
}

TEST(Dihedral_measure, sign_convention_about_the_axis) {
  // p1 along +x, the axis from the origin up z, p4 turned by phi about the axis: a right-handed
  // turn of p4 increases the dihedral.
  const Point_3D_impl p1(1, 0, 0), p2(0, 0, 0), p3(0, 0, 1);
  struct Case {
    double phi;  // degrees
    double expected;
  };
  const std::vector<Case> cases = {
      {0, 0},          {180, pi},       {-180, pi},       {90, pi / 2},  {-90, -pi / 2},
      {60, pi / 3},    {-150, -150 * degree}, {120, 2 * pi / 3}, {270, -pi / 2}, {179.9, 179.9 * degree},
      {-179.9, -179.9 * degree},
  };
  for (const Case& c : cases) {
    const Point_3D_impl p4(2 * std::cos(c.phi * degree), 2 * std::sin(c.phi * degree), 1);
    const double value = QV::Dihedral_angle(p1, p2, p3, p4).value();
    EXPECT_NEAR(value, c.expected, 1e-12) << "phi " << c.phi;
    // Read backwards the chain has the same dihedral.
    EXPECT_NEAR(QV::Dihedral_angle(p4, p3, p2, p1).value(), value, 1e-12) << "phi " << c.phi;
  }
}

TEST(Dihedral_measure, cis_is_zero_and_trans_is_plus_pi) {
  // A planar zig-zag and a planar U in the x-y plane.
  const Point_3D_impl a(0, 1, 0), b(0, 0, 0), c(1.5, 0, 0), trans(1.5, -1, 0), cis(1.5, 1, 0);
  EXPECT_EQ(QV::Dihedral_angle(a, b, c, trans).value(), pi);
  EXPECT_EQ(QV::Dihedral_angle(a, b, c, cis).value(), 0);
  // The same in the y-z plane, the chain running down z.
  const Point_3D_impl e(0, 1, 5), f(0, 0, 5), g(0, 0, 3.5), h(0, -1, 3.5);
  EXPECT_EQ(QV::Dihedral_angle(e, f, g, h).value(), pi);
}

TEST(Dihedral_measure, degenerate_chains_give_zero) {
  const Point_3D_impl origin(0, 0, 0), up(0, 0, 1), above(0, 0, 2), side(1, 0, 0), other(0, 1, 1);
  struct Case {
    const Point_3D_impl *p1, *p2, *p3, *p4;
  };
  const std::vector<Case> cases = {
      {&above, &origin, &up, &other},   // p1, p2, p3 collinear
      {&side, &origin, &up, &above},    // p2, p3, p4 collinear
      {&side, &origin, &origin, &other},  // no axis
      {&side, &origin, &up, &up},       // p4 on p3
      {&origin, &origin, &up, &other},  // p1 on p2
  };
  for (const Case& c : cases) {
    const double value = QV::Dihedral_angle(*c.p1, *c.p2, *c.p3, *c.p4).value();
    EXPECT_EQ(value, 0);
  }
  // Normals shorter than the single-precision epsilon count as none.
  const Point_3D_impl nearly(1e-9, 0, 0);
  EXPECT_EQ(QV::Dihedral_angle(nearly, origin, up, other).value(), 0);
}

TEST(Dihedral_measure, agrees_with_the_arctangent_form_on_arbitrary_chains) {
  // A fixed pseudo-random sequence of chains.
  unsigned state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) % 20001) / 1000.0 - 10.0;
  };
  for (int i = 0; i < 200; ++i) {
    const Point_3D_impl p1(next(), next(), next()), p2(next(), next(), next()), p3(next(), next(), next()),
        p4(next(), next(), next());
    EXPECT_NEAR(QV::Dihedral_angle(p1, p2, p3, p4).value(), reference_dihedral(p1, p2, p3, p4), 1e-9) << i;
  }
}

class Atom_measures : public km_test::Engine_prototypes {
 protected:
  std::unique_ptr<Atom> atom(const char* symbol, double x, double y, double z) {
    std::unique_ptr<Atom> a(QV::prototype<Atom>().clone(QV::Element(symbol)));
    a->set_position(x, y, z);
    return a;
  }
};

TEST_F(Atom_measures, bond_length_follows_its_atoms) {
  auto c = atom("C", 0, 0, 0), o = atom("O", 1.2, 0, 0);
  const QV::Bond_length length(*c, *o);
  EXPECT_DOUBLE_EQ(length.value(), 1.2);
  o->set_position(0, 0, 1.5);
  EXPECT_DOUBLE_EQ(length.value(), 1.5);
  c->move_by(Vector_3D_impl(0, 2, 1.5), true);
  EXPECT_DOUBLE_EQ(length.value(), 2);
  EXPECT_DOUBLE_EQ(length.squared_value(), 4);
  EXPECT_TRUE(length.invariant());
}

TEST_F(Atom_measures, bond_length_of_a_bond_takes_its_two_atoms) {
  auto c = atom("C", 1, 1, 1), n = atom("N", 1, 1, 2.4);
  std::unique_ptr<QV::Bond> bond(QV::prototype<QV::Bond>().create(*c, *n, QV::Order::Single));
  const QV::Bond_length length(*bond);
  EXPECT_DOUBLE_EQ(length.value(), 1.4);
  n->move_to(Point_3D_impl(1, 2, 1), false);
  EXPECT_DOUBLE_EQ(length.value(), 1);
}

TEST_F(Atom_measures, bond_length_of_a_bond_without_atoms_fails) {
  EXPECT_THROW(QV::Bond_length{QV::prototype<QV::Bond>()}, QV::Flaw);
}

TEST_F(Atom_measures, valent_angle_is_the_angle_at_the_second_atom_and_follows_moves) {
  auto h1 = atom("H", 1, 0, 0), o = atom("O", 0, 0, 0), h2 = atom("H", 0, 1, 0);
  const QV::Valent_angle angle(*h1, *o, *h2);
  EXPECT_NEAR(angle.value(), pi / 2, 1e-15);
  h2->set_position(-1, 0, 0);
  EXPECT_NEAR(angle.value(), pi, 1e-15);
  o->set_position(-2, 0, 0);  // now at an end of the line
  EXPECT_NEAR(angle.value(), 0, 1e-15);
  o->set_position(0, 0, 0);
  h2->set_position(std::cos(104.5 * degree), std::sin(104.5 * degree), 0);
  EXPECT_NEAR(angle.value(), 104.5 * degree, 1e-12);
  EXPECT_TRUE(angle.invariant());
}

TEST_F(Atom_measures, torsion_angle_is_about_the_middle_bond_and_follows_moves) {
  auto a = atom("H", 0, 1, 0), b = atom("C", 0, 0, 0), c = atom("C", 1.5, 0, 0), d = atom("H", 1.5, -1, 0);
  const QV::Torsion_angle torsion(*a, *b, *c, *d);
  EXPECT_EQ(torsion.value(), pi);
  d->set_position(1.5, 1, 0);
  EXPECT_EQ(torsion.value(), 0);
  // A right-handed turn of d about b -> c (the +x axis) by 90 degrees takes it from +y to +z.
  d->set_position(1.5, 0, 1);
  EXPECT_NEAR(torsion.value(), pi / 2, 1e-15);
  d->transform(Vector_3D_impl(1, 0, 0), c->position(), -pi);
  EXPECT_NEAR(torsion.value(), -pi / 2, 1e-12);
  // Moving the whole chain changes nothing.
  for (Atom* x : {a.get(), b.get(), c.get(), d.get()}) x->move_by(Vector_3D_impl(3, -7, 2), true);
  EXPECT_NEAR(torsion.value(), -pi / 2, 1e-12);
  EXPECT_TRUE(torsion.invariant());
}
