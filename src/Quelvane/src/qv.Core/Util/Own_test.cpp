#include "IO/Logger.h"
#include "Test/Test.h"
#include "Util/Flaw.h"
#include "Util/Own.h"

#include <list>
#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Own_test";

}  // namespace

class Own_test : public Test {
 public:
  Own_test() : Test("correctness") {}

  // Counts its live instances.
  class Test_class {
   public:
    Test_class() { ++counter_; }
    ~Test_class() { --counter_; }
    static int counter_;
  };
  // An Own of a base deletes through the base's virtual destructor.
  class A {
   public:
    virtual ~A() = default;
  };
  class B : public A {};

 protected:
  void body() override {
    access();
    mark_if_untested();
    repeated_reads();
    mark_if_untested();
    array_of_own();
    mark_if_untested();
    list_of_own();
    mark_if_untested();
    two_owners_of_one_object();
    mark_if_untested();
    conversion_to_base();
  }

 private:
  void access() {
    Own<int> i(new int(123));
    QV_CHECK("i holds 123", i() == 123);
    i() = 555;
    QV_CHECK("i holds 555", i() == 555);
  }

  void repeated_reads() {
    Own<int> i(new int(123));
    QV_CHECK("i holds 123", i() == 123);
    QV_CHECK("i holds 123", i() == 123);
    QV_CHECK("i holds 123", i() == 123);
    Own<int> second(i);
  }

  void array_of_own() {
    std::vector<Own<int>> v;
    for (int n = 0; n < 10; ++n) {
      Own<int> temporary(new int(n));
      v.push_back(temporary);
    }
    for (int i = 0; i < static_cast<int>(v.size()); ++i) QV_CHECK("Vector contents", v[i]() == i);
    {
      std::vector<Own<Test_class>> w;
      const int size = 10;
      for (int n = 0; n < size; ++n) {
        Own<Test_class> temporary(new Test_class);
        w.push_back(temporary);
      }
      QV_CHECK("", Own_test::Test_class::counter_ == size);
    }
    QV_CHECK("", Own_test::Test_class::counter_ == 0);
  }

  void list_of_own() {
    std::list<Own<int>> l;
    for (int n = 0; n < 10; ++n) {
      Own<int> temporary(new int(n));
      l.push_back(temporary);
    }
    int i = 0;
    for (auto it = l.begin(); it != l.end(); ++it) QV_CHECK("List contents", (*it)() == i++);
    {
      std::list<Own<Test_class>> second;
      const int size = 10;
      for (int n = 0; n < size; ++n) {
        Own<Test_class> temporary(new Test_class);
        second.push_back(temporary);
      }
      QV_CHECK("", Own_test::Test_class::counter_ == size);
      second.clear();
    }
    QV_CHECK("", Own_test::Test_class::counter_ == 0);
  }

// g++ follows the path on which the assignment would not throw and warns of a second delete
// that the detection under test rules out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
  void two_owners_of_one_object() {
    int* shared = new int(123);
    Own<int> i(shared);
    Own<int> j(shared);
    bool success = false;
    {
      // The expected Flaw writes no record; the log works again after the step, whatever happens.
      Logger& log = Logger::instance();
      struct Restore {
        Logger& log;
        bool was_enabled;
        ~Restore() { log.enabled = was_enabled; }
      } restore{log, log.enabled};
      log.enabled = false;
      try {
        j = i;
        report_failure("This point should be unreachable", source_file, __LINE__);
      } catch (const Flaw&) {
        success = true;
      }
    }
    // Only a failed detection leaves the object in j: let it go once.
    if (!success && j.is_valid()) j.release();
    QV_CHECK("Assignment of the same object to two janitors was detected", success);
  }
#pragma GCC diagnostic pop

  void conversion_to_base() {
    Own<A> a(new A);
    Own<B> b(new B);
    Own<A> c(b);
    a = c;
  }
};

int Own_test::Test_class::counter_ = 0;

Own_test the_own_test;

}  // namespace QV
