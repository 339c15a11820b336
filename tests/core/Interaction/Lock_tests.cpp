/*
 * Checks Lock, a scope guard over any type with locked() and set_locked(). It sets the mark on
 * construction only when the object is unmarked, and clears it on destruction only if it set it.
 * Md_run records each call and can throw from a chosen one. A failure while taking the mark goes
 * to the user as a fatal report and passes on unchanged. A failure while releasing is reported,
 * logged and dropped, so it never leaves the destructor or hides an earlier failure.
 */
#include "Interaction/Lock.h"

#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using QV::Lock;
using QV::Text;

namespace {

// Anything with a busy mark can be locked: here a stand-in for an MD run, which is no interaction.
struct Md_run {
  bool marked = false;
  std::vector<std::string> calls;
  std::string fail_in;                // "locked", "set_locked 1" or "set_locked 0"
  // The thrown value can be replaced, so one test can try each kind of failure.
  std::function<void()> failure = [] { throw Text("mark broken"); };

  bool locked() {
    calls.push_back("locked");
    if (fail_in == "locked") failure();
    return marked;
  }
  void set_locked(bool on) {
    const std::string call = on ? "set_locked 1" : "set_locked 0";
    calls.push_back(call);
    if (fail_in == call) failure();
    marked = on;
  }
};

// A user that passes the failure in hand on from its fatal-error report, as the console user does.
struct Rethrowing_user : km_test::Recording_user {
  void fatal_error(const Text& t) override {
    Recording_user::fatal_error(t);
    // Only a failure being handled is rethrown; a report with none in hand returns normally.
    if (std::current_exception()) throw;
  }
};

class Locks : public ::testing::Test {
 protected:
  void SetUp() override { use(&user); }
  void TearDown() override { use(nullptr); }
  // Registers the user the reports go to (none when null).
  static void use(QV::User* u) {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    if (u) QV::Prototype_repository::instance().add(QV::Any(u));
  }
  km_test::Recording_user user;
  Md_run run;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Locks, a_lock_sets_the_mark_of_an_unmarked_object_for_its_scope) {
  {
    Lock<Md_run> lock(run);
    EXPECT_TRUE(run.marked);
  }
  EXPECT_FALSE(run.marked);
  // One check and one set on entry, and one clear at the end of the scope.
  EXPECT_EQ(run.calls, (Calls{"locked", "set_locked 1", "set_locked 0"}));
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Locks, an_inner_lock_leaves_the_mark_to_the_scope_that_set_it) {
  {
    Lock<Md_run> outer(run);
    {
      Lock<Md_run> inner(run);
      Lock<Md_run> innermost(run);
    }
    EXPECT_TRUE(run.marked) << "the inner scopes ended, the outer one still holds the mark";
  }
  EXPECT_FALSE(run.marked);
  // The inner locks only check the mark; finding it set, they neither set nor clear it.
  EXPECT_EQ(run.calls, (Calls{"locked", "set_locked 1", "locked", "locked", "set_locked 0"}));
}

TEST_F(Locks, a_mark_set_outside_any_lock_is_left_alone) {
  run.marked = true;
  { Lock<Md_run> lock(run); }
  EXPECT_TRUE(run.marked);
  // Finding the mark already set, the lock neither sets nor clears it.
  EXPECT_EQ(run.calls, (Calls{"locked"}));
}

TEST_F(Locks, a_failure_while_taking_the_mark_is_reported_and_passed_on_unchanged) {
  for (const char* step : {"locked", "set_locked 1"}) {
    user.reports.clear();
    // Each pass starts from a new run, so calls and mark carry nothing over.
    run = Md_run();
    run.fail_in = step;
    std::string caught = "(nothing thrown)";
    try {
      Lock<Md_run> lock(run);
      ADD_FAILURE() << "a lock was made although " << step << " failed";
    } catch (const Text& t) {
      caught = t.c_str();
    }
    EXPECT_EQ(caught, "mark broken") << step;
    // The report names the constructor as the place of failure.
    EXPECT_EQ(user.reports, (Calls{"fatal: Lock::Lock"})) << step;
    EXPECT_EQ(run.calls.back(), step) << "a lock that was never made releases nothing";
  }
}

TEST_F(Locks, a_failure_while_releasing_is_reported_and_goes_no_further) {
  km_test::Log_capture log;
  run.fail_in = "set_locked 0";
  bool went_on = false;
  try {
    {
      Lock<Md_run> lock(run);
    }
    went_on = true;
  } catch (...) {
    ADD_FAILURE() << "the release failure left the destructor";
  }
  EXPECT_TRUE(went_on);
  EXPECT_EQ(user.reports, (Calls{"fatal: Lock::~Lock"}));
  // The destructor reported the failure, logged it as the place, a colon and the message, and
  // swallowed it.
  EXPECT_EQ(log.all(), "Lock::~Lock: mark broken\n") << "the dropped failure stays on record";
}

TEST_F(Locks, a_failure_while_releasing_during_another_failure_lets_the_first_one_through) {
  km_test::Log_capture log;
  run.fail_in = "set_locked 0";
  std::string caught;
  try {
    Lock<Md_run> lock(run);
    // The lock's release throws while this exception unwinds the scope; it has to be dropped,
    // since a second exception leaving a destructor during unwinding ends the program.
    throw std::runtime_error("evaluation failed");
  } catch (const std::runtime_error& e) {
    caught = e.what();
  } catch (...) {
    caught = "another failure";
  }
  EXPECT_EQ(caught, "evaluation failed");
  EXPECT_EQ(run.calls, (Calls{"locked", "set_locked 1", "set_locked 0"})) << "the release was tried";
  EXPECT_EQ(user.reports, (Calls{"fatal: Lock::~Lock"}));
  EXPECT_EQ(log.all(), "Lock::~Lock: mark broken\n");
}

TEST_F(Locks, a_dropped_release_failure_is_kept_in_the_log_whatever_its_kind) {
  struct Case {
    std::function<void()> failure;
    std::string logged;  // besides what a Flaw writes of itself
  };
  // Each kind is logged in its own way: a Text or C string as its message, a standard exception
  // after a std::exception prefix, and anything else as unknown.
  const Case cases[] = {
      {[] { throw Text("text failure"); }, "Lock::~Lock: text failure\n"},
      {[] { throw "c string failure"; }, "Lock::~Lock: c string failure\n"},
      {[] { throw std::logic_error("logic"); }, "Lock::~Lock: std::exception: logic\n"},
      {[] { throw 42; }, "Lock::~Lock: Unknown exception.\n"},
  };
  for (const Case& c : cases) {
    km_test::Log_capture log;
    Md_run r;
    r.fail_in = "set_locked 0";
    r.failure = c.failure;
    { Lock<Md_run> lock(r); }
    EXPECT_EQ(log.all(), c.logged);
  }
  // A Flaw is on record once, by its own records.
  km_test::Log_capture log;
  Md_run r;
  r.fail_in = "set_locked 0";
  r.failure = [] { QV_FLAW("Broken mark"); };
  { Lock<Md_run> lock(r); }
  // A Flaw writes its own record, so the lock adds no line naming itself.
  EXPECT_EQ(log.all().find("Lock::~Lock"), std::string::npos) << log.all();
  EXPECT_NE(log.all().find("Broken mark"), std::string::npos) << log.all();
}

TEST_F(Locks, a_user_that_passes_the_failure_on_from_its_report_changes_nothing) {
  Rethrowing_user rethrowing;
  use(&rethrowing);
  run.fail_in = "set_locked 1";
  // The rethrow inside the user's report does not change what leaves the constructor: it is still
  // the Text.
  EXPECT_THROW(Lock<Md_run> lock(run), Text);
  EXPECT_EQ(rethrowing.reports, (Calls{"fatal: Lock::Lock"}));

  run = Md_run();
  run.fail_in = "set_locked 0";
  km_test::Log_capture log;
  // Even a user that rethrows cannot carry a release failure out of the destructor.
  EXPECT_NO_THROW({ Lock<Md_run> lock(run); });
  EXPECT_EQ(rethrowing.reports, (Calls{"fatal: Lock::Lock", "fatal: Lock::~Lock"}));
}

TEST_F(Locks, without_a_user_the_report_goes_to_the_log) {
  use(nullptr);
  km_test::Log_capture log;
  run.fail_in = "locked";
  EXPECT_THROW(Lock<Md_run> lock(run), Text);
  // The constructor's failure still propagates, and its report ends up as a log line naming
  // Lock::Lock.
  EXPECT_NE(log.all().find("Lock::Lock\n"), std::string::npos) << log.all();
}
