/*
 * Correctness-suite self-test of Any and its holders: plain and adopting holders' destroy, int
 * values, a pointer, an owning Own value and a vector of mixed Any values. body runs the five
 * steps in order and calls mark_if_untested after each one. The checks go through any_cast, which
 * must name the exact held type.
 */
#include "Test/Test.h"
#include "Util/Any.h"
#include "Util/Own.h"

#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Any_test";

}  // namespace

class Any_test : public Test {
 public:
  Any_test() : Test("correctness") {}

 protected:
  void body() override {
    holders();
    mark_if_untested();
    int_values();
    mark_if_untested();
    int_pointer();
    mark_if_untested();
    own_of_int();
    mark_if_untested();
    list_of_any();
    mark_if_untested();
  }

 private:
  void holders() {
    Own<Any::Placeholder> i_holder(new Any::Holder<int>(111));
    Any::Placeholder& i = i_holder();
    // A plain Holder owns nothing, so destroy reports false both for an int and for a pointer to
    // an int owned elsewhere.
    QV_CHECK("", !i.destroy());
    Own<int> i222(new int(222));
    // i222 keeps its int; the holder only points at it.
    Own<Any::Placeholder> p_holder(new Any::Holder<int*>(&i222()));
    Any::Placeholder& p = p_holder();
    QV_CHECK("", !p.destroy());
    Own<Any::Placeholder> p3_holder(new Any::Adopt_holder<int*>(new int(333)));
    Any::Placeholder& p3a = p3_holder();
    // Adopt_holder deletes its int, nulls the pointer and returns true, so deleting the holder
    // afterwards frees only the holder.
    QV_CHECK("", p3a.destroy());
    // The owners let go of the holders newest first.
  }

  void int_values() {
    Any a(123), b(456), c(789);
    QV_CHECK("Successful construction.", any_cast <int> (a) == 123);
    QV_CHECK("Successful construction.", any_cast <int> (b) == 456);
    QV_CHECK("Successful construction.", any_cast <int> (c) == 789);
    any_cast<int>(a) = 111;
    any_cast<int>(b) = 222;
    any_cast<int>(c) = 333;
    QV_CHECK("Successful assignment.", any_cast <int> (a) == 111);
    QV_CHECK("Successful assignment.", any_cast <int> (b) == 222);
    QV_CHECK("Successful assignment.", any_cast <int> (c) == 333);
    // Copying an Any clones its holder, so copy and a each hold their own int, both 111.
    Any copy(a);
    QV_CHECK("", any_cast <int> (copy) == 111);
    QV_CHECK("", any_cast <int> (a) == 111);
  }

  void int_pointer() {
    int i = 123;
    // &i is held as an int*, so the cast must name int*, and writing through it changes i itself.
    Any a(&i);
    QV_CHECK("Successful construction.", *any_cast <int*> (a) == 123);
    *any_cast<int*>(a) = 111;
    QV_CHECK("Successful assignment.", *any_cast <int*> (a) == 111);
  }

  void own_of_int() {
    Own<int> i(new int(123));
    QV_CHECK("", i.is_valid());
    // The check after this expects the Own copy made for the holder to take the int over from i.
    Any a(i);
    QV_CHECK("", !i.is_valid());
    QV_CHECK("Successful construction.", any_cast <Own <int> > (a)() == 123);
  }

  void list_of_any() {
    std::vector<Any> v;
    v.push_back(Any(1));
    v.push_back(Any(2.0));
    Own<double> d(new double(3.3));
    v.push_back(Any(d));
    QV_CHECK_EQUAL(any_cast<int>(v[0]), 1.0, 1e-5);
    QV_CHECK_EQUAL(any_cast<double>(v[1]), 2.0, 1e-5);
    QV_CHECK_EQUAL(any_cast<Own<double>>(v[2])(), 3.3, 1e-5);
    std::vector<Any> copy;
    // Each push copies an element, cloning its holder; the final check expects v[2]'s Own to have
    // handed its double to copy[2], while the int and the double stay readable in both vectors.
    for (const Any& element : v) copy.push_back(element);
    QV_CHECK("", any_cast <int> (copy[0]) == 1);
    QV_CHECK_EQUAL(any_cast<double>(copy[1]), 2.0, 1e-5);
    QV_CHECK_EQUAL(any_cast<Own<double>>(copy[2])(), 3.3, 1e-5);
    QV_CHECK("", any_cast <int> (v[0]) == 1);
    QV_CHECK_EQUAL(any_cast<double>(v[1]), 2.0, 1e-5);
    QV_CHECK("", !any_cast <Own <double> > (v[2]).is_valid());
  }
};

// A static instance, made at program start; its Test base receives the suite name "correctness".
Any_test the_any_test;

}  // namespace QV
