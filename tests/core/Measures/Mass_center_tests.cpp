/*
 * Tests a mass-centre measure over a listed group of atoms: the centre, total mass and
 * mass-weighted velocity it computes, what it does for an empty group, and how move_to translates
 * the group. The fixture owns its atoms through unique_ptrs and lists raw pointers to them in
 * group, so the measure only reads atoms the fixture keeps alive. As the expected values show, the
 * weights are dynamics masses: hydrogen counts as 10, other elements as their element mass, and a
 * mass override replaces the element mass.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Atom_group.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Mass_center.h"
#include "support/Engine_prototypes.h"
#include "support/Listed_atoms.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QV::Atom;
using QV::Point_3D_impl;
using QV::Vector_3D_impl;

class Mass_centres : public km_test::Engine_prototypes {
 protected:
  // Clones the atom prototype for the element, places it, and lists it in both owned and group;
  // the returned reference stays valid when owned grows, because moving a unique_ptr leaves its
  // atom where it is.
  Atom& add(const char* symbol, double x, double y, double z) {
    owned.emplace_back(QV::prototype<Atom>().clone(QV::Element(symbol)));
    owned.back()->set_position(x, y, z);
    group.atoms.push_back(owned.back().get());
    return *owned.back();
  }

  // Keeps every atom made by add alive for the whole test, even after group drops it.
  std::vector<std::unique_ptr<Atom>> owned;
  // The atom list the measure under test reads.
  km_test::Listed_atoms group;
};

TEST_F(Mass_centres, one_atom_gives_its_position_dynamics_mass_and_velocity) {
  struct Case {
    const char* symbol;
    // The total mass the measure should report for one atom of that element.
    double dynamics_mass;
  };
  // Hydrogen is lighter than the least mass dynamics uses.
  for (const Case& c : {Case{"C", QV::Element("C").mass()}, Case{"H", 10.0}}) {
    // Each pass adds a fresh atom, so the earlier one is dropped from the group but stays alive in
    // owned.
    group.atoms.clear();
    Atom& a = add(c.symbol, 1.5, -2, 3.25);
    a.kit().set_velocity(0.1, -0.2, 0.3);
    // The outputs start as junk, so the checks prove that calculate writes every one of them.
    Point_3D_impl centre(9, 9, 9);
    double mass = -1;
    Vector_3D_impl velocity(9, 9, 9);
    QV::Mass_center(group).calculate(centre, &mass, &velocity);
    EXPECT_DOUBLE_EQ(centre.x(), 1.5) << c.symbol;
    EXPECT_DOUBLE_EQ(centre.y(), -2) << c.symbol;
    EXPECT_DOUBLE_EQ(centre.z(), 3.25) << c.symbol;
    EXPECT_DOUBLE_EQ(mass, c.dynamics_mass) << c.symbol;
    EXPECT_DOUBLE_EQ(velocity.x(), 0.1) << c.symbol;
    EXPECT_DOUBLE_EQ(velocity.y(), -0.2) << c.symbol;
    EXPECT_DOUBLE_EQ(velocity.z(), 0.3) << c.symbol;
  }
}

TEST_F(Mass_centres, weights_positions_and_velocities_by_dynamics_mass) {
  Atom& c = add("C", 0, 0, 0);
  Atom& o = add("O", 2, 0, 0);
  Atom& h = add("H", 0, 4, -1);
  Atom& n = add("N", 1, 1, 1);
  // With an override the dynamics mass of N is 30, not its element mass.
  n.kit().set_mass_override(30);
  c.kit().set_velocity(1, 0, 0);
  o.kit().set_velocity(0, 2, 0);
  h.kit().set_velocity(0, 0, -3);
  const double mc = QV::Element("C").mass(), mo = QV::Element("O").mass(), mh = 10, mn = 30;
  const double total = mc + mo + mh + mn;

  Point_3D_impl centre(0, 0, 0);
  double mass = 0;
  Vector_3D_impl velocity;
  const QV::Mass_center mass_center(group);
  mass_center.calculate(centre, &mass, &velocity);
  EXPECT_NEAR(mass, total, 1e-12);
  // Only O at x = 2 and N at x = 1 lie off the y-z plane, so the x of the centre is (2·mo + 1·mn)
  // / total.
  EXPECT_NEAR(centre.x(), (2 * mo + mn) / total, 1e-12);
  EXPECT_NEAR(centre.y(), (4 * mh + mn) / total, 1e-12);
  EXPECT_NEAR(centre.z(), (-mh + mn) / total, 1e-12);
  // Only C moves along x, at 1, so the x velocity is mc·1 / total.
  EXPECT_NEAR(velocity.x(), mc / total, 1e-12);
  EXPECT_NEAR(velocity.y(), 2 * mo / total, 1e-12);
  EXPECT_NEAR(velocity.z(), -3 * mh / total, 1e-12);

  // Without the optional outputs only the centre is written, and it follows moved atoms.
  o.set_position(2, 0, 10);
  Point_3D_impl moved(0, 0, 0);
  mass_center.calculate(moved);
  EXPECT_NEAR(moved.x(), centre.x(), 1e-12);
  // O rose by 10 along z, so the centre rises by 10·mo/total in z, while x stays put.
  EXPECT_NEAR(moved.z(), centre.z() + 10 * mo / total, 1e-12);
  double mass_only = 0;
  mass_center.calculate(moved, &mass_only);
  EXPECT_NEAR(mass_only, total, 1e-12);
}

TEST_F(Mass_centres, an_empty_group_is_the_origin_with_no_mass_and_no_velocity) {
  Point_3D_impl centre(4, 5, 6);
  double mass = 7;
  Vector_3D_impl velocity(1, 2, 3);
  QV::Mass_center(group).calculate(centre, &mass, &velocity);
  // The centre is reset to the origin, not left at its input value.
  EXPECT_EQ(centre.x(), 0);
  EXPECT_EQ(centre.y(), 0);
  EXPECT_EQ(centre.z(), 0);
  EXPECT_EQ(mass, 0);
  EXPECT_EQ(velocity.x(), 0);
  EXPECT_EQ(velocity.y(), 0);
  EXPECT_EQ(velocity.z(), 0);
  // Moving an empty group does nothing, and nothing fails.
  QV::Mass_center(group).move_to(Point_3D_impl(1, 1, 1));
}

TEST_F(Mass_centres, move_to_moves_the_group_rigidly_onto_the_target) {
  Atom& c = add("C", 0, 0, 0);
  add("O", 1.2, 0.3, -0.4);
  add("H", -0.6, 0.9, 0.2);
  add("S", 2.5, -1.5, 3);
  int runs = 0;
  // Hangs a counter on each atom's position listeners, so the test can count position notices.
  for (Atom* a : group.atoms) a->kit().position_listeners().attach(new km_test::Run_counter(runs));
  // Pairwise distances taken before the move; a rigid move must keep all sixteen of them.
  std::vector<std::vector<double>> distances(4, std::vector<double>(4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) distances[i][j] = group.atoms[i]->position().distance(group.atoms[j]->position());

  QV::Mass_center mass_center(group);
  const Point_3D_impl target(10, -20, 30);
  mass_center.move_to(target);

  Point_3D_impl centre(0, 0, 0);
  mass_center.calculate(centre);
  EXPECT_NEAR(centre.x(), 10, 1e-12);
  EXPECT_NEAR(centre.y(), -20, 1e-12);
  EXPECT_NEAR(centre.z(), 30, 1e-12);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(group.atoms[i]->position().distance(group.atoms[j]->position()), distances[i][j], 1e-12);
  // Every atom was moved loudly, once.
  EXPECT_EQ(runs, 4);
  // C started at the origin and the centre moved to x = 10, so the atom itself must have been
  // shifted.
  EXPECT_GT(c.x(), 5);
}
