/*
 * Correctness-suite self-test of std::vector used as the engine's array: growth, elements without
 * a default constructor that own heap data, sorting and copying, range erasing and nested vectors.
 * body runs the steps in order with mark_if_untested after each, plus three calls for steps
 * without checks and two more after erasing. The element class counts its constructions and
 * destructions process-wide, and a check compares the two totals.
 */
#include "Test/Test.h"
#include "Util/Own.h"

#include <algorithm>
#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Array_test";

}  // namespace

// An element type that an array must copy and destroy properly: it has no default constructor
// and owns heap data; the process-wide counts show whether every copy was destroyed.
class Class_without_default_constructor {
 public:
  // Each constructor adds one to the construction count; together with the destructor's count, the
  // totals match only once every object is gone.
  explicit Class_without_default_constructor(int value) : value_(new int(value)), constructed_(true) {
    ++constructor_calls_;
  }
  Class_without_default_constructor(const Class_without_default_constructor& other)
      : value_(new int(other.value())), constructed_(true) {
    ++constructor_calls_;
  }
  // Assignment writes into the existing heap int and counts nothing, because no object is made or
  // destroyed.
  Class_without_default_constructor& operator=(const Class_without_default_constructor& other) {
    value_() = other.value();
    return *this;
  }
  ~Class_without_default_constructor() {
    ++destructor_calls_;
    destroyed_ = true;
  }

  int value() const { return value_(); }
  bool was_constructed() const { return constructed_; }
  static int constructor_calls() { return constructor_calls_; }
  static int destructor_calls() { return destructor_calls_; }

 private:
  // Each object, copies included, gets its own heap int, so a copy's value does not depend on the
  // object it came from.
  Own<int> value_;
  bool constructed_ = false;
  bool destroyed_ = false;
  static int constructor_calls_;
  static int destructor_calls_;
};

// The counters are process-wide and never reset, so they total every object the test ever made.
int Class_without_default_constructor::constructor_calls_ = 0;
int Class_without_default_constructor::destructor_calls_ = 0;

class Array_test : public Test {
 public:
  Array_test() : Test("correctness") {}

 protected:
  void body() override {
    ints();
    mark_if_untested();
    objects_without_default_constructor();
    mark_if_untested();
    // Steps 3 to 5 have no checks of their own.
    mark_if_untested();
    mark_if_untested();
    mark_if_untested();
    sorting_and_copying();
    mark_if_untested();
    erasing();
    mark_if_untested();
    mark_if_untested();
    mark_if_untested();
    array_of_arrays();
    mark_if_untested();
  }

 private:
  void ints() {
    std::vector<int> a;
    QV_CHECK("", a.size() == 0);
    for (int n = 0; n <= 8; ++n) {
      a.push_back(n);
      // The expected text is built for each step, e.g. "a.size() == 3" after pushing 2.
      check("", static_cast<int>(a.size()) == n + 1, Text("a.size() == ") + Text(n + 1), source_file, __LINE__);
    }
    for (int i = 0; i < static_cast<int>(a.size()); ++i) QV_CHECK("Array of ints has correct values.", a[i] == i);
  }

  void objects_without_default_constructor() {
    {
      std::vector<Class_without_default_constructor> a;
      for (int i = 0; i < 4; ++i) {
        // Each pass pushes a copy of a temporary. Growing the vector also copies elements, since
        // the class declares no move constructor, and those constructions must be balanced by
        // destructions.
        Class_without_default_constructor temporary(i);
        a.push_back(temporary);
      }
      QV_CHECK("Array size == 4", a.size() == 4);
      for (int i = 0; i < static_cast<int>(a.size()); ++i) {
        QV_CHECK("Array has correct values.", a[i].value() == i);
        QV_CHECK("", a[i].was_constructed());
      }
    }
    // Runs after the inner block ends, when the vector, its elements and every temporary have been
    // destroyed, so each construction should have a matching destruction.
    QV_CHECK("Number of constructor calls is equal to number of destructor calls ",
             Class_without_default_constructor::constructor_calls() == Class_without_default_constructor::destructor_calls ());
  }

  void sorting_and_copying() {
    std::vector<int> a;
    // 0, 2, 4, 3, 1 sort to 0 through 4, so each element equals its index.
    for (int v : {0, 2, 4, 3, 1}) a.push_back(v);
    std::sort(a.begin(), a.end());
    for (int i = 0; i < static_cast<int>(a.size()); ++i) QV_CHECK("", a[i] == i);
    std::vector<int> a_copy;
    for (int v : a) a_copy.push_back(v);
    QV_CHECK("", a_copy.size() == a.size());
    for (int i = 0; i < static_cast<int>(a.size()); ++i) QV_CHECK("", a[i] == i);
  }

  void erasing() {
    std::vector<int> a;
    for (int v = 0; v < 8; ++v) a.push_back(v);
    QV_CHECK("", a.size() == 8);
    // The end of the range is exclusive, so positions 3 to 5 go: 0..7 becomes 0, 1, 2, 6, 7.
    a.erase(a.begin() + 3, a.begin() + 6);
    QV_CHECK("", a.size() == 5);
    // Read only what is there.
    check("", a.size() == 5 && a[0] == 0 && a[1] == 1 && a[2] == 2 && a[3] == 6 && a[4] == 7,
          "a[0]==0 && a[1]==1 && a[2]==2 && a[3]==6 && a[4]==7", source_file, __LINE__);
    // Erasing the whole range leaves size 0.
    a.erase(a.begin(), a.end());
    QV_CHECK("", a.size() == 0);
  }

  void array_of_arrays() {
    // The two inner vectors exist from the start, so a[0] and a[1] can be filled directly.
    std::vector<std::vector<int>> a(2);
    a[0].push_back(1000);
    a[0].push_back(1001);
    a[1].push_back(1010);
    QV_CHECK("", a[0][0] == 1000);
    QV_CHECK("", a[0][1] == 1001);
    QV_CHECK("", a[1][0] == 1010);
  }
};

Array_test the_array_test;

}  // namespace QV
