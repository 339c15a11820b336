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

namespace {

using Listener = QV::Command_1<int>;

// What the accessors show, read the way a caller reads them: each index, then first and last.
std::vector<const Listener*> shown(const QV::Event<Listener>& e) {
  std::vector<const Listener*> seen;
  for (int i = 0; i < e.size(); ++i) seen.push_back(&e.at(i));
  if (e.size() > 0) {
    EXPECT_EQ(&e.first(), seen.front());
    EXPECT_EQ(&e.last(), seen.back());
  }
  return seen;
}

}  // namespace

// Listeners a, b, c, d; while one of them runs it detaches some. Inside the same firing every
// accessor already shows the list without them (never a null entry), the loop runs each
// remaining listener once, and the detached ones are deleted after the firing.
TEST(Event, accessors_show_only_attached_listeners_during_a_firing) {
  struct Case {
    const char* name;
    int actor;
    std::vector<int> detached;  // indices into a, b, c, d; -1 clears the list
    std::vector<int> left;
    std::vector<std::string> ran;
  } cases[] = {
      {"itself", 0, {0}, {1, 2, 3}, {"a", "b", "c", "d"}},
      {"the next one", 0, {1}, {0, 2, 3}, {"a", "c", "d"}},
      {"the last one", 0, {3}, {0, 1, 2}, {"a", "b", "c"}},
      {"an earlier one", 1, {0}, {1, 2, 3}, {"a", "b", "c", "d"}},
      {"two around it", 2, {1, 3}, {0, 2}, {"a", "b", "c"}},
      {"all of them", 1, {-1}, {}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ran;
    std::vector<const Listener*> during;
    {
      QV::Event<Listener> e;
      Listener* all[4] = {};
      const char* names[4] = {"a", "b", "c", "d"};
      for (int k = 0; k < 4; ++k) {
        const std::string name = names[k];
        const bool acts = (k == c.actor);
        all[k] = new Acting([&, name, acts] {
          ran.push_back(name);
          if (!acts) return;
          for (int d : c.detached) {
            if (d < 0)
              e.clear();
            else
              e.detach(all[d]);
          }
          during = shown(e);
        });
        e.attach(all[k]);
      }
      e.fire(1);
      std::vector<const Listener*> expected;
      for (int k : c.left) expected.push_back(all[k]);
      EXPECT_EQ(during, expected);
      EXPECT_EQ(ran, c.ran);
      EXPECT_EQ(shown(e), expected);
      EXPECT_FALSE(e.is_firing());
    }
  }
}

TEST(Event, a_listener_detached_in_a_nested_firing_leaves_both_loops_in_step) {
  std::vector<std::string> ran;
  QV::Event<Listener> e;
  Listener* b = nullptr;
  bool nested = false;
  e.attach(new Acting([&] {
    ran.push_back("a");
    if (nested) return;
    nested = true;
    e.fire(2);  // b detaches a in here
  }));
  b = new Acting([&] {
    ran.push_back("b");
    if (nested && e.size() == 3) e.detach(&e.first());
  });
  e.attach(b);
  e.attach(new Recorder(&ran, "c"));
  e.fire(1);
  // Outer: a, (inner: a, b, c), then b and c once each.
  EXPECT_EQ(ran, std::vector<std::string>({"a", "a", "b", "c:2", "b", "c:1"}));
  EXPECT_EQ(e.size(), 2);
  EXPECT_EQ(&e.first(), b);
}

TEST(Event, a_null_listener_is_refused) {
  km_test::Log_capture capture;
  QV::Event<Listener> e;
  EXPECT_THROW(e.attach(nullptr), QV::Flaw);
  QV::Array_of_own<Listener> others;
  others.append(new Recorder(nullptr, "x"));
  others.append(nullptr);
  EXPECT_THROW(e.adopt_all(others), QV::Flaw);
  EXPECT_EQ(e.size(), 0);
  EXPECT_EQ(others.size(), 2);  // nothing was taken
}
