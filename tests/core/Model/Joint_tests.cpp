/*
 * Tests joints, which are three bonded atoms (stub, terminal, directional) marking where a
 * fragment attaches. The tests cover empty joints, creation from the prototype, fragment
 * collection by a bond walk from the terminal, and connect. Connect moves the other joint's
 * fragment so that its terminal sits at a given bond length from this joint's terminal, with its
 * stub direction and plane matching. The Joints fixture builds small bonded pieces through
 * Bonded_atoms, and expect_connected checks every promise of connect at once. Fixed joints, which
 * read stored positions, are set against floating ones, which follow their atoms. flaw_description
 * runs a call and returns the text of the failure it raises.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Residue_impl.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Fixed_joint.h"
#include "Model/Float_joint.h"
#include "Model/Joint.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using QV::Atom;
using QV::Joint;
using QV::Vector_3D_impl;
using km_test::flaw_description;

namespace {

// Adds one to a shared counter each time it runs, so when attached as a position listener it
// counts move notifications; the counter is not owned and must outlive the command.
struct Counting_command : QV::Command {
  explicit Counting_command(int* count) : count_(count) {}
  void execute() override { ++*count_; }
  int* count_;
};

// Copies the atom's coordinates into a vector, so later arithmetic never touches the atom.
Vector_3D_impl position(const Atom& a) { return Vector_3D_impl(a.x(), a.y(), a.z()); }

// Works on a copy of a, so neither input changes.
Vector_3D_impl minus(const Vector_3D_impl& a, const Vector_3D_impl& b) {
  Vector_3D_impl d(a);
  d.subtract(b);
  return d;
}

// Takes its argument by value, so normalize acts only on the copy.
Vector_3D_impl unit(Vector_3D_impl v) {
  v.normalize();
  return v;
}

// Unit normal of the plane as (stub - terminal) x (directional - terminal); for a_piece this is
// (-1,0,0) x (0,1,0) = (0,0,-1), the -z normal named in the opposite-planes test.
Vector_3D_impl normal(const Atom& stub, const Atom& terminal, const Atom& directional) {
  Vector_3D_impl n;
  minus(position(stub), position(terminal)).cross_into(minus(position(directional), position(terminal)), n);
  return unit(n);
}

// Compares component by component; a tolerance of 0 demands exact equality, which the tests use
// for atoms that must not move at all.
void expect_near(const Vector_3D_impl& got, const Vector_3D_impl& want, double tolerance) {
  EXPECT_NEAR(got.x(), want.x(), tolerance);
  EXPECT_NEAR(got.y(), want.y(), tolerance);
  EXPECT_NEAR(got.z(), want.z(), tolerance);
}

// Snapshots positions before connect so they can be compared with the positions afterwards.
std::vector<Vector_3D_impl> positions(const std::vector<Atom*>& atoms) {
  std::vector<Vector_3D_impl> p;
  for (const Atom* a : atoms) p.push_back(position(*a));
  return p;
}

// Lists the group's atoms in the group's own order, so comparisons also check that order.
std::vector<Atom*> atoms_of(const QV::Atom_group& g) {
  std::vector<Atom*> atoms;
  for (int i = 0; i < g.atom_count(); ++i) atoms.push_back(const_cast<Atom*>(&g.atom(i)));
  return atoms;
}

}  // namespace

class Joints : public km_test::Bonded_atoms {
 protected:
  // A fragment: stub s, terminal t, directional d, bonded s-t-d, with a side atom x on d.
  struct Piece {
    Atom* s;
    Atom* t;
    Atom* d;
    Atom* x;
    std::vector<Atom*> all() const { return {s, t, d, x}; }
  };
  // Creates H, N, C and O atoms at the given places and bonds them in the listed order, so x hangs
  // on d and the walk from t reaches x only through d.
  Piece piece(const Vector_3D_impl& s, const Vector_3D_impl& t, const Vector_3D_impl& d, const Vector_3D_impl& x) {
    Piece p{&atom("H", s.x(), s.y(), s.z()), &atom("N", t.x(), t.y(), t.z()), &atom("C", d.x(), d.y(), d.z()),
            &atom("O", x.x(), x.y(), x.z())};
    chain({p.s, p.t, p.d, p.x});
    return p;
  }

  // A: stub at the origin, terminal on x, directional towards +y of the terminal.
  Piece a_piece() { return piece({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1.5, 0.5}); }

  // What connect promises: B's terminal at the length from A's terminal towards A's stub, B's
  // stub along A's stub-to-terminal direction, the planes parallel, B's shape kept, A unmoved.
  void expect_connected(const Piece& a, const std::vector<Vector_3D_impl>& a_before, const Piece& b,
                        const std::vector<Vector_3D_impl>& b_before, double length) {
    const double tol = 1e-9;
    EXPECT_EQ(positions(a.all()).size(), a_before.size());
    // Tolerance 0: connect must leave every atom of A exactly where it was.
    for (std::size_t i = 0; i < a_before.size(); ++i) expect_near(position(*a.all()[i]), a_before[i], 0);
    // r points from A's stub to A's terminal; B's terminal is expected at A.t - length * r, so
    // with a_piece and length 1.5 it lands at (1 - 1.5, 0, 0) = (-0.5, 0, 0).
    const Vector_3D_impl r = unit(minus(position(*a.t), position(*a.s)));
    Vector_3D_impl expected_t(position(*a.t));
    expected_t.add_scaled(-length, r);
    expect_near(position(*b.t), expected_t, tol);
    // B's stub must lie along +r from B's terminal, which points it back towards A's terminal.
    expect_near(unit(minus(position(*b.s), position(*b.t))), r, tol);
    // Equal unit normals mean the two planes are parallel and face the same way, not merely
    // parallel.
    expect_near(normal(*b.s, *b.t, *b.d), normal(*a.s, *a.t, *a.d), tol);
    // Every pairwise distance in B must be unchanged, which holds only if B was moved rigidly.
    const std::vector<Atom*> moved = b.all();
    for (std::size_t i = 0; i < moved.size(); ++i)
      for (std::size_t j = i + 1; j < moved.size(); ++j)
        EXPECT_NEAR(minus(position(*moved[i]), position(*moved[j])).length(), minus(b_before[i], b_before[j]).length(),
                    tol);
  }
};

TEST_F(Joints, made_empty_hold_no_atoms_and_name_the_placeholder_residue) {
  // A default joint has no atoms, so the atom accessors and collect_fragment fail, but the ID and
  // comment can still be set.
  Joint empty;
  EXPECT_FALSE(empty.has_fragment());
  EXPECT_STREQ(empty.local_ID().c_str(), "");
  EXPECT_STREQ(empty.comment().c_str(), "");
  EXPECT_EQ(&empty.residue(), &QV::Residue_impl::prototype());
  EXPECT_EQ(flaw_description([&] { empty.stub(); }), "The joint has no atoms.");
  EXPECT_EQ(flaw_description([&] { empty.directional(); }), "The joint has no atoms.");
  QV::Arbitrary_atom_group g;
  EXPECT_EQ(flaw_description([&] { empty.collect_fragment(g); }), "The joint has no atoms.");
  empty.set_local_ID("3");
  empty.set_comment("N-terminus");
  EXPECT_STREQ(empty.local_ID().c_str(), "3");
  EXPECT_STREQ(empty.comment().c_str(), "N-terminus");
}

TEST_F(Joints, create_makes_a_new_joint_on_three_atoms_from_the_prototype) {
  Atom& s = atom("H");
  Atom& t = atom("N");
  Atom& d = atom("C");
  // Joints from the prototype's create hold the three atoms but no fragment, and belong to the
  // placeholder residue.
  std::unique_ptr<Joint> joint(QV::prototype<Joint>().create(s, t, d));
  EXPECT_EQ(&joint->stub(), &s);
  EXPECT_EQ(&joint->terminal(), &t);
  EXPECT_EQ(&joint->directional(), &d);
  EXPECT_FALSE(joint->has_fragment());
  EXPECT_EQ(&joint->residue(), &QV::Residue_impl::prototype());

  Atom& s2 = atom("H");
  Atom& d2 = atom("C");
  // Replacing the first and third atoms changes stub and directional and leaves the terminal as it
  // was.
  joint->set_first_atom(s2);
  joint->set_third_atom(d2);
  EXPECT_EQ(&joint->stub(), &s2);
  EXPECT_EQ(&joint->terminal(), &t);
  EXPECT_EQ(&joint->directional(), &d2);
}

TEST_F(Joints, the_full_form_requires_a_fragment) {
  Atom& s = atom("H");
  Atom& t = atom("N");
  Atom& d = atom("C");
  // The constructors that take stored positions reject an empty Own before building anything, and
  // the failure text is Own's own invariant message.
  EXPECT_EQ(flaw_description([&] {
              Joint j(s.position(), t.position(), d.position(), s, t, d, QV::Own<QV::Atom_group>());
            }),
            "class QV::Own<class QV::Atom_group> invariant violation: not initialized.");
  EXPECT_EQ(flaw_description([&] {
              QV::Fixed_joint j(s.position(), t.position(), d.position(), s, t, d, QV::Own<QV::Atom_group>());
            }),
            "class QV::Own<class QV::Atom_group> invariant violation: not initialized.");
}

TEST_F(Joints, collect_fragment_walks_the_whole_piece_from_the_terminal_and_clears_the_marks) {
  // stub-terminal-directional-x, a branch y on the terminal, and a molecule apart.
  const Piece p = a_piece();
  Atom& y = atom("C");
  bond(*p.t, y);
  const std::vector<Atom*> apart = chain_of(2);
  Joint joint(*p.s, *p.t, *p.d);

  // Run twice: if the walk left marks on the atoms, the second walk would stop at them and return
  // fewer atoms.
  for (int round = 0; round < 2; ++round) {  // the marks left behind would stop a second walk
    QV::Arbitrary_atom_group g;
    joint.collect_fragment(g);
    // The terminal's three neighbours come before x, which is two bonds from the terminal; the
    // separate chain is never reached.
    EXPECT_EQ(atoms_of(g), (std::vector<Atom*>{p.t, p.s, p.d, &y, p.x}));
    EXPECT_FALSE(any_marked(p.all()));
    EXPECT_FALSE(any_marked(apart));
  }
}

TEST_F(Joints, collect_fragment_of_a_joint_with_a_fragment_adds_the_fragment_only) {
  const Piece p = a_piece();
  auto* fragment = new QV::Arbitrary_atom_group;
  fragment->add(*p.x);
  fragment->add(*p.t);
  // With a fragment present, collect_fragment appends exactly the fragment's atoms in their order
  // after what g already holds, and does no walk.
  QV::Float_joint joint(p.s->position(), p.t->position(), p.d->position(), *p.s, *p.t, *p.d,
                        QV::Own<QV::Atom_group>(fragment));
  EXPECT_TRUE(joint.has_fragment());
  QV::Arbitrary_atom_group g;
  g.add(*p.d);
  joint.collect_fragment(g);
  EXPECT_EQ(atoms_of(g), (std::vector<Atom*>{p.d, p.x, p.t}));
}

TEST_F(Joints, connect_aligns_a_fragment_in_any_orientation) {
  // Fixed seed, so the twenty random layouts repeat on every run.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> coordinate(-8, 8);
  auto any_point = [&] { return Vector_3D_impl(coordinate(random), coordinate(random), coordinate(random)); };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const Piece a = piece(any_point(), any_point(), any_point(), any_point());
    const Piece b = piece(any_point(), any_point(), any_point(), any_point());
    // Atoms not bonded to either piece; connect must leave them exactly in place.
    const std::vector<Atom*> bystanders = chain_of(2, "Ar");
    const auto a_before = positions(a.all());
    const auto b_before = positions(b.all());
    const auto bystanders_before = positions(bystanders);
    Joint ja(*a.s, *a.t, *a.d);
    Joint jb(*b.s, *b.t, *b.d);
    // Lengths run from 1.0 in round 0 to 2.9 in round 19.
    const double length = 1.0 + 0.1 * round;
    ja.connect(jb, length);
    expect_connected(a, a_before, b, b_before, length);
    for (std::size_t i = 0; i < bystanders.size(); ++i) expect_near(position(*bystanders[i]), bystanders_before[i], 0);
    EXPECT_FALSE(any_marked(b.all()));
  }
}

TEST_F(Joints, connect_turns_opposite_planes_and_directions_half_way_round) {
  // A lies in z = 0 with the normal -z and the direction +x; B's terminal stands at (10, 0, 0).
  // Every start below ends in the same place: B's terminal at (-0.5, 0, 0), its stub on +x.
  struct Case {
    const char* what;
    Vector_3D_impl stub, directional, side;
  };
  // Case 1 already has normal -z and its stub on +x, so it only moves; case 2 has normal +z and
  // needs a half turn about the x axis; case 3 has its stub on -x and needs a half turn about the
  // normal.
  const Case cases[] = {
      {"already in place: only moved", {11, 0, 0}, {10, -1, 0}, {10, -1, 1}},
      {"opposite normals", {11, 0, 0}, {10, 1, 0}, {10, 1, -1}},
      {"opposite directions", {9, 0, 0}, {10, 1, 0}, {10, 1, 1}},
  };
  // For every case this is B's start shifted by (-10.5, 0, 0) after any turn, e.g. directional
  // (10, -1, 0) goes to (-0.5, -1, 0).
  const Vector_3D_impl final_stub(0.5, 0, 0), final_terminal(-0.5, 0, 0), final_directional(-0.5, -1, 0),
      final_side(-0.5, -1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Piece a = a_piece();
    const Piece b = piece(c.stub, {10, 0, 0}, c.directional, c.side);
    Joint ja(*a.s, *a.t, *a.d);
    Joint jb(*b.s, *b.t, *b.d);
    ja.connect(jb, 1.5);
    // The tolerance of 1e-12 holds because exact half turns bring in no rounding beyond the sums.
    expect_near(position(*b.s), final_stub, 1e-12);
    expect_near(position(*b.t), final_terminal, 1e-12);
    expect_near(position(*b.d), final_directional, 1e-12);
    expect_near(position(*b.x), final_side, 1e-12);
  }
}

TEST_F(Joints, connect_moves_the_fragment_with_notification) {
  const Piece a = a_piece();
  const Piece b = piece({3, 3, 3}, {4, 3, 3}, {4, 3, 4}, {5, 4, 4});
  int moves = 0;
  // Listeners are attached to every atom of B, so each move of the fragment fires one count per
  // atom.
  for (Atom* x : b.all()) x->kit().position_listeners().attach(new Counting_command(&moves));
  Joint ja(*a.s, *a.t, *a.d);
  Joint jb(*b.s, *b.t, *b.d);
  ja.connect(jb, 1.0);
  // The total being a multiple of 4 shows that each move notifies all four atoms together, never
  // just some of them.
  EXPECT_GE(moves, 4);  // every atom at least in the final move
  EXPECT_EQ(moves % 4, 0);
}

TEST_F(Joints, connect_with_a_degenerate_joint_moves_nothing_and_fails) {
  struct Case {
    const char* what;
    bool on_a;
    Vector_3D_impl s, t, d;
  };
  // Collinear or coincident atoms on either joint give no plane; connect must detect this on both
  // sides before it moves anything.
  const Case cases[] = {
      {"this joint's atoms on one line", true, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
      {"this joint's stub on its terminal", true, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}},
      {"the other joint's atoms on one line", false, {5, 5, 5}, {6, 6, 6}, {8, 8, 8}},
      {"the other joint's atoms at one place", false, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
      {"the other joint's directional on its terminal", false, {5, 5, 5}, {6, 5, 5}, {6, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Piece a = c.on_a ? piece(c.s, c.t, c.d, {3, 3, 3}) : a_piece();
    const Piece b = c.on_a ? piece({5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {7, 7, 7}) : piece(c.s, c.t, c.d, {9, 9, 9});
    int moves = 0;
    for (Atom* x : b.all()) x->kit().position_listeners().attach(new Counting_command(&moves));
    const auto before = positions(b.all());
    Joint ja(*a.s, *a.t, *a.d);
    Joint jb(*b.s, *b.t, *b.d);
    EXPECT_EQ(flaw_description([&] { ja.connect(jb, 1.5); }),
              "Can not connect joints: the stub, terminal and directional atoms of a joint lie on one line.");
    // B unmoved, no notification and no marks left: the check runs before any walk or move.
    for (std::size_t i = 0; i < before.size(); ++i) expect_near(position(*b.all()[i]), before[i], 0);
    EXPECT_EQ(moves, 0);
    EXPECT_FALSE(any_marked(b.all()));
  }
}

TEST_F(Joints, connect_refuses_a_joint_without_atoms_and_a_length_that_is_no_number) {
  const Piece a = a_piece();
  const Piece b = piece({3, 3, 3}, {4, 3, 3}, {4, 3, 4}, {5, 4, 4});
  const auto before = positions(b.all());
  Joint ja(*a.s, *a.t, *a.d);
  Joint jb(*b.s, *b.t, *b.d);
  Joint empty;
  EXPECT_EQ(flaw_description([&] { ja.connect(empty, 1.5); }), "The joint has no atoms.");
  EXPECT_EQ(flaw_description([&] { empty.connect(jb, 1.5); }), "The joint has no atoms.");
  // NaN and infinity are both refused; find only requires the message to start with the shared
  // prefix, whatever value follows it.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_NE(flaw_description([&] { ja.connect(jb, bad); }).find("Can not connect joints at the bond length "),
              std::string::npos);
  for (std::size_t i = 0; i < before.size(); ++i) expect_near(position(*b.all()[i]), before[i], 0);
}

TEST_F(Joints, a_nearly_straight_joint_still_connects_without_losing_precision_to_nan) {
  const Piece a = a_piece();
  // The directional is 1e-6 off the stub-terminal line, so the plane normal comes from a very
  // short cross product.
  const Piece b = piece({0, 0, 5}, {1, 0, 5}, {2, 1e-6, 5}, {3, 1, 5});  // about 1e-6 rad off the line
  const auto a_before = positions(a.all());
  const auto b_before = positions(b.all());
  Joint ja(*a.s, *a.t, *a.d);
  Joint jb(*b.s, *b.t, *b.d);
  ja.connect(jb, 1.2);
  // Summing the three coordinates lets one check catch a NaN or infinity in any of them.
  for (Atom* x : b.all()) EXPECT_TRUE(std::isfinite(x->x() + x->y() + x->z()));
  expect_connected(a, a_before, b, b_before, 1.2);
}

TEST_F(Joints, a_fixed_joint_reads_the_places_its_atoms_had_and_a_floating_one_follows_them) {
  const Piece a = a_piece();
  // Both joints copy A's current positions; the loop below then lifts A's atoms by 10 in z.
  QV::Fixed_joint fixed(a.s->position(), a.t->position(), a.d->position(), *a.s, *a.t, *a.d,
                        QV::Own<QV::Atom_group>(new QV::Arbitrary_atom_group));
  QV::Float_joint floating(a.s->position(), a.t->position(), a.d->position(), *a.s, *a.t, *a.d,
                           QV::Own<QV::Atom_group>(new QV::Arbitrary_atom_group));
  for (Atom* x : a.all()) x->move_by(Vector_3D_impl(0, 0, 10), true);

  const Piece b1 = piece({3, 3, 3}, {4, 3, 3}, {4, 3, 4}, {5, 4, 4});
  Joint j1(*b1.s, *b1.t, *b1.d);
  fixed.connect(j1, 1.5);
  // The fixed joint still uses the stored positions, so B's terminal lands at the unlifted (-0.5,
  // 0, 0).
  expect_near(position(*b1.t), Vector_3D_impl(-0.5, 0, 0), 1e-12);

  const Piece b2 = piece({3, 3, 3}, {4, 3, 3}, {4, 3, 4}, {5, 4, 4});
  Joint j2(*b2.s, *b2.t, *b2.d);
  floating.connect(j2, 1.5);
  // The floating joint reads the lifted atoms, so the terminal lands 10 higher.
  expect_near(position(*b2.t), Vector_3D_impl(-0.5, 0, 10), 1e-12);
}

// A fixed joint keeps copies of the places its atoms had; moved as the other side, its atoms turn
// with the fragment and connect must follow them, not the copies.
TEST_F(Joints, a_fixed_joint_as_the_moving_side_is_read_from_its_atoms) {
  const Piece a = a_piece();
  const Piece b = piece({3, 3, 3}, {4, 3, 3}, {4, 3, 4}, {5, 4, 4});
  const auto a_before = positions(a.all());
  const auto b_before = positions(b.all());
  auto* fragment = new QV::Arbitrary_atom_group;
  // The fragment holds all of B, including the joint's own three atoms, so moving it also moves
  // the places the joint was built from.
  for (Atom* x : b.all()) fragment->add(*x);
  // The positions passed here go stale once the fragment moves; expect_connected passing shows
  // connect read B's atoms instead.
  QV::Fixed_joint moving(b.s->position(), b.t->position(), b.d->position(), *b.s, *b.t, *b.d,
                         QV::Own<QV::Atom_group>(fragment));
  Joint ja(*a.s, *a.t, *a.d);
  ja.connect(moving, 1.5);
  expect_connected(a, a_before, b, b_before, 1.5);
}

// A mark left behind (a clone copies the flag word of an atom marked by a walk under way) must
// not cut the walk short.
TEST_F(Joints, collect_fragment_walks_past_stale_marks) {
  const Piece p = a_piece();
  // Marks set by hand stand for a walk left unfinished.
  p.d->kit().set_flags(QV::Atom_kit::visited);
  p.x->kit().set_flags(QV::Atom_kit::visited);
  // A clone keeps the visited flag, which is how such a mark can outlive its walk.
  EXPECT_FALSE(std::unique_ptr<Atom>(p.x->clone())->kit().flags_clear(QV::Atom_kit::visited));
  Joint joint(*p.s, *p.t, *p.d);
  QV::Arbitrary_atom_group g;
  joint.collect_fragment(g);
  // The walk still reaches d and x, and it clears the marks it found.
  EXPECT_EQ(atoms_of(g), (std::vector<Atom*>{p.t, p.s, p.d, p.x}));
  EXPECT_FALSE(any_marked(p.all()));
}
