#include "Atom/Atom.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Distance_restraint.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>

class Distance_restraints : public km_test::Bonded_atoms {};

TEST_F(Distance_restraints, penalise_the_deviation_quadratically_near_the_target_and_linearly_far_from_it) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 3, 0, 0);
  const QV::Text name("ignored");
  std::unique_ptr<QV::Distance_restraint> r(QV::prototype<QV::Distance_restraint>().create(a, b, &name, 2.0, 10.0));
  EXPECT_EQ(r->r_eqv(), 2.0);
  EXPECT_EQ(r->k(), 10.0);
  EXPECT_DOUBLE_EQ(r->energy(), 5.0);  // e = 1: 10 * 1 / 2
  b.set_position(1, 0, 0);
  EXPECT_DOUBLE_EQ(r->energy(), 5.0);
  b.set_position(0, 2, 0);
  EXPECT_DOUBLE_EQ(r->energy(), 0.0);
  b.set_position(102, 0, 0);  // e = 100: close to K e
  EXPECT_NEAR(r->energy(), 10.0 * 100 * 100 / 101, 1e-9);
  EXPECT_STREQ(r->name().c_str(), "Distance restraint");
  QV::Text report;
  r->report(report, 0);
  EXPECT_EQ(report.c_str(), std::string("Distance restraint\t") + QV::Text(r->energy()).c_str() + "\n");
}

TEST_F(Distance_restraints, the_prototype_holds_no_atoms_and_has_no_energy_to_give) {
  QV::Distance_restraint& prototype = QV::prototype<QV::Distance_restraint>();
  EXPECT_EQ(km_test::flaw_description([&] { prototype.energy(); }), "The distance restraint holds no atoms.");
}
