/*
 * Tests modules and how their commands reach the user interface. Each Module joins a global list
 * when made, install_all calls install on each in that list's order, and install adds commands
 * through handles that collect texts and hand the command to the User_interface registered in the
 * Prototype_repository when the handle goes. The interface either takes the command into an
 * adapter that the module keeps, returns null so the handle deletes the command and the module
 * keeps a null entry, or fails, after which the failure goes to the registered User or to the log
 * and the command is deleted. A shared events list records installs, runs and deletions so tests
 * can check their order.
 */
#include "Controller/Console_interface.h"
#include "Controller/Module.h"
#include "Controller/Std_streams_module.h"
#include "Controller/User_interface.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QV::Any;
using QV::Command;
using QV::Module;
using QV::Module_bool_handle;
using QV::Module_void_handle;
using QV::Text;

namespace {

// One list for every side effect a test checks: installs, runs and deletions; SetUp clears it.
std::vector<std::string> events;

struct Plain : Command {
  explicit Plain(std::string n) : name(std::move(n)) {}
  // Logging in the destructor lets tests see whether the handle, the adapter or the module deleted
  // the command, and when.
  ~Plain() override { events.push_back("delete " + name); }
  void execute() override { events.push_back("run " + name); }
  std::string name;
};

struct Checkable : QV::Command_1<bool> {
  explicit Checkable(std::string n) : name(std::move(n)) {}
  ~Checkable() override { events.push_back("delete " + name); }
  void execute(bool on) override { events.push_back("run " + name + (on ? " true" : " false")); }
  std::string name;
};

// Wraps a taken command, as a front end's adapter does.
struct Adapter : Command {
  // Own takes ownership of the wrapped command; wrapped() reaches it to run it.
  explicit Adapter(Command* c) : wrapped(c) {}
  void execute() override { wrapped().execute(); }
  QV::Own<Command> wrapped;
};

struct Bool_adapter : QV::Command_1<bool> {
  explicit Bool_adapter(QV::Command_1<bool>* c) : wrapped(c) {}
  void execute(bool on) override { wrapped().execute(on); }
  QV::Own<QV::Command_1<bool>> wrapped;
};

// An interface that records what reaches it; by default it takes each command into an adapter.
struct Recording_interface : QV::User_interface {
  // The texts of one handle as they were at hand-over, plus the checked state for checkable
  // commands.
  struct Seen {
    std::string module, menu, item, shortcut, tool_bar, icon, tip;
    bool checked = false;
  };
  std::vector<Seen> seen;
  std::vector<std::string> separators;
  // When false, both add methods return null, so the handle keeps the command and deletes it.
  bool take = true;

  // Copies each text into a std::string so the record outlives the handle.
  static Seen texts_of(const QV::Module_handle& h) {
    return {h.module().name().c_str(), h.menu.c_str(),     h.item.c_str(), h.shortcut.c_str(),
            h.tool_bar.c_str(),        h.icon.c_str(),     h.tip.c_str()};
  }
  Command* add(Module_void_handle& h) override {
    seen.push_back(texts_of(h));
    // release moves the command out of the handle into the Adapter, which is what the module then
    // keeps and runs.
    return take ? new Adapter(h.command.release()) : nullptr;
  }
  QV::Command_1<bool>* add_checkable(Module_bool_handle& h) override {
    seen.push_back(texts_of(h));
    seen.back().checked = h.checked;
    if (!take) return nullptr;
    // The command runs once with its checked state before it is wrapped, which is the "run ad hoc
    // true" a test expects.
    h.command().execute(h.checked);
    return new Bool_adapter(h.command.release());
  }
  void add_separator(const Text& menu) override { separators.push_back(menu.c_str()); }
};

// A module whose install runs whatever the test gives it.
struct Test_module : Module {
  explicit Test_module(const char* name, std::function<void(Test_module&)> how = {})
      : Module(name), install_it(std::move(how)) {}
  // The install is logged before the test's body runs, so order checks always see it first.
  void install() override {
    events.push_back(std::string("install ") + name().c_str());
    if (install_it) install_it(*this);
  }
  std::function<void(Test_module&)> install_it;
};

}  // namespace

// The module list holds only this test's modules; the repository holds a recording interface
// and a recording user.
class Modules : public ::testing::Test {
 protected:
  // The global module list is saved and emptied so only this test's modules are installed, and the
  // repository is restarted and given the recording interface and user.
  void SetUp() override {
    auto& list = Module::modules();
    for (int i = 0; i < list.size(); ++i) saved_.push_back(list.pointer(i));
    list.clear();
    restart_repository();
    QV::Prototype_repository::instance().add(Any(static_cast<QV::User_interface*>(&ui)));
    QV::Prototype_repository::instance().add(Any(static_cast<QV::User*>(&user)));
    events.clear();
  }
  // The test's modules live on its stack, so the list is cleared before the saved modules are put
  // back; the repository restart drops the test's interface and user.
  void TearDown() override {
    restart_repository();
    auto& list = Module::modules();
    list.clear();
    for (Module* m : saved_) list.append(m);
  }
  static void restart_repository() {
    // Captures the log so the restart writes nothing to the test output.
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }

  Recording_interface ui;
  km_test::Recording_user user;

 private:
  std::vector<Module*> saved_;
};

// late is made during A's install and is still installed, after B, and it is the last module in
// the list.
TEST_F(Modules, install_all_follows_the_order_of_making_and_picks_up_new_modules) {
  std::unique_ptr<Test_module> late;
  Test_module a("A", [&](Test_module&) { late.reset(new Test_module("late")); });
  Test_module b("B");
  EXPECT_EQ(Module::modules().size(), 2);
  Module::install_all();
  EXPECT_EQ(events, (std::vector<std::string>{"install A", "install B", "install late"}));
  EXPECT_EQ(&Module::modules().last(), late.get());
}

TEST_F(Modules, a_handle_hands_its_texts_over_when_it_goes) {
  Test_module m("Analysis", [](Test_module& self) {
    Module_void_handle h = self.add(new Plain("info"));
    h.menu = "&Analyse";
    h.item = "&Information";
    events.push_back("texts set");
  });
  m.install();
  ASSERT_EQ(ui.seen.size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"install Analysis", "texts set"}));
  const auto& s = ui.seen[0];
  EXPECT_EQ(s.module, "Analysis");
  EXPECT_EQ(s.menu, "&Analyse");
  EXPECT_EQ(s.item, "&Information");
  for (const std::string* empty : {&s.shortcut, &s.tool_bar, &s.icon, &s.tip}) EXPECT_EQ(*empty, "");
  // The module keeps the adapter, which now owns the command.
  ASSERT_EQ(m.commands().size(), 1);
  // commands() is const, so a const_cast is needed to run the adapter, which runs the wrapped
  // Plain.
  const_cast<Command&>(m.commands().at(0)).execute();
  EXPECT_EQ(events.back(), "run info");
}

TEST_F(Modules, a_command_not_taken_is_deleted_by_its_handle) {
  ui.take = false;
  Test_module m("M", [](Test_module& self) {
    // The handle returned by add is a temporary that goes at the end of this statement, so "delete
    // p" comes before "after plain"; the refused command leaves a null entry in the module.
    self.add(new Plain("p")).item = "&P";
    events.push_back("after plain");
    self.add(new Checkable("c")).item = "&C";
    events.push_back("after checkable");
  });
  m.install();
  EXPECT_EQ(events, (std::vector<std::string>{"install M", "delete p", "after plain", "delete c", "after checkable"}));
  ASSERT_EQ(m.commands().size(), 1);
  // The module keeps one entry for the refused command, and it is null.
  EXPECT_EQ(m.commands().pointer(0), nullptr);
  ASSERT_EQ(m.checkable_commands().size(), 1);
  EXPECT_EQ(m.checkable_commands().pointer(0), nullptr);
}

TEST_F(Modules, a_checkable_command_starts_in_its_checked_state) {
  Test_module m("Compute", [](Test_module& self) {
    Module_bool_handle h = self.add(new Checkable("ad hoc"));
    h.menu = "&Compute";
    h.item = "&Ad hoc";
    h.checked = true;
  });
  m.install();
  ASSERT_EQ(ui.seen.size(), 1u);
  EXPECT_TRUE(ui.seen[0].checked);
  EXPECT_EQ(events, (std::vector<std::string>{"install Compute", "run ad hoc true"}));
  EXPECT_EQ(m.checkable_commands().size(), 1);
}

TEST_F(Modules, destroying_a_module_deletes_what_it_received_checkable_first) {
  {
    Test_module m("M", [](Test_module& self) {
      self.add(new Plain("p1"));
      self.add(new Checkable("c1"));
      self.add(new Plain("p2"));
      self.add(new Checkable("c2"));
    });
    m.install();
    events.clear();
  }
  // On destruction checkable commands are deleted before plain ones, each kind in the order it was
  // added.
  EXPECT_EQ(events, (std::vector<std::string>{"delete c1", "delete c2", "delete p1", "delete p2"}));
}

TEST_F(Modules, adding_no_command_fails_before_a_handle_is_made) {
  km_test::Log_capture log;
  Test_module m("M");
  // A null command fails with Own's invariant message before any handle exists, so ui.seen stays
  // empty.
  EXPECT_EQ(km_test::flaw_description([&] { m.add(static_cast<Command*>(nullptr)); }),
            "class QV::Own<class QV::Command> invariant violation: not initialized.");
  const std::string bool_failure = km_test::flaw_description([&] { m.add(static_cast<QV::Command_1<bool>*>(nullptr)); });
  // For the checkable command only the type name and the failure text are checked, not the whole
  // message.
  EXPECT_NE(bool_failure.find("Command_1<bool>"), std::string::npos) << bool_failure;
  EXPECT_NE(bool_failure.find("invariant violation: not initialized."), std::string::npos) << bool_failure;
  EXPECT_TRUE(ui.seen.empty());
}

TEST_F(Modules, separators_go_to_the_registered_interface) {
  Test_module m("M", [](Test_module& self) { self.add_separator("&File"); });
  Module::install_all();
  EXPECT_EQ(ui.separators, (std::vector<std::string>{"&File"}));
}

TEST_F(Modules, a_failed_hand_over_is_reported_and_the_command_deleted) {
  km_test::Log_capture log;
  // With no interface registered, the lookup fails with a type mismatch that reaches the user as
  // an error. Each command is deleted, the install goes on, and the module keeps no plain command.
  restart_repository();  // no user interface any more
  QV::Prototype_repository::instance().add(Any(static_cast<QV::User*>(&user)));
  Test_module m("M", [](Test_module& self) {
    self.add(new Plain("p")).item = "&P";
    self.add(new Checkable("c")).item = "&C";
    events.push_back("install went on");
  });
  EXPECT_NO_THROW(Module::install_all());
  EXPECT_EQ(events, (std::vector<std::string>{"install M", "delete p", "delete c", "install went on"}));
  ASSERT_EQ(user.reports.size(), 2u);
  for (const std::string& r : user.reports)
    EXPECT_EQ(r.rfind("error: 'class QV::User_interface *' and 'void' are different types. in ", 0), 0u) << r;
  EXPECT_EQ(m.commands().size(), 0);
}

TEST_F(Modules, a_failed_hand_over_without_a_user_goes_to_the_log) {
  // Throws a string literal rather than a Flaw; with no User registered, the message ends up in
  // the log and the command is still deleted.
  struct Failing_interface : Recording_interface {
    Command* add(Module_void_handle&) override { throw "front end gone"; }
  } failing;
  restart_repository();
  QV::Prototype_repository::instance().add(Any(static_cast<QV::User_interface*>(&failing)));
  km_test::Log_capture log;
  Test_module m("M", [](Test_module& self) { self.add(new Plain("p")); });
  EXPECT_NO_THROW(m.install());
  EXPECT_EQ(events, (std::vector<std::string>{"install M", "delete p"}));
  const std::string all = log.all();
  EXPECT_NE(all.find("front end gone\n"), std::string::npos) << all;
}

// Console_interface hands back the very commands it got, running each checkable one with its
// checked state, so the module's entries equal the original pointers.
TEST_F(Modules, the_console_interface_keeps_commands_as_they_are) {
  restart_repository();
  QV::Console_interface console;
  QV::Prototype_repository::instance().add(Any(static_cast<QV::User_interface*>(&console)));
  Plain* plain = new Plain("p");
  Checkable* on = new Checkable("on");
  Checkable* off = new Checkable("off");
  Test_module m("Console", [&](Test_module& self) {
    self.add(plain).menu = "&File";
    {
      // The inner block makes this handle go, with checked already set to true, before off is
      // added, so "run on true" comes before "run off false".
      Module_bool_handle h = self.add(on);
      h.checked = true;
    }
    self.add(off);
    self.add_separator("&File");
  });
  Module::install_all();
  EXPECT_EQ(events, (std::vector<std::string>{"install Console", "run on true", "run off false"}));
  ASSERT_EQ(m.commands().size(), 1);
  EXPECT_EQ(m.commands().pointer(0), plain);
  ASSERT_EQ(m.checkable_commands().size(), 2);
  EXPECT_EQ(m.checkable_commands().pointer(0), on);
  EXPECT_EQ(m.checkable_commands().pointer(1), off);
}

// Std_streams_module joins the module list when made, at its end, and its install adds no command
// of either kind.
TEST_F(Modules, the_standard_streams_module_adds_nothing) {
  QV::Std_streams_module streams;
  EXPECT_EQ(streams.name(), Text("Std_streams"));
  EXPECT_EQ(&Module::modules().last(), &streams);
  Module::install_all();
  EXPECT_TRUE(ui.seen.empty());
  EXPECT_EQ(streams.commands().size() + streams.checkable_commands().size(), 0);
}
