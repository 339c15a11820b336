/*
 * Registers a prototype of the nested class A with the repository singleton. It checks that clones
 * made through prototype<A>() are separate objects, while two lookups of the prototype give the
 * same one. It then checks that nil<A>() gives one fixed reference that differs from a real
 * object. The global instance constructs the test, and body() runs both groups in turn.
 */
#include "Factory/Prototype_repository.h"
#include "Test/Test.h"
#include "Util/Any.h"
#include "Util/Nil.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Factory/Prototype_repository_test";

}  // namespace

class Prototype_repository_test : public Test {
 public:
  Prototype_repository_test() : Test("correctness") {}

  class A {
   public:
    virtual ~A() = default;
    virtual A* clone() const { return new A; }
  };

 protected:
  void body() override {
    registration_and_lookup();
    mark_if_untested();
    references();
    mark_if_untested();
  }

 private:
  void registration_and_lookup() {
    // Filed under A*; the repository keeps it until it is shut down, and a later run files a new one.
    Any entry(new Any::Adopt_holder<A*>(new A));
    Prototype_repository::instance().add(entry);
    Own<A> p1(prototype<A>().clone());
    Own<A> p2(prototype<A>().clone());
    Own<A> a1_owner(p1().clone());
    Own<A> a2_owner(p2().clone());
    A& a1 = a1_owner();
    A& a2 = a2_owner();
    // Each clone() call makes a new A, so clones of clones of the one prototype must differ.
    QV_CHECK("", &a1 != &a2);
    QV_CHECK("", &prototype<A>() == &prototype<A>());
  }

  void references() {
    A a;
    A& ref = a;
    QV_CHECK("", &a == &ref);
    A& bad_ref = nil<A>();
    QV_CHECK("", &a != &bad_ref);
    QV_CHECK("", &nil <A> () == &bad_ref);
  }
};

Prototype_repository_test the_prototype_repository_test;

}  // namespace QV
