/*
 * Tests Composite_interaction, which passes each operation first to one member, the force field,
 * and then to each added term in the order added. Recording_interaction writes every call into a
 * shared journal, so the tests compare journals. The flags use_member and use_terms leave parts
 * out of the forwarded operations and the sums, but locked and set_locked always reach every part.
 * energy, forces and compute take the member's busy mark and release it even when a part throws.
 * The composite owns its member and terms and deletes them when they are replaced, removed or
 * destroyed.
 */
#include "Interaction/Composite_interaction.h"

#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Interaction/Lock.h"
#include "Interaction/Phase_profile.h"
#include "Util/Any.h"
#include "Util/Text.h"
#include "support/Flaw_description.h"
#include "support/Log_capture.h"
#include "support/Recording_interaction.h"
#include "support/Recording_user.h"
#include "timer/Platform_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using km_test::Recording_interaction;
using QV::Composite_interaction;
using QV::Text;

namespace {

using Journal = std::vector<std::string>;

// A model's composite: the force-field member M keeps its own busy mark, as the pair-list
// interaction does; the added terms R1 and R2 keep the frame's.
class Composite : public ::testing::Test {
 protected:
  // A recording user is registered for the test. The member has energy 10 and keeps its own mark;
  // the terms have 0.5 and 0.25, so the full energy is 10.75. The journal is cleared so each test
  // sees only its own calls.
  void SetUp() override {
    restart(&user);
    member = new Recording_interaction(journal, "M", 10);
    member->own_mark = true;
    first = new Recording_interaction(journal, "R1", 0.5);
    second = new Recording_interaction(journal, "R2", 0.25);
    composite.set_member(member);
    composite.add(first);
    composite.add(second);
    journal.clear();
  }
  void TearDown() override { restart(nullptr); }
  // Resets the prototype repository and the User instance and registers u, if one is given.
  // Passing nullptr in TearDown leaves no user behind for other tests.
  static void restart(QV::User* u) {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    if (u) QV::Prototype_repository::instance().add(QV::Any(u));
  }
  // The journal with the busy-mark traffic left out.
  Journal evaluations() const {
    // Leaves out entries holding "locked", which covers both the locked queries and the set_locked
    // calls.
    Journal out;
    for (const std::string& e : journal)
      if (e.find("locked") == std::string::npos) out.push_back(e);
    return out;
  }

  km_test::Recording_user user;
  Journal journal;
  Recording_interaction* member = nullptr;
  Recording_interaction* first = nullptr;
  Recording_interaction* second = nullptr;
  // Declared last, so it is destroyed before the journal that its parts write "deleted" into.
  Composite_interaction composite;
};

// The lists belong to the pair-list interaction; here only their identity matters.
alignas(16) unsigned char pair_bytes[64];
alignas(16) unsigned char switching_bytes[2][64];
// These lists are never built; only their addresses are passed through the composite and compared.
QV::Pair_list& pairs = *reinterpret_cast<QV::Pair_list*>(pair_bytes);
QV::Switching_list& near_list = *reinterpret_cast<QV::Switching_list*>(switching_bytes[0]);
QV::Switching_list& far_list = *reinterpret_cast<QV::Switching_list*>(switching_bytes[1]);

// A forwarded operation, and what each member is expected to write for it.
struct Forwarded {
  const char* entry;
  std::function<void(Composite_interaction&)> run;
};

// Each entry is the text a part writes after its name. make_own_list(1000000) writes "1e+06", the
// number as it is printed.
const Forwarded forwarded[] = {
    {"start", [](Composite_interaction& c) { c.start(); }},
    {"finish", [](Composite_interaction& c) { c.finish(); }},
    {"clear", [](Composite_interaction& c) { c.clear(); }},
    {"prepare", [](Composite_interaction& c) { c.prepare(); }},
    {"add_switching_force 4.5 3.5", [](Composite_interaction& c) { c.add_switching_force(4.5, 3.5, near_list); }},
    {"add_long_force", [](Composite_interaction& c) { c.add_long_force(pairs); }},
    {"add_short_force", [](Composite_interaction& c) { c.add_short_force(); }},
    {"make_switching_list 5", [](Composite_interaction& c) { c.make_switching_list(near_list, 5, far_list); }},
    {"make_long_list 8.7", [](Composite_interaction& c) { c.make_long_list(far_list, 8.7, pairs); }},
    {"make_list 0.5", [](Composite_interaction& c) { c.make_list(pairs, 0.5); }},
    {"make_own_list 1e+06", [](Composite_interaction& c) { c.make_own_list(1000000); }},
};

// The hand-driven counter of the phase-profile tests (10 MHz).
std::int64_t ticks = 0;
// Counter source that returns ticks as set by hand. At 10 MHz, 1000000 ticks is 0.1 s.
bool hand_counter(std::int64_t& t) {
  t = ticks;
  return true;
}

}  // namespace

TEST_F(Composite, a_new_composite_is_empty_with_both_flags_on) {
  Composite_interaction empty;
  EXPECT_EQ(empty.member(), nullptr);
  EXPECT_TRUE(empty.use_member);
  EXPECT_TRUE(empty.use_terms);
  EXPECT_EQ(std::string(empty.name().c_str()), "Composite_interaction");
  EXPECT_EQ(empty.energy(), 0);
  // With no parts to ask, locked answers true.
  EXPECT_TRUE(empty.locked()) << "nothing to ask";
  double xx = -1, yy = -1, zz = -1;
  // The components are set to zero, not left at -1.
  EXPECT_EQ(empty.virial_components(xx, yy, zz), 0);
  EXPECT_EQ(xx + yy + zz, 0);
  empty.compute();
  Text out;
  empty.report(out, 0);
  EXPECT_EQ(out.size(), 0);
}

TEST_F(Composite, every_forwarded_operation_goes_to_the_member_first_then_to_each_term) {
  for (const Forwarded& f : forwarded) {
    journal.clear();
    f.run(composite);
    const std::string e = f.entry;
    // For each operation, the journal shows the member first, then R1 and R2.
    EXPECT_EQ(journal, (Journal{"M " + e, "R1 " + e, "R2 " + e}));
  }
}

TEST_F(Composite, list_operations_hand_on_the_very_lists_they_get) {
  composite.make_long_list(far_list, 8, pairs);
  composite.add_switching_force(4.5, 3.5, near_list);
  const std::vector<const void*> expected{&far_list, &pairs, &near_list};
  // make_long_list records far_list and then pairs, and add_switching_force records near_list, and
  // each part gets the same objects.
  for (Recording_interaction* r : {member, first, second}) EXPECT_EQ(r->lists, expected);
}

TEST_F(Composite, the_use_flags_keep_the_member_or_the_terms_out_of_every_forwarded_operation) {
  struct Case {
    bool use_member, use_terms;
    Journal prefixes;
  };
  const Case cases[] = {{false, true, {"R1 ", "R2 "}}, {true, false, {"M "}}, {false, false, {}}};
  for (const Case& c : cases) {
    composite.use_member = c.use_member;
    composite.use_terms = c.use_terms;
    for (const Forwarded& f : forwarded) {
      journal.clear();
      f.run(composite);
      const std::string e = f.entry;
      Journal expected;
      // The member zeroes the force accumulators the terms add to, even when it takes no part.
      if (e == "prepare" && !c.use_member) expected.push_back("M " + e);
      for (const std::string& p : c.prefixes) expected.push_back(p + e);
      EXPECT_EQ(journal, expected) << e;
    }
  }
}

TEST_F(Composite, energy_sums_the_member_and_the_terms_between_start_and_finish_under_the_members_mark) {
  EXPECT_DOUBLE_EQ(composite.energy(), 10.75);
  // Sequence: ask whether the member is locked, mark it, then start, energy and finish on each
  // part, then release the mark. 10 + 0.5 + 0.25 = 10.75.
  EXPECT_EQ(journal, (Journal{"M locked", "M set_locked 1", "M start", "R1 start", "R2 start", "M energy",
                              "R1 energy", "R2 energy", "M finish", "R1 finish", "R2 finish", "M set_locked 0"}));
  EXPECT_FALSE(member->mark);
}

TEST_F(Composite, energy_with_flags_cleared_leaves_out_what_they_guard) {
  composite.use_terms = false;
  // Without the terms, only the member's 10 is left; without the member, 0.5 + 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(composite.energy(), 10) << "no terms: the member's energy";
  composite.use_terms = true;
  composite.use_member = false;
  EXPECT_DOUBLE_EQ(composite.energy(), 0.75);
  composite.remove_all();
  EXPECT_EQ(composite.energy(), 0) << "member switched off and no terms";
}

TEST_F(Composite, energy_inside_an_outer_lock_on_the_member_keeps_the_mark) {
  {
    // The member is already marked by the outer Lock, so the composite leaves the mark alone and
    // it ends only with this scope.
    QV::Lock<QV::Interaction> run(*member);
    journal.clear();
    composite.energy();
    composite.forces();
    EXPECT_TRUE(member->mark);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "M set_locked 0"), 0);
  }
  EXPECT_FALSE(member->mark);
}

TEST_F(Composite, forces_run_under_the_members_mark_without_start_or_finish) {
  composite.forces();
  // forces takes the mark like energy does but calls no start or finish.
  EXPECT_EQ(journal, (Journal{"M locked", "M set_locked 1", "M forces", "R1 forces", "R2 forces", "M set_locked 0"}));
}

TEST_F(Composite, compute_marks_the_composite_itself_and_so_every_member) {
  composite.compute();
  EXPECT_EQ(journal,
            (Journal{"M locked",  // the frame terms answer without a mark of their own
                     "R1 frame set_locked", "R2 frame set_locked", "M set_locked 1",
                     "M clear", "R1 clear", "R2 clear", "M prepare", "R1 prepare", "R2 prepare", "M start",
                     "R1 start", "R2 start", "M locked", "M forces", "R1 forces", "R2 forces", "M finish",
                     "R1 finish", "R2 finish", "R1 frame set_locked", "R2 frame set_locked", "M set_locked 0"}));
  EXPECT_FALSE(member->mark);
}

TEST_F(Composite, a_member_failure_passes_through_after_the_mark_is_released) {
  member->fail_in = "forces";
  // The member throws a Text in forces. The mark is still released, and the terms' forces never
  // run.
  EXPECT_THROW(composite.compute(), Text);
  EXPECT_FALSE(member->mark);
  EXPECT_EQ(journal.back(), "M set_locked 0");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R1 forces"), 0) << "the rest is skipped";

  journal.clear();
  member->fail_in = "";
  // A term failing in energy releases the member's mark the same way.
  second->fail_in = "energy";
  EXPECT_THROW(composite.energy(), Text);
  EXPECT_FALSE(member->mark);
  EXPECT_EQ(journal.back(), "M set_locked 0");
  EXPECT_TRUE(user.reports.empty()) << "the composite reports nothing of its own";
}

TEST_F(Composite, virials_and_their_components_are_summed_as_the_flags_allow) {
  member->set_results(0, 10, 1, 2, 3);
  first->set_results(0, 0.5, 0.25, 0.125, 0.0625);
  second->set_results(0, -2, -1, 0, 1);
  double xx = 0, yy = 0, zz = 0;
  // Virials: 10 + 0.5 - 2 = 8.5. Components: xx 1 + 0.25 - 1 = 0.25, yy 2 + 0.125 + 0 = 2.125, zz
  // 3 + 0.0625 + 1 = 4.0625.
  EXPECT_DOUBLE_EQ(composite.virial(), 8.5);
  EXPECT_DOUBLE_EQ(composite.virial_components(xx, yy, zz), 8.5);
  EXPECT_DOUBLE_EQ(xx, 0.25);
  EXPECT_DOUBLE_EQ(yy, 2.125);
  EXPECT_DOUBLE_EQ(zz, 4.0625);

  composite.use_member = false;
  // Without the member: 0.5 - 2 = -1.5, and the components are -0.75, 0.125 and 1.0625.
  EXPECT_DOUBLE_EQ(composite.virial(), -1.5);
  EXPECT_DOUBLE_EQ(composite.virial_components(xx, yy, zz), -1.5);
  EXPECT_DOUBLE_EQ(xx, -0.75);
  EXPECT_DOUBLE_EQ(yy, 0.125);
  EXPECT_DOUBLE_EQ(zz, 1.0625);
}

TEST_F(Composite, report_puts_the_added_terms_before_the_force_field) {
  member->set_results(-12.5, 0, 0, 0, 0);
  first->set_results(0.5, 0, 0, 0, 0);
  second->set_results(2, 0, 0, 0, 0);
  struct Case {
    bool use_member, use_terms;
    const char* text;
  };
  const Case cases[] = {{true, true, "R1\t0.5\nR2\t2\nM\t-12.5\n"},
                        {false, true, "R1\t0.5\nR2\t2\n"},
                        {true, false, "M\t-12.5\n"}};
  for (const Case& c : cases) {
    composite.use_member = c.use_member;
    composite.use_terms = c.use_terms;
    Text out = "Energy:\n";
    // report appends a name-tab-energy line for each part in use, terms first, and keeps the text
    // already in out.
    composite.report(out, 3);
    EXPECT_EQ(std::string(out.c_str()), std::string("Energy:\n") + c.text);
  }
}

TEST_F(Composite, locked_asks_every_term_and_the_member_whatever_the_flags) {
  EXPECT_FALSE(composite.locked()) << "the member is not marked";
  member->mark = true;
  // locked asks every part; an unmarked member makes it false and marking the member makes it
  // true.
  EXPECT_TRUE(composite.locked());
  composite.use_member = false;
  composite.use_terms = false;
  member->mark = false;
  EXPECT_FALSE(composite.locked());

  Recording_interaction* unmarked = new Recording_interaction(journal, "U");
  unmarked->own_mark = true;
  composite.add(unmarked);
  member->mark = true;
  // An added term with its own unmarked mark makes the answer false even though the member is
  // marked and both flags are off.
  EXPECT_FALSE(composite.locked()) << "an added term is not marked";
}

TEST_F(Composite, set_locked_goes_to_every_term_then_the_member_whatever_the_flags) {
  composite.use_member = false;
  composite.use_terms = false;
  composite.set_locked(true);
  composite.set_locked(false);
  // Both calls reach the terms first and then the member, with both flags off.
  EXPECT_EQ(journal, (Journal{"R1 frame set_locked", "R2 frame set_locked", "M set_locked 1", "R1 frame set_locked",
                              "R2 frame set_locked", "M set_locked 0"}));
}

TEST_F(Composite, set_locked_is_timed_as_other_before_and_lock_after_while_the_profile_is_enabled) {
  const platform::Counter_source previous = platform::set_counter_source(&hand_counter);
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  ticks = 0;
  profile.reset();
  // Each member's set_locked takes a tenth of a second.
  for (Recording_interaction* r : {member, first, second})
    r->on_call = [](const std::string& what) {
      // Every set_locked call advances the counter by 1000000 ticks, 0.1 s.
      if (what.find("set_locked") != std::string::npos) ticks += 1000000;
    };

  profile.enabled = false;
  ticks = 5000000;
  // While the profile is disabled nothing is timed, but the counter still advances by 0.3 s to
  // 8000000 ticks.
  composite.set_locked(true);
  EXPECT_EQ(profile.other, 0);
  EXPECT_EQ(profile.lock, 0);

  profile.enabled = true;
  // Enabled: 8000000 ticks, 0.8 s, are counted as other before the members run; their three calls
  // add 0.3 s of lock.
  composite.set_locked(false);  // 0.8 s since the mark, then 0.3 s in the members
  EXPECT_DOUBLE_EQ(profile.other, 0.8);
  EXPECT_DOUBLE_EQ(profile.lock, 0.3);

  profile.enabled = false;
  profile.reset();
  // Restores the profile and the previous counter source, so other tests run with the real
  // counter.
  platform::set_counter_source(previous);
}

TEST_F(Composite, adding_no_term_fails_and_changes_nothing) {
  km_test::Log_capture log;
  // A null term fails Own's check, and the start below shows the terms are unchanged.
  EXPECT_EQ(km_test::flaw_description([&] { composite.add(nullptr); }),
            "class QV::Own<class QV::Interaction> invariant violation: not initialized.");
  journal.clear();
  composite.start();
  EXPECT_EQ(journal, (Journal{"M start", "R1 start", "R2 start"}));
}

TEST_F(Composite, remove_all_deletes_the_terms_in_order_and_keeps_the_member) {
  composite.remove_all();
  // remove_all deletes the terms in the order they were added; the member stays and still gives
  // 10.
  EXPECT_EQ(journal, (Journal{"R1 deleted", "R2 deleted"}));
  journal.clear();
  EXPECT_DOUBLE_EQ(composite.energy(), 10);
  EXPECT_EQ(evaluations(), (Journal{"M start", "M energy", "M finish"}));

  journal.clear();
  member->mark = true;
  EXPECT_TRUE(composite.locked());
  // With no terms left, locked asks only the member.
  EXPECT_EQ(journal, (Journal{"M locked"})) << "only the member is asked";

  composite.add(new Recording_interaction(journal, "R3", 1));
  member->mark = false;
  // After the removal, a new term of 1 gives 10 + 1 = 11.
  EXPECT_DOUBLE_EQ(composite.energy(), 11) << "terms can be added again";
}

TEST_F(Composite, a_new_member_replaces_and_deletes_the_old_one) {
  Recording_interaction* replacement = new Recording_interaction(journal, "N", 3);
  composite.set_member(replacement);
  // Replacing the member deletes the old one; the energy becomes 3 + 0.5 + 0.25 = 3.75.
  EXPECT_EQ(journal, (Journal{"M deleted"}));
  EXPECT_EQ(composite.member(), replacement);
  EXPECT_DOUBLE_EQ(composite.energy(), 3.75);
  journal.clear();
  composite.set_member(replacement);
  // Setting the same member again neither deletes nor replaces it.
  EXPECT_TRUE(journal.empty()) << "setting the same member again deletes nothing";
}

TEST(Composite_lifetime, deleting_the_composite_deletes_the_member_first_then_the_terms_in_order) {
  Journal journal;
  {
    Composite_interaction composite;
    composite.add(new Recording_interaction(journal, "R1"));
    composite.set_member(new Recording_interaction(journal, "M"));
    composite.add(new Recording_interaction(journal, "R2"));
  }
  // The member is deleted first even though it was set after R1; then the terms go in the order
  // they were added.
  EXPECT_EQ(journal, (Journal{"M deleted", "R1 deleted", "R2 deleted"}));
}
