/*
 * Tests two holders. Own keeps one heap object, hands it over on copy or assignment (leaving the
 * source empty), converts from an owner of a derived type, and deletes the object on reset or at
 * scope end. Any keeps a value of any type: character arrays are stored as Text, and a cast back
 * succeeds only for the exact held type. Counted's live count lets each test check that no object
 * leaks or is deleted twice. Each failure is read back as its message text through
 * flaw_description.
 */
#include "Util/Any.h"
#include "Util/Own.h"
#include "support/Log_capture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

// The constructor raises the shared count and the virtual destructor lowers it, so an owner typed
// on a base still deletes a derived object whole.
struct Counted {
  static int alive;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  virtual ~Counted() { --alive; }
};
// One count serves every test in the program, so each test must end with it back at zero for the
// next test's exact counts to hold.
int Counted::alive = 0;

}  // namespace

TEST(Own, holds_reads_and_resets) {
  QV::Own<int> o(new int(123));
  EXPECT_TRUE(o.is_valid());
  EXPECT_EQ(o(), 123);
  o.reset();
  EXPECT_FALSE(o.is_valid());
}

TEST(Own, containers_keep_order_and_delete_everything) {
  {
    std::vector<QV::Own<Counted>> v;
    std::list<QV::Own<Counted>> l;
    for (int i = 0; i < 5; ++i) {
      // push_back can reallocate the vector and move its owners; the count of ten below shows that
      // no object is lost or deleted during those moves.
      v.push_back(QV::Own<Counted>(new Counted(i)));
      l.push_back(QV::Own<Counted>(new Counted(10 + i)));
    }
    int i = 0;
    for (auto& o : v) EXPECT_EQ(o().value, i++);
    i = 10;
    for (auto& o : l) EXPECT_EQ(o().value, i++);
    EXPECT_EQ(Counted::alive, 10);
  }
  // Leaving the scope destroys both containers, and each owner in them deletes its object.
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Own, hand_over_moves_the_object) {
  QV::Own<Counted> a(new Counted(1));
  QV::Own<Counted> b(new Counted(2));
  // Assignment deletes b's old object (value 2), takes a's object and empties a, so only one
  // Counted is left alive.
  b = a;
  EXPECT_FALSE(a.is_valid());
  EXPECT_EQ(b().value, 1);
  EXPECT_EQ(Counted::alive, 1);
  // release gives up ownership without deleting, so the test must delete the raw pointer itself.
  Counted* raw = b.release();
  EXPECT_FALSE(b.is_valid());
  delete raw;
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Own, failures) {
  km_test::Log_capture log;
  QV::Own<int> empty;
  const std::string not_initialized = "class QV::Own<int> invariant violation: not initialized.";
  EXPECT_EQ(km_test::flaw_description([&] { empty(); }), not_initialized);
  EXPECT_EQ(km_test::flaw_description([&] { empty.release(); }), not_initialized);
  QV::Own<int> receiver(new int(5));
  // The failure is raised before receiver lets go of its own object.
  EXPECT_EQ(km_test::flaw_description([&] { receiver = empty; }), not_initialized);
  EXPECT_EQ(receiver(), 5);  // nothing changed

  Counted* shared = new Counted(7);
  // Two owners of one pointer: the assignment sees the same address on both sides, reports it, and
  // leaves both owners empty after a single delete.
  QV::Own<Counted> x(shared), y(shared);
  EXPECT_EQ(km_test::flaw_description([&] { y = x; }), "Two different janitors holds the same object");
  EXPECT_FALSE(x.is_valid());
  EXPECT_FALSE(y.is_valid());
  EXPECT_EQ(Counted::alive, 0);  // deleted exactly once
}

namespace {

struct Doubled : Counted {
  explicit Doubled(int v) : Counted(2 * v) {}
};

// Counted is the second base, so converting the pointer moves it.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 42;
};
struct Tagged_counted : Tagged, Counted {
  explicit Tagged_counted(int v) : Counted(v) {}
};

// The return converts Own<Doubled> to Own<Counted> by the same handover as a derived-to-base
// assignment.
QV::Own<Counted> made_as_base(int v) {
  QV::Own<Doubled> made(new Doubled(v));
  return made;
}

}  // namespace

TEST(Own, a_derived_owner_hands_over_to_a_base_owner) {
  {
    QV::Own<Doubled> d(new Doubled(2));
    QV::Own<Counted> b(d);
    EXPECT_FALSE(d.is_valid());
    EXPECT_EQ(b().value, 4);
    // The temporary owner returned here deletes its object at the end of the statement, so only
    // b's object is counted.
    EXPECT_EQ(made_as_base(5)().value, 10);
    EXPECT_EQ(Counted::alive, 1);

    // b's Doubled(2) is deleted first; value 6 is 2 × 3.
    b = QV::Own<Doubled>(new Doubled(3));  // the old object goes, the new one is held
    EXPECT_EQ(b().value, 6);
    EXPECT_EQ(Counted::alive, 1);

    // Counted is the second base of Tagged_counted, so its address differs from the whole
    // object's; the check on the next lines shows the handover converts the pointer rather than
    // copying the address.
    Tagged_counted* both = new Tagged_counted(7);
    QV::Own<Tagged_counted> t(both);
    b = t;
    EXPECT_EQ(&b(), static_cast<Counted*>(both));
    EXPECT_EQ(b().value, 7);
    EXPECT_EQ(Counted::alive, 1);
  }
  // Deleting through Counted works for Doubled and Tagged_counted alike because Counted's
  // destructor is virtual.
  EXPECT_EQ(Counted::alive, 0);  // deleted through the base, whole

  km_test::Log_capture log;
  QV::Own<Doubled> empty;
  QV::Own<Counted> receiver(new Counted(1));
  const std::string not_initialized =
      "class QV::Own<class `anonymous namespace'::Doubled> invariant violation: not initialized.";
  // Both assignment and construction from an empty derived owner report the derived owner's type
  // name.
  EXPECT_EQ(km_test::flaw_description([&] { receiver = empty; }), not_initialized);
  EXPECT_EQ(km_test::flaw_description([&] { QV::Own<Counted> taken(empty); }), not_initialized);
  EXPECT_EQ(receiver().value, 1);  // nothing changed

  Doubled* shared = new Doubled(1);
  QV::Own<Doubled> x(shared);
  // y reaches the Doubled through its Counted base, so the same-object check compares the
  // converted addresses.
  QV::Own<Counted> y(shared);
  EXPECT_EQ(km_test::flaw_description([&] { y = x; }), "Two different janitors holds the same object");
  EXPECT_FALSE(x.is_valid());
  EXPECT_FALSE(y.is_valid());
  // receiver still holds Counted(1) from above; resetting it brings the count to zero.
  receiver.reset();
  EXPECT_EQ(Counted::alive, 0);  // deleted exactly once
}

TEST(Any, a_string_literal_is_held_as_a_text) {
  QV::Any literal("text");
  EXPECT_TRUE(literal.type() == typeid(QV::Text));
  EXPECT_EQ(QV::any_cast<QV::Text>(literal), QV::Text("text"));

  char buffer[] = "local";
  QV::Any copied(buffer);
  buffer[0] = 'X';  // the Any holds its own characters
  EXPECT_EQ(QV::any_cast<QV::Text>(copied), QV::Text("local"));

  // Assigning a literal to an existing Any replaces the held Text.
  literal = "other";
  EXPECT_EQ(QV::any_cast<QV::Text>(literal), QV::Text("other"));

  // A pointer stays a pointer.
  const char* pointer = "pointer";
  EXPECT_STREQ(QV::any_cast<const char*>(QV::Any(pointer)), "pointer");
}

TEST(Any, values_cast_back_and_copy) {
  QV::Any a(123), b(456), c(789);
  EXPECT_EQ(QV::any_cast<int>(a), 123);
  EXPECT_EQ(QV::any_cast<int>(b), 456);
  EXPECT_EQ(QV::any_cast<int>(c), 789);
  QV::Any d(111);
  QV::Any copy(d);
  EXPECT_EQ(QV::any_cast<int>(copy), 111);
  QV::Any e(222), f(333);
  e = f;
  EXPECT_EQ(QV::any_cast<int>(e), 333);
  // A default Any reports void as its type, which the mismatch message later names.
  EXPECT_TRUE(QV::Any().is_empty());
  EXPECT_TRUE(QV::Any().type() == typeid(void));
}

TEST(Any, pointers_and_owners) {
  int value = 123;
  QV::Any p(&value);
  EXPECT_EQ(*QV::any_cast<int*>(p), 123);
  QV::Any o(QV::Own<int>(new int(123)));
  EXPECT_EQ(QV::any_cast<QV::Own<int>>(o)(), 123);
}

// destroy deletes the target only for an Adopt_holder and then reports true; plain holders report
// false and leave even a pointer's target alone.
TEST(Any, holders_destroy_only_what_they_adopt) {
  QV::Any::Holder<int> h(111);
  EXPECT_FALSE(h.destroy());
  int value = 5;
  QV::Any::Holder<int*> ref(&value);
  EXPECT_FALSE(ref.destroy());
  EXPECT_EQ(value, 5);

  QV::Any owning(new QV::Any::Adopt_holder<Counted*>(new Counted(3)));
  QV::Any twin(owning);  // two holders name one object
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(QV::any_cast<Counted*>(twin)->value, 3);
  EXPECT_TRUE(twin.holder()->destroy());
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Any, exact_type_mismatch_message) {
  km_test::Log_capture log;
  QV::Any a(1);
  // The message names the requested type first and the held type second.
  EXPECT_EQ(km_test::flaw_description([&] { QV::any_cast<double>(a); }), "'double' and 'int' are different types.");
  EXPECT_EQ(km_test::flaw_description([&] { QV::any_cast<Counted*>(QV::Any()); }),
            "'class `anonymous namespace'::Counted *' and 'void' are different types.");
  EXPECT_EQ(QV::any_cast<int>(a), 1);  // unchanged by the failed casts
}
