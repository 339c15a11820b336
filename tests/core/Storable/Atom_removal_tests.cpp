/*
 * Runs each atom-deleting route of the model on the sample and checks what survives. Before each
 * run, two restraints, two springs, two float joints, three picks and four geometry points are
 * hung on the model. Atom 2 appears in one restraint, one spring, one joint, one pick and one
 * point. A listener records the places each removal reports. Every route runs twice, with atom 2
 * first and then second in its terms, and the survivors are checked for energy and for a save and
 * reload.
 */
#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Residue.h"
#include "Collections/Array_of.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Interaction/Harmonic_potential.h"
#include "Measures/Measure_geometry_impl.h"
#include "Model/Cleaner.h"
#include "Model/Float_joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Rigid_body.h"
#include "Model/Selection.h"
#include "Storable/Storable.h"
#include "Util/Flaw.h"
#include "Util/Own.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records the places each removal reports.
struct Removal_record : QV::Command_2<QV::Model&, const std::vector<int>&> {
  // Keeps a pointer to the caller's vector, which must outlive the listener; each reported removal
  // appends one entry to it.
  explicit Removal_record(std::vector<std::vector<int>>& seen) : seen_(&seen) {}
  void execute(QV::Model&, const std::vector<int>& places) override { seen_->push_back(places); }
  std::vector<std::vector<int>>* seen_;
};

// Euclidean distance between two atoms' positions, used to recompute the expected energy by hand.
double length(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) + (a.z() - b.z()) * (a.z() - b.z()));
}

class Atom_removals : public km_test::Storable_fixture {};

// Every way the model deletes atoms ends in one place, which takes out with them every record that
// holds one: the restraints and springs on them, the picked entries, the rigid-body joints on them,
// and the geometry tool's points (which follow the others to their new numbers). What stays is
// still computed and saved right, and reads back on the atoms it was made on.
TEST_F(Atom_removals, every_removal_takes_each_record_on_the_deleted_atoms_and_keeps_the_others) {
  // Fields of one deletion route. doomed must stay ascending because the point checks below search
  // it with binary_search and lower_bound.
  struct Route {
    const char* name;
    std::vector<int> doomed;  // places of the atoms that go, ascending
    bool unpicks_all;         // a cleaner empties the picked list before anything goes
    std::function<void(QV::Model&)> remove;
  };
  const std::vector<Route> routes = {
      {"remove_atom", {2}, false, [](QV::Model& m) { m.remove_atom(m.atom(2)); }},
      {"a cleaner's atoms (Edit > Delete atoms, drawing, hydrogens)", {2}, true,
       [](QV::Model& m) {
         // The lambda does nothing after appending the atom, so the deletion the test expects
         // comes when the cleaner is destroyed at the lambda's end.
         QV::Cleaner cleaner(m);
         cleaner.atoms.append(&m.atom(2));
       }},
      {"purge of a residue marked dead", {0, 1, 2, 3}, false,
       [](QV::Model& m) {
         // Purging residue 0 once it is marked dead takes out all four of its atoms, places 0 to
         // 3, in a single removal.
         m.residue(0).set_dead(true);
         m.purge();
       }},
      {"remove of listed atoms (a chain's cap)", {2}, false,
       [](QV::Model& m) {
         QV::Array_of_ref<QV::Atom> atoms;
         atoms.append(&m.atom(2));
         m.remove(QV::Array_of_ref<QV::Residue>(), atoms);
       }},
      {"remove of a listed residue", {0, 1, 2, 3}, false,
       [](QV::Model& m) {
         QV::Array_of_ref<QV::Residue> residues;
         residues.append(&m.residue(0));
         m.remove(residues, QV::Array_of_ref<QV::Atom>());
       }},
      {"strip (Build > Strip, Remove clashes, the energy reports)", {2}, true,
       [](QV::Model& m) {
         m.atom(2).kit().set_mot_type("0");
         m.kit().strip(true);
       }},
  };
  // The earlier pick mode is kept so it can be restored after both loops.
  const int pick_mode = QV::set_pick_mode(3);
  std::vector<std::vector<int>> seen;
  // One listener serves every pass. It is attached here and detached only after the loops.
  auto* record = new Removal_record(seen);
  QV::attach_removal_listener(record, true);
  // The removed atom stands first in its restraint and its spring, then second.
  for (const bool removed_first : {true, false})
  for (const Route& route : routes) try {
    SCOPED_TRACE(route.name);
    SCOPED_TRACE(removed_first ? "the removed atom first in its terms" : "the removed atom second in its terms");
    // Each pass starts from a freshly built sample, so no route sees another's deletions.
    model->clear();
    seen.clear();
    build_sample();
    QV::Model& m = *model;
    QV::Model_kit& kit = m.kit();
    // The references are taken before the removal so survivors can be compared by address
    // afterwards. That works only if the surviving atoms keep their objects.
    QV::Atom &gone = m.atom(2), &o = m.atom(8), &h1 = m.atom(9), &h2 = m.atom(10), &kept = m.atom(5), &c6 = m.atom(6);
    kit.interactions().add(removed_first ? new QV::Distance_restraint(gone, h1, 3.0, 10.0)
                                         : new QV::Distance_restraint(h1, gone, 3.0, 10.0));
    kit.interactions().add(new QV::Distance_restraint(kept, h1, 2.0, 7.0));
    kit.interactions().add(removed_first ? new QV::Harmonic_potential(gone, o, 1.0, 2.0)
                                         : new QV::Harmonic_potential(o, gone, 1.0, 2.0));
    kit.interactions().add(new QV::Harmonic_potential(c6, h2, 1.5, 3.0));
    kit.rigid_body().add_float_joint(new QV::Float_joint(m.atom(1).position(), gone.position(), m.atom(3).position(),
                                                         m.atom(1), gone, m.atom(3), QV::Own<QV::Atom_group>(new QV::Arbitrary_atom_group)));
    kit.rigid_body().add_float_joint(new QV::Float_joint(kept.position(), c6.position(), m.atom(7).position(), kept,
                                                         c6, m.atom(7), QV::Own<QV::Atom_group>(new QV::Arbitrary_atom_group)));
    for (QV::Atom* picked : {&h1, &gone, &kept}) kit.selection().report_atom(*picked);
    QV::Measure_geometry_impl tool([this]() -> QV::Model& { return *model; });
    // Points sit on places 0, 2, 9 and 5. With doomed {2}, point 1 goes and 9 becomes 8. With
    // doomed {0,1,2,3}, points 0 and 1 go, 9 becomes 5 and 5 becomes 1.
    const int before[4] = {0, 2, 9, 5};
    for (int i = 0; i < 4; ++i) tool.set_atom_point(i, before[i]);

    route.remove(m);

    // Exactly one report per route, even when four atoms go at once.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], route.doomed);
    // Of the four terms, only the two that never touch atom 2 remain, in the order they were
    // added.
    ASSERT_EQ(kit.interactions().term_count(), 2);
    const auto* restraint = dynamic_cast<const QV::Distance_restraint*>(&kit.interactions().term(0));
    const auto* spring = dynamic_cast<const QV::Harmonic_potential*>(&kit.interactions().term(1));
    ASSERT_TRUE(restraint && spring);
    EXPECT_EQ(restraint->first(), &kept);
    EXPECT_EQ(restraint->second(), &h1);
    EXPECT_EQ(spring->first(), &c6);
    EXPECT_EQ(spring->second(), &h2);
    EXPECT_EQ(std::vector<QV::Atom*>(kit.selection().picked().begin(), kit.selection().picked().end()),
              (route.unpicks_all ? std::vector<QV::Atom*>{} : std::vector<QV::Atom*>{&h1, &kept}));
    // The joint built on atom 2 goes; the one whose stub is kept stays.
    ASSERT_EQ(kit.rigid_body().joint_count(), 1);
    EXPECT_EQ(&kit.rigid_body().joint(0).stub(), &kept);
    EXPECT_EQ(kit.rigid_body().float_count(), 1);
    for (int i = 0; i < 4; ++i) {
      // Worked example: a point on 9 with doomed {0,1,2,3} is not found, and lower_bound gives 4,
      // so the expected place is 9 - 4 = 5.
      const bool went = std::binary_search(route.doomed.begin(), route.doomed.end(), before[i]);
      const int below = static_cast<int>(std::lower_bound(route.doomed.begin(), route.doomed.end(), before[i]) -
                                         route.doomed.begin());
      EXPECT_EQ(tool.point_number(i), went ? -1 : before[i] - below) << "point " << i;
    }
    // The renumbered points must still name the same atom objects.
    EXPECT_EQ(&m.atom(tool.point_number(2)), &h1);
    EXPECT_EQ(&m.atom(tool.point_number(3)), &kept);

    // The terms left give the plain formulas on the atoms left.
    const double e = std::fabs(length(kept, h1) - 2.0);
    const double l = length(c6, h2);
    kit.interactions().use_member = false;
    // The expected sum is the restraint term 7e²/(e+1) plus the spring term 3(l−1.5)². For
    // instance, e = 1 gives 3.5 from the restraint.
    EXPECT_NEAR(kit.interactions().energy(), 7.0 * e * e / (e + 1.0) + 3.0 * (l - 1.5) * (l - 1.5), 1e-9);

    // Saved and read back, the restraint stands on the same two atoms.
    const std::string file = path("Work/removed.qvl");
    ASSERT_TRUE(m.kit().storable().save(file.c_str(), "auto detect"));
    QV::Model& back = other_model();
    back.load_replacing(file.c_str(), "auto detect");
    ASSERT_EQ(back.atom_count(), m.atom_count());
    ASSERT_EQ(back.kit().interactions().term_count(), 1);
    const auto* read = dynamic_cast<const QV::Distance_restraint*>(&back.kit().interactions().term(0));
    ASSERT_TRUE(read);
    // The read atoms belong to the other model, so they are matched by coordinates and element
    // rather than by address.
    for (auto [a, b] : {std::pair<const QV::Atom*, const QV::Atom*>{read->first(), &kept}, {read->second(), &h1}}) {
      EXPECT_EQ(a->x(), b->x());
      EXPECT_EQ(a->y(), b->y());
      EXPECT_EQ(std::string(a->element().symbol()), std::string(b->element().symbol()));
    }
    EXPECT_EQ(read->r_eqv(), 2.0);
    EXPECT_EQ(read->k(), 7.0);
  } catch (const QV::Flaw& flaw) {
    // A thrown Flaw or Text becomes a failure for this route, and the loop goes on with the next
    // route.
    ADD_FAILURE() << route.name << (removed_first ? "" : " (second)") << ": " << flaw.message().c_str();
  } catch (const QV::Text& text) {
    ADD_FAILURE() << route.name << (removed_first ? "" : " (second)") << ": " << text.c_str();
  }
  // Detaching and restoring here leaves later tests without the listener and with the earlier pick
  // mode.
  QV::attach_removal_listener(record, false);
  QV::set_pick_mode(pick_mode);
}

}  // namespace
