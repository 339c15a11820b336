/*
 * Tests the prototype repository: adding values keyed by their type, looking them up, the shutdown
 * that releases entries newest first and logs each step, and its release at process exit without a
 * shutdown. Small types in repo_test record their destruction in the shared deaths vector, so a
 * test can tell which entries the repository deleted and in what order. adopted wraps a pointer in
 * an Adopt_holder, so the repository deletes the object, while a plain Any only refers to it. The
 * fixture restarts the repository and forgets the cached user before and after each test.
 */
#include "Factory/Prototype_repository.h"
#include "Factory/Prototype_repository_impl.h"
#include "IO/User.h"
#include "Util/Program_folders.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using QV::Any;
using QV::Prototype_repository;

namespace repo_test {

// Shared by every test. SetUp clears it after the restart, whose releases would otherwise be
// recorded in it.
std::vector<std::string> deaths;

struct Identity {
  explicit Identity(std::string n) : name(std::move(n)) {}
  virtual ~Identity() { deaths.push_back(name); }
  // Appends a prime to the name, so clones can be told apart from the prototype.
  virtual Identity* clone() const { return new Identity(name + "'"); }
  std::string name;
};

struct Application {
  virtual ~Application() { deaths.push_back("application"); }
};

// Never registered; it stands for a type the repository does not hold.
struct Missing {};

// Asks for a folder as it dies.
struct Exit_probe {
  // Writes the report folder to standard error from its destructor, which runs while the
  // repository is released at exit.
  virtual ~Exit_probe() { std::fputs((QV::Program_folders::report() + "\n").c_str(), stderr); }
};

struct Named_user : km_test::Recording_user {
  explicit Named_user(std::string n) : name(std::move(n)) {}
  ~Named_user() override { deaths.push_back(name); }
  std::string name;
};

template <class T>
Any adopted(T* object) {
  return Any(new Any::Adopt_holder<T*>(object));
}

}  // namespace repo_test

using namespace repo_test;

// Each test starts from an empty repository and leaves an empty one behind.
class Repository : public ::testing::Test {
 protected:
  void SetUp() override {
    // The restart comes before deaths is cleared, because restarting may delete adopted objects
    // left by earlier tests.
    restart();
    deaths.clear();
  }
  void TearDown() override { restart(); }
  static void restart() {
    // The quiet capture keeps the restart's records out of any capture a test makes. Forgetting
    // the user clears the user that User::instance keeps after its first lookup.
    km_test::Log_capture quiet;
    Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }
  Prototype_repository& repository = Prototype_repository::instance();
};

TEST_F(Repository, a_registered_prototype_is_the_same_object_on_every_call) {
  Identity* id = new Identity("id");
  // add answers the number of entries after adding, so 1 for the first.
  EXPECT_EQ(repository.add(adopted<Identity>(id)), 1);
  Identity& first = QV::prototype<Identity>();
  Identity& second = QV::prototype<Identity>();
  EXPECT_EQ(&first, id);
  EXPECT_EQ(&second, id);
  // Each clone is a new object owned by the caller, hence the deletes.
  Identity* a = first.clone();
  Identity* b = first.clone();
  EXPECT_NE(a, b);
  EXPECT_NE(a, id);
  delete a;
  delete b;
}

TEST_F(Repository, adding_counts_registrations_and_one_form_empties_the_callers_value) {
  Application app;
  Any kept(static_cast<Application*>(&app));
  // Adding through a const reference copies and leaves kept as it was. The non-const overload
  // below takes the value and empties given.
  EXPECT_EQ(repository.add(static_cast<const Any&>(kept)), 1);
  EXPECT_FALSE(kept.is_empty());
  Any given(static_cast<Application*>(&app));
  EXPECT_EQ(repository.add(given), 2);
  EXPECT_TRUE(given.is_empty());
  // The count runs across types: this third add answers 3 although it is filed under int.
  EXPECT_EQ(repository.add(Any(3)), 3);
  EXPECT_EQ(QV::any_cast<Application*>(repository.find(typeid(Application*))), &app);
  EXPECT_EQ(QV::any_cast<int>(repository.find(typeid(int))), 3);
  km_test::Log_capture log;
  repository.shutdown();
  // app lives on the stack and is held only through plain Any values, so shutdown removes them
  // without deleting it.
  EXPECT_TRUE(deaths.empty()) << "a plain holder only refers";
}

TEST_F(Repository, a_second_registration_wins_and_both_are_released_newest_first) {
  repository.add(adopted<Identity>(new Identity("old")));
  repository.add(adopted<Identity>(new Identity("new")));
  // Lookup answers the newest entry for a type. The older entry stays filed and is still released.
  EXPECT_EQ(QV::prototype<Identity>().name, "new");
  km_test::Log_capture log;
  repository.shutdown();
  EXPECT_EQ(deaths, (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(log.all(), "destroy class repo_test::Identity *\ndestroy class repo_test::Identity *\n");
}

TEST_F(Repository, shutdown_releases_newest_first_and_logs_each_step) {
  Application application;
  repository.add(adopted<Identity>(new Identity("identity")));
  repository.add(Any(static_cast<Application*>(&application)));
  repository.add(adopted<QV::User>(new Named_user("user")));
  km_test::Log_capture log;
  repository.shutdown();
  // Log records come in threes: the action, the type name, then a line end. "remove  " with two
  // spaces marks entries that were only referred to.
  const std::vector<std::string> expected = {
      "destroy ", "class QV::User *", "\n", "remove  ", "class repo_test::Application *", "\n",
      "destroy ", "class repo_test::Identity *", "\n"};
  EXPECT_EQ(log.records(), expected);
  EXPECT_EQ(deaths, (std::vector<std::string>{"user", "identity"}));
}

TEST_F(Repository, a_missing_type_gives_an_empty_value_whose_cast_names_void) {
  const Any& found = repository.find(typeid(Missing*));
  EXPECT_TRUE(found.is_empty());
  km_test::Log_capture log;
  // For a missing type, prototype casts the empty value, and that cast fails naming void.
  EXPECT_EQ(km_test::flaw_description([] { QV::prototype<Missing>(); }),
            "'class repo_test::Missing *' and 'void' are different types.");
  // The lookups filed nothing.
  log.clear();
  repository.shutdown();
  EXPECT_TRUE(log.records().empty());
}

TEST_F(Repository, after_shutdown_adding_and_finding_fail_and_shutdown_is_harmless) {
  km_test::Log_capture log;
  repository.shutdown();
  const std::string not_initialized =
      "class QV::Own<class QV::Prototype_repository_protocol> invariant violation: not initialized.";
  // After shutdown, add and find fail the Own invariant of the repository's inner object. A second
  // shutdown logs nothing.
  EXPECT_EQ(km_test::flaw_description([&] { repository.add(Any(1)); }), not_initialized);
  EXPECT_EQ(km_test::flaw_description([&] { repository.find(typeid(int)); }), not_initialized);
  log.clear();
  repository.shutdown();
  EXPECT_TRUE(log.records().empty());
}

TEST_F(Repository, an_empty_value_is_filed_under_void) {
  // An empty Any has type void, so it is filed, and later removed, under that name.
  repository.add(Any());
  EXPECT_TRUE(repository.find(typeid(void)).is_empty());
  km_test::Log_capture log;
  repository.shutdown();
  EXPECT_EQ(log.all(), "remove  void\n");
}

// Uses the implementation directly: find by text uses the printed pointer type, set files under a
// given name, and every entry is released when impl goes out of scope.
TEST(Repository_impl, names_are_the_printed_pointer_types_and_set_files_under_a_given_name) {
  km_test::Log_capture log;
  {
    QV::Prototype_repository_impl impl;
    Application app;
    impl.add(typeid(Application*), Any(static_cast<Application*>(&app)));
    EXPECT_EQ(QV::any_cast<Application*>(impl.find(QV::Text("class repo_test::Application *"))), &app);
    EXPECT_TRUE(impl.find(QV::Text("no such name")).is_empty());
    impl.set("a name", Any(5));
    impl.set("a name", Any(6));
    EXPECT_EQ(QV::any_cast<int>(impl.find(QV::Text("a name"))), 6);
    // The count 4 includes both set calls, so each set files another entry and find answers the
    // newest. The log below shows three int removals.
    EXPECT_EQ(impl.add(typeid(int), Any(7)), 4);
  }
  EXPECT_EQ(log.all(), "remove  int\nremove  int\nremove  int\nremove  class repo_test::Application *\n");
}

TEST_F(Repository, the_user_is_looked_up_once_and_kept) {
  Named_user* first = new Named_user("first");
  repository.add(adopted<QV::User>(first));
  EXPECT_EQ(&QV::User::instance(), first);
  repository.add(adopted<QV::User>(new Named_user("second")));
  // User::instance keeps the result of its first lookup, so a later registration is seen only
  // after forget_instance.
  EXPECT_EQ(&QV::User::instance(), first);
  QV::User::forget_instance();
  EXPECT_EQ(static_cast<Named_user&>(QV::User::instance()).name, "second");
}

TEST_F(Repository, no_registered_user_fails_the_cast) {
  km_test::Log_capture log;
  // With no user filed, the cast of the empty lookup fails naming void.
  EXPECT_EQ(km_test::flaw_description([] { QV::User::instance(); }), "'class QV::User *' and 'void' are different types.");
}

// In a fresh process: the repository is made, a prototype registered, then a program folder is
// asked for, and the program ends without shutting the repository down. Releasing it at exit
// must touch nothing already destroyed (the prototype asks for a folder as it dies), and must
// not make a logger then (whose log file and log text would be made while the process is being
// torn down): its records go to standard error, exactly as written.
class Repository_at_exit : public ::testing::Test {
 protected:
  // The threadsafe style runs the test binary again for the death test, so the child starts with a
  // fresh repository instead of a copy of this one.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // The exit code tells the parent whether the report folder was derived from the start folder.
  // std::exit then runs the static destructors, which release the repository with the probe still
  // filed.
  static void left_at_exit() {
    Prototype_repository::instance().add(adopted(new Exit_probe));
    QV::Program_folders::set_start_folder("/km-no-such-folder/bin");
    const QV::Text report = QV::Program_folders::report();
    // The expected report is the start folder followed by "../Report/".
    std::exit(report == QV::Text("/km-no-such-folder/bin/../Report/") ? 0 : 1);
  }
};

TEST_F(Repository_at_exit, is_released_safely_without_a_shutdown) {
  // Expected standard error: first the probe's folder report, then the destroy record, written as
  // is because no logger may be made at exit.
  EXPECT_EXIT(left_at_exit(), testing::ExitedWithCode(0),
              "^/km-no-such-folder/bin/\\.\\./Report/\n"
              "destroy class repo_test::Exit_probe \\*\n$");
}
