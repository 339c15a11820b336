/*
 * Checks two pair terms between atoms from the Bonded_atoms fixture: a distance restraint and a
 * harmonic spring. The restraint's energy grows with the square of the deviation from its target
 * near the target and linearly far from it. Forces are compared with central differences of the
 * energy, so each term's forces must stay minus the gradient of its own energy. The restraint
 * reads positions from an Atom_group_cache's records while both atoms have one, and from the atoms
 * otherwise; it writes forces only while records exist.
 */
#include "Atom/Atom.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Distance_restraint.h"
#include "Interaction/Harmonic_potential.h"
#include "Interaction/Atom_group_cache.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecule.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Text.h"
#include <cmath>
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>

class Distance_restraints : public km_test::Bonded_atoms {};

// The expectations fit an energy of K e²/(1 + e) for a deviation e: e = 1 gives 10·1/2 = 5, and e
// = 100 gives 10·10000/101.
TEST_F(Distance_restraints, penalise_the_deviation_quadratically_near_the_target_and_linearly_far_from_it) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 3, 0, 0);
  const QV::Text name("ignored");
  // The name passed to create does not become the term's name; name() still gives the fixed label
  // checked below.
  std::unique_ptr<QV::Distance_restraint> r(QV::prototype<QV::Distance_restraint>().create(a, b, &name, 2.0, 10.0));
  EXPECT_EQ(r->r_eqv(), 2.0);
  EXPECT_EQ(r->k(), 10.0);
  EXPECT_DOUBLE_EQ(r->energy(), 5.0);  // e = 1: 10 * 1 / 2
  // A distance of 1 is a deviation of -1, which costs as much as +1, so only the size of the
  // deviation counts.
  b.set_position(1, 0, 0);
  EXPECT_DOUBLE_EQ(r->energy(), 5.0);
  // A distance of 2 along y equals the target, so the direction of the pair plays no part.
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
  // Energy on the prototype raises a flaw instead of reading atoms it lacks.
  EXPECT_EQ(km_test::flaw_description([&] { prototype.energy(); }), "The distance restraint holds no atoms.");
}

namespace {

// Central differences of an energy over each coordinate of an atom, against a force.
template <class Energy>
void expect_force_is_minus_gradient(QV::Atom& a, const QV::Vector_3D& force, Energy energy) {
  // Central differences err by order h², far below the 1e-6 tolerance at this step.
  const double h = 1e-6;
  const double p[3] = {a.x(), a.y(), a.z()};
  const double f[3] = {force.x(), force.y(), force.z()};
  for (int axis = 0; axis < 3; ++axis) {
    double q[3] = {p[0], p[1], p[2]};
    q[axis] = p[axis] + h;
    a.set_position(q[0], q[1], q[2]);
    const double plus = energy();
    q[axis] = p[axis] - h;
    a.set_position(q[0], q[1], q[2]);
    const double minus = energy();
    // The atom goes back to its start before the next axis, so each axis is probed from the same
    // point and the caller gets the atom back unmoved.
    a.set_position(p[0], p[1], p[2]);
    EXPECT_NEAR(f[axis], -(plus - minus) / (2 * h), 1e-6) << "axis " << axis;
  }
}

}  // namespace

TEST_F(Distance_restraints, add_minus_the_gradient_to_the_kits_and_the_cache_records_of_both_atoms) {
  // The pair is (0.8, 2.7, -0.8) apart, a distance of about 2.93, which lies between the two
  // targets tried below.
  QV::Atom& a = atom("C", 0.3, -0.2, 0.1);
  QV::Atom& b = atom("C", 1.1, 2.5, -0.7);
  QV::Molecule& m = molecule({&a, &b});
  for (const double target : {1.4, 4.5}) {  // stretched and compressed
    QV::Distance_restraint restraint(a, b, target, 7.0);
    QV::Atom_group_cache cache(m);
    cache.rebuild();
    a.kit().force().set_zero();
    b.kit().force().set_zero();
    a.kit().stretch_force().set_zero();
    restraint.energy();
    QV::Text before, after;
    restraint.report(before, 0);
    a.set_position(a.x() + 0.5, a.y(), a.z());  // the stored energy is not recomputed by forces
    restraint.forces();
    restraint.report(after, 0);
    a.set_position(a.x() - 0.5, a.y(), a.z());
    // Equal reports show that forces() left the stored energy alone although a had moved.
    EXPECT_STREQ(before.c_str(), after.c_str());
    cache.empty_records();
    a.kit().force().set_zero();
    b.kit().force().set_zero();
    a.kit().stretch_force().set_zero();
    b.kit().stretch_force().set_zero();
    cache.rebuild();  // the records start from the kits' forces
    restraint.forces();
    const QV::Vector_3D_impl fa = a.kit().force();
    const QV::Vector_3D_impl fb = b.kit().force();
    // Record 0 belongs to a and record 1 to b. Every sum was zeroed first, so each sampled record
    // or stretch-force component must equal the kit force: forces() adds one vector to all of
    // them.
    const QV::Atom_cache_record& ra = cache.records()[0];
    EXPECT_EQ(ra.force.x, fa.x());
    EXPECT_EQ(ra.stretch_force.y, fa.y());
    EXPECT_EQ(a.kit().stretch_force().z(), fa.z());
    EXPECT_EQ(cache.records()[1].force.z, fb.z());
    // Records are dropped first because energy() reads them while they exist, and set_position
    // would not move them.
    cache.empty_records();
    expect_force_is_minus_gradient(a, fa, [&] { return restraint.energy(); });
    expect_force_is_minus_gradient(b, fb, [&] { return restraint.energy(); });
  }
}

// During a run the atoms' own positions lag behind: the energy, like the forces, is taken from
// the records while both atoms have one.
TEST_F(Distance_restraints, take_the_energy_from_the_cache_records_while_the_atoms_have_them) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 3, 0, 0);
  QV::Distance_restraint restraint(a, b, 2.0, 10.0);
  QV::Atom_group_cache cache(molecule({&a, &b}));
  cache.rebuild();
  EXPECT_DOUBLE_EQ(restraint.energy(), 5.0);  // the records start where the atoms are
  cache.records()[1].position.x = 2.0;        // moved to the target by a step
  EXPECT_DOUBLE_EQ(restraint.energy(), 0.0);
  cache.empty_records();
  EXPECT_DOUBLE_EQ(restraint.energy(), 5.0);  // without records, the atoms' positions
}

TEST_F(Distance_restraints, add_no_force_at_the_target_for_coincident_atoms_or_without_records) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 2, 0, 0);
  QV::Atom& c = atom("C");
  QV::Molecule& m = molecule({&a, &b, &c});
  QV::Atom_group_cache cache(m);
  // Each of these must leave every force zero: a pair at its target, a pair at one point with no
  // direction to push along, and a term called before any record exists.
  QV::Distance_restraint at_target(a, b, 2.0, 10.0);
  QV::Distance_restraint coincident(a, c, 1.0, 10.0);
  QV::Distance_restraint no_records(a, b, 1.0, 10.0);
  no_records.forces();  // the cache holds no records yet
  cache.rebuild();
  at_target.forces();
  coincident.forces();
  for (QV::Atom* x : {&a, &b, &c}) {
    EXPECT_EQ(x->kit().force().x(), 0.0);
    // A zero distance must not give a NaN from dividing by it.
    EXPECT_TRUE(std::isfinite(x->kit().force().y()));
    EXPECT_EQ(x->kit().stretch_force().x(), 0.0);
  }
  EXPECT_EQ(cache.records()[0].force.x, 0.0);
  cache.empty_records();
  no_records.forces();  // the records are gone: nothing is written through them
  EXPECT_EQ(a.kit().force().x(), 0.0);
  // Unlike energy(), forces() on the prototype raises no flaw.
  QV::prototype<QV::Distance_restraint>().forces();  // no atoms: nothing to do
}

TEST_F(Distance_restraints, far_from_the_target_pull_with_the_force_constant) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 1002, 0, 0);
  QV::Atom_group_cache cache(molecule({&a, &b}));
  cache.rebuild();
  QV::Distance_restraint r(a, b, 2.0, 10.0);
  r.forces();
  // A deviation of 1000 brings the pull within 0.01 of K = 10, the slope of the linear part.
  EXPECT_NEAR(a.kit().force().x(), 10.0, 0.01);  // pulled towards b
  EXPECT_NEAR(b.kit().force().x(), -10.0, 0.01);
  cache.empty_records();
}

TEST_F(Distance_restraints, harmonic_springs_follow_k_times_the_squared_stretch_and_push_along_minus_its_gradient) {
  QV::Atom& a = atom("C", 0.3, -0.2, 0.1);
  QV::Atom& b = atom("O", 1.1, 2.5, -0.7);
  QV::Harmonic_potential plain(a, b);
  // The two-atom constructor gives k = 1 and r0 = 0, so the energy is the plain squared distance,
  // 8.57, with no factor of one half.
  EXPECT_EQ(plain.k(), 1.0);
  EXPECT_EQ(plain.r0(), 0.0);
  EXPECT_NEAR(plain.energy(), 0.8 * 0.8 + 2.7 * 2.7 + 0.8 * 0.8, 1e-12);
  EXPECT_STREQ(plain.name().c_str(), "Harmonic");
  for (const double r0 : {0.0, 1.5, 4.0}) {
    QV::Harmonic_potential spring(a, b, r0, 3.5);
    a.kit().force().set_zero();
    b.kit().force().set_zero();
    a.kit().stretch_force().set_zero();
    spring.forces();
    // Unlike the restraint, the spring leaves the stretch force alone.
    EXPECT_EQ(a.kit().stretch_force().x(), 0.0);
    const QV::Vector_3D_impl fa = a.kit().force();
    const QV::Vector_3D_impl fb = b.kit().force();
    expect_force_is_minus_gradient(a, fa, [&] { return spring.energy(); });
    expect_force_is_minus_gradient(b, fb, [&] { return spring.energy(); });
  }
  // c sits on a; with r0 = 1 and k = 2 the energy is 2·(0 - 1)² = 2, and no force is written.
  QV::Atom& c = atom("C", 0.3, -0.2, 0.1);
  QV::Harmonic_potential coincident(a, c, 1.0, 2.0);
  a.kit().force().set_zero();
  coincident.forces();
  EXPECT_EQ(a.kit().force().x(), 0.0);
  EXPECT_EQ(c.kit().force().y(), 0.0);
  EXPECT_DOUBLE_EQ(coincident.energy(), 2.0);
}
