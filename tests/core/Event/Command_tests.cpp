#include "Event/Command.h"
#include "Event/Event.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

struct Counter {
  int count = 0;
  int last = 0;
  void tick() { ++count; }
  void take(int v) { last = v; }
  void change(int& target, const int& source) { target = source * 2; }
  void sum3(int a, int b, int c) { last = a + b + c; }
};

// A listener that records its name each time it runs.
struct Recorder : QV::Command_1<int> {
  std::vector<std::string>* log;
  std::string name;
  static int alive;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) { ++alive; }
  ~Recorder() override { --alive; }
  void execute(int v) override { log->push_back(name + ":" + std::to_string(v)); }
};
int Recorder::alive = 0;

// Runs a callback while being executed.
struct Acting : QV::Command_1<int> {
  std::function<void()> act;
  explicit Acting(std::function<void()> a) : act(std::move(a)) {}
  void execute(int) override { act(); }
};

}  // namespace

TEST(Command, bound_commands_call_their_members) {
  Counter c;
  QV::Command* tick = new QV::Command_template<Counter>(&c, &Counter::tick);
  tick->execute();
  tick->execute();
  delete tick;  // the target stays
  EXPECT_EQ(c.count, 2);

  QV::Command_template_1<Counter, int> take(&c, &Counter::take);
  take.execute(42);
  EXPECT_EQ(c.last, 42);

  int target = 0;
  QV::Command_template_2<Counter, int&, const int&> change(&c, &Counter::change);
  change.execute(target, 21);
  EXPECT_EQ(target, 42);

  QV::Command_template_3<Counter, int, int, int> sum(&c, &Counter::sum3);
  sum.execute(1, 2, 3);
  EXPECT_EQ(c.last, 6);

  QV::No_command nothing;
  nothing.execute();
}

TEST(Event, fires_in_attach_order_and_deletes_listeners_not_targets) {
  std::vector<std::string> log;
  {
    QV::Event<QV::Command_1<int>> e;
    e.attach(new Recorder(&log, "a"));
    e.attach(new Recorder(&log, "b"));
    e.fire(7);
    EXPECT_EQ(Recorder::alive, 2);
  }
  EXPECT_EQ(log, std::vector<std::string>({"a:7", "b:7"}));
  EXPECT_EQ(Recorder::alive, 0);
}

TEST(Event, listener_appended_while_firing_runs_in_the_same_firing) {
  std::vector<std::string> log;
  QV::Event<QV::Command_1<int>> e;
  e.attach(new Acting([&] {
    if (e.size() == 1) e.attach(new Recorder(&log, "late"));
  }));
  e.fire(1);
  EXPECT_EQ(log, std::vector<std::string>({"late:1"}));
}

TEST(Event, listeners_detached_while_firing_are_removed_after_it) {
  std::vector<std::string> log;
  QV::Event<QV::Command_1<int>> e;
  Recorder* second = new Recorder(&log, "second");
  Acting* self = nullptr;
  self = new Acting([&] {
    e.detach(self);    // detaches itself ...
    e.detach(second);  // ... and the next one, which must not run any more
    log.push_back("first");
  });
  e.attach(self);
  e.attach(second);
  e.attach(new Recorder(&log, "third"));
  e.fire(3);
  EXPECT_EQ(log, std::vector<std::string>({"first", "third:3"}));
  EXPECT_EQ(e.size(), 1);
  EXPECT_EQ(Recorder::alive, 1);
  e.fire(4);
  EXPECT_EQ(log.back(), "third:4");
}

TEST(Event, a_failing_listener_stops_the_firing_and_leaves_the_list_sound) {
  km_test::Log_capture capture;
  std::vector<std::string> log;
  QV::Event<QV::Command_1<int>> e;
  Acting* failing = nullptr;
  failing = new Acting([&] {
    e.detach(failing);
    QV_FLAW("listener failed");
  });
  e.attach(failing);
  e.attach(new Recorder(&log, "after"));
  EXPECT_THROW(e.fire(1), QV::Flaw);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e.size(), 1);
  EXPECT_FALSE(e.is_firing());
  e.fire(2);
  EXPECT_EQ(log, std::vector<std::string>({"after:2"}));
}
