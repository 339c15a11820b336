/*
 * Tests the command templates. Member-function commands of arity zero to three, with value,
 * pointer and reference arguments, are put into owning arrays and broadcast, and then the counters
 * and sums they leave are checked. A single test object is defined at namespace scope. body()
 * resets the counters, empties the process-wide array and runs the cases in a fixed order, calling
 * mark_if_untested after each one.
 */
#include "Collections/Array_of.h"
#include "Event/Command.h"
#include "Test/Test.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Event/Event_test";

// Executes every command of the event in append order; the size is read again before each.
template <class C, class... Args>
void broadcast(Array_of_own<C>& event, Args&&... args) {
  for (int i = 0; i < event.size(); ++i) event.at(i).execute(args...);
}

}  // namespace

class Event_test : public Test {
 public:
  Event_test() : Test("correctness") {}

  // Records each call: f counts its calls and the others keep the sum of their last arguments, so
  // a check can tell which member ran and with what.
  struct A {
    int count_f_ = 0, last_f1_ = 0, last_f2_ = 0, last_f3_ = 0, last_f2ptr_ = 0, last_f2ref_ = 0;
    void f() { ++count_f_; }
    void f1(int x) { last_f1_ = x; }
    void f2(int x, int y) { last_f2_ = x + y; }
    void f3(int x, int y, int z) { last_f3_ = x + y + z; }
    void f2ptr(int* p, const int* q) { last_f2ptr_ = *p + *q; }
    void f2ref(int& p, const int& q) { last_f2ref_ = p + q; }
  };

  void foo0() { ++count_foo0_; }
  void foo1(int) { ++count_foo1_; }
  void foo2(int, int) { ++count_foo2_; }
  void foo3(int, int, int) { ++count_foo3_; }

  // Outlives every run; emptied at the start of each.
  static Array_of_own<Command_2<int, int>>& static_event() {
    // A function-local static, built on first use and kept until exit, so it carries commands over
    // from one run to the next.
    static Array_of_own<Command_2<int, int>> the_event;
    return the_event;
  }

 protected:
  void body() override {
    // Both the counters and the static array outlive a run. Without this reset, a second run would
    // start with count_foo2_ at 3 and an old command still in the array, and the checks against 2
    // and 3 would fail.
    count_foo0_ = count_foo1_ = count_foo2_ = count_foo3_ = 0;
    static_event().clear();
    one_event_of_each_arity();
    mark_if_untested();
    process_wide_event();
    mark_if_untested();
    pointer_arguments();
    mark_if_untested();
    reference_arguments();
    mark_if_untested();
  }

 private:
  // Each array holds two commands bound to this test with one bound to a local A between them.
  // Each broadcast must therefore raise the foo counter by 2 and reach A once, which shows every
  // element runs in turn.
  void one_event_of_each_arity() {
    A a;
    Array_of_own<Command> event0;
    Array_of_own<Command_1<int>> event1;
    Array_of_own<Command_2<int, int>> event2;
    Array_of_own<Command_3<int, int, int>> event3;
    event0.append(new Command_template<Event_test>(this, &Event_test::foo0));
    event0.append(new Command_template<A>(&a, &A::f));
    event0.append(new Command_template<Event_test>(this, &Event_test::foo0));
    broadcast(event0);
    QV_CHECK("", a.count_f_ == 1);
    QV_CHECK("", count_foo0_ == 2);
    event1.append(new Command_template_1<Event_test, int>(this, &Event_test::foo1));
    event1.append(new Command_template_1<A, int>(&a, &A::f1));
    event1.append(new Command_template_1<Event_test, int>(this, &Event_test::foo1));
    broadcast(event1, 12);
    QV_CHECK("", a.last_f1_ == 12);
    QV_CHECK("", count_foo1_ == 2);
    event2.append(new Command_template_2<Event_test, int, int>(this, &Event_test::foo2));
    event2.append(new Command_template_2<A, int, int>(&a, &A::f2));
    event2.append(new Command_template_2<Event_test, int, int>(this, &Event_test::foo2));
    broadcast(event2, 12, 34);
    QV_CHECK("", a.last_f2_ == 12+34);
    QV_CHECK("", count_foo2_ == 2);
    event3.append(new Command_template_3<Event_test, int, int, int>(this, &Event_test::foo3));
    event3.append(new Command_template_3<A, int, int, int>(&a, &A::f3));
    event3.append(new Command_template_3<Event_test, int, int, int>(this, &Event_test::foo3));
    broadcast(event3, 12, 34, 56);
    QV_CHECK("", a.last_f3_ == 12+34+56);
    QV_CHECK("", count_foo3_ == 2);
  }

  void process_wide_event() {
    static_event().append(new Command_template_2<Event_test, int, int>(this, &Event_test::foo2));
    broadcast(static_event(), 123, 45);
    // The 3 is the two foo2 commands broadcast in one_event_of_each_arity plus this one, so this
    // check depends on that case running first.
    QV_CHECK("", count_foo2_ == 3);
  }

  void pointer_arguments() {
    int x = 1, y = 2;
    A a;
    Array_of_own<Command_2<int*, const int*>> event;
    event.append(new Command_template_2<A, int*, const int*>(&a, &A::f2ptr));
    broadcast(event, &x, &y);
    QV_CHECK("", a.last_f2ptr_ == 1+2);
  }

  void reference_arguments() {
    int x = 3, y = 7;
    A a;
    Array_of_own<Command_2<int&, const int&>> event;
    event.append(new Command_template_2<A, int&, const int&>(&a, &A::f2ref));
    broadcast(event, x, y);
    QV_CHECK("", a.last_f2ref_ == 3+7);
    // The literal 2 binds to the const int& parameter, so the second argument may be a temporary
    // while the first must be a variable: the sum is now 3+2.
    broadcast(event, x, 2);
    QV_CHECK("", a.last_f2ref_ == 3+2);
  }

  int count_foo0_ = 0;
  int count_foo1_ = 0;
  int count_foo2_ = 0;
  int count_foo3_ = 0;
};

// The single instance, constructed during the dynamic initialization of this file.
Event_test the_event_test;

}  // namespace QV
