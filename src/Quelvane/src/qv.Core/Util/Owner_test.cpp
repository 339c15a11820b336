#include "Atom/Owner.h"
#include "Collections/Array_of.h"
#include "Test/Test.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Owner_test";

// The owner record of an object held through a pointer field: deletes the object and clears
// the field. The object owns the record, so nothing of the record is touched after the delete.
template <class T>
class Pointer_owner : public Owner<T> {
 public:
  explicit Pointer_owner(T*& field) : field_(field) {}
  void remove(T& object) override {
    T*& field = field_;
    delete &object;
    field = nullptr;
  }

 private:
  T*& field_;
};

// The owner record of an object held in an owning array: the array deletes and erases it
// ("No such reference." when it is not there).
template <class T>
class Array_owner : public Owner<T> {
 public:
  explicit Array_owner(Array_of_own<T>& array) : array_(array) {}
  void remove(T& object) override { array_.remove(&object); }

 private:
  Array_of_own<T>& array_;
};

// A watcher record: clears the watcher's pointer field.
template <class T>
class Pointer_watcher : public Aware<T> {
 public:
  explicit Pointer_watcher(T*& field) : field_(field) {}
  void detaching(T& /*object*/) override { field_ = nullptr; }

 private:
  T*& field_;
};

// An owned object: it tells its watchers, then its owner, that it goes.
template <class Self>
class Owned {
 public:
  virtual ~Owned() { delete owner_; }
  void set_owner(Owner<Self>* owner) {
    delete owner_;
    owner_ = owner;
  }
  void add_watcher(Aware<Self>* watcher) { watchers_.append(watcher); }
  // The object no longer exists when this returns.
  void destroy() {
    Self& self = static_cast<Self&>(*this);
    for (int i = 0; i < watchers_.size(); ++i) watchers_.at(i).detaching(self);
    owner_->remove(self);
  }

 private:
  Owner<Self>* owner_ = nullptr;
  Array_of_own<Aware<Self>> watchers_;
};

}  // namespace

class Owner_test : public Test {
 public:
  Owner_test() : Test("correctness") {}

  class B : public Owned<B> {};
  class C : public Owned<C> {};
  struct A {
    B* b_ = nullptr;
  };
  struct A2 {
    Array_of_own<B> b_;
  };
  struct A3 {
    C* c_ = nullptr;
  };
  struct B_holder {
    B* b_ = nullptr;
  };

 protected:
  void body() override {
    owner_through_a_pointer_with_a_watcher();
    mark_if_untested();
    owner_through_an_owning_array();
    mark_if_untested();
    owner_through_a_pointer();
    mark_if_untested();
  }

 private:
  void owner_through_a_pointer_with_a_watcher() {
    B* b = new B;
    A a;
    a.b_ = b;
    b->set_owner(new Pointer_owner<B>(a.b_));
    B_holder holder;
    holder.b_ = b;
    b->add_watcher(new Pointer_watcher<B>(holder.b_));
    QV_CHECK("'a' is owner 'b'", a.b_ == b);
    QV_CHECK("'b' in 'holder'", holder.b_ == b);
    b->destroy();
    QV_CHECK("'b' destroyed", a.b_ == 0);
    QV_CHECK("forget 'b'", holder.b_ == 0);
  }

  void owner_through_an_owning_array() {
    A2 a;
    B* b = new B;
    b->set_owner(new Array_owner<B>(a.b_));
    a.b_.append(b);
    QV_CHECK("'a' is owner 'b'", a.b_.size() == 1);
    b->destroy();
    QV_CHECK("'b' destroyed", a.b_.size() == 0);
  }

  void owner_through_a_pointer() {
    C* c = new C;
    A3 a;
    a.c_ = c;
    c->set_owner(new Pointer_owner<C>(a.c_));
    QV_CHECK("'a' is owner 'c'", a.c_ == c);
    c->destroy();
    QV_CHECK("'c' destroyed", a.c_ == 0);
  }
};

Owner_test the_owner_test;

}  // namespace QV
