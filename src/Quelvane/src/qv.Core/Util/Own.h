#ifndef QV_UTIL_OWN_H
#define QV_UTIL_OWN_H

#include "Util/Flaw.h"
#include "Util/Type_name.h"

#include <type_traits>
#include <typeinfo>

namespace QV {

// Single owner of a heap object (a "janitor"): deletes it when it goes, hands it over, never shares.
template <class T>
class Own {
 public:
  Own(T* p = nullptr) : p_(p) {}
  Own(const Own& other) : p_(nullptr) {
    Own& source = const_cast<Own&>(other);
    source.require();
    p_ = source.p_;
    source.p_ = nullptr;
  }
  // An owner of a derived object hands it over to an owner of its base, as a pointer converts;
  // the base must delete through a virtual destructor.
  template <class U, class = std::enable_if_t<!std::is_same<U, T>::value && std::is_convertible<U*, T*>::value>>
  Own(const Own<U>& other) : p_(nullptr) {
    static_assert(std::has_virtual_destructor<T>::value, "an Own of a base deletes through its virtual destructor");
    p_ = const_cast<Own<U>&>(other).release();
  }
  template <class U, class = std::enable_if_t<!std::is_same<U, T>::value && std::is_convertible<U*, T*>::value>>
  Own& operator=(const Own<U>& other) {
    Own taken(other);
    return *this = taken;
  }
  Own& operator=(const Own& other) {
    if (this == &other) return *this;
    Own& source = const_cast<Own&>(other);
    source.require();
    T* taken = source.p_;
    const bool same = (taken == p_);
    delete p_;
    source.p_ = nullptr;
    if (same) {
      p_ = nullptr;
      QV_FLAW("Two different janitors holds the same object");
    }
    p_ = taken;
    return *this;
  }
  ~Own() { delete p_; }

  bool is_valid() const { return p_ != nullptr; }
  T& operator()() const {
    require();
    return *p_;
  }
  T* release() {
    require();
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset() {
    delete p_;
    p_ = nullptr;
  }

 private:
  void require() const {
    if (!p_) QV_FLAW(type_name(typeid(Own)) + " invariant violation: not initialized.");
  }

  T* p_;
};

}  // namespace QV

#endif
