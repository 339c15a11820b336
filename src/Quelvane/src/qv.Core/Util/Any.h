#ifndef QV_UTIL_ANY_H
#define QV_UTIL_ANY_H

#include "Util/Flaw.h"
#include "Util/Type_name.h"

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace QV {

// A type-erased value that gives its value back only to a cast naming its exact type.
class Any {
 public:
  class Placeholder {
   public:
    virtual ~Placeholder() = default;  // never deletes the value a holder points to
    virtual Placeholder* clone() const = 0;
    virtual const std::type_info& type() const = 0;
    virtual bool destroy() = 0;  // disposes of what the holder owns; true when it deleted something
  };

  template <class T>
  class Holder : public Placeholder {
   public:
    explicit Holder(const T& value) : held(value) {}
    Placeholder* clone() const override { return new Holder(held); }
    const std::type_info& type() const override { return typeid(T); }
    bool destroy() override { return false; }
    T held;
  };

  template <class P>
  class Adopt_holder;
  template <class T>
  class Adopt_holder<T*> : public Holder<T*> {
   public:
    explicit Adopt_holder(T* value) : Holder<T*>(value) {}
    Placeholder* clone() const override { return new Adopt_holder(this->held); }
    bool destroy() override {
      delete this->held;
      this->held = nullptr;
      return true;
    }
  };

  Any() : holder_(nullptr) {}
  // Holder pointers are taken over as they are (an adopting or a referring holder).
  template <class T, class = std::enable_if_t<!std::is_convertible<T, const Placeholder*>::value>>
  Any(const T& value) : holder_(new Holder<T>(value)) {}
  // A string literal (or any character array) is held as a Text: an array cannot be copied
  // into a holder, and a pointer into it would outlive a local buffer.
  template <std::size_t N>
  Any(const char (&text)[N]) : holder_(new Holder<Text>(Text(text))) {}
  explicit Any(Placeholder* holder) : holder_(holder) {}
  Any(const Any& other) : holder_(other.holder_ ? other.holder_->clone() : nullptr) {}
  Any(Any& other) : Any(static_cast<const Any&>(other)) {}
  Any& operator=(const Any& other) {
    if (this == &other) return *this;
    Placeholder* copy = other.holder_ ? other.holder_->clone() : nullptr;
    delete holder_;
    holder_ = copy;
    return *this;
  }
  ~Any() { delete holder_; }

  const std::type_info& type() const { return holder_ ? holder_->type() : typeid(void); }
  bool is_empty() const { return holder_ == nullptr; }
  Placeholder* holder() const { return holder_; }

  template <class T>
  T& cast() const {
    if (type() != typeid(T))
      QV_FLAW(Text("'") + type_name(typeid(T)) + "' and '" + type_name(type()) + "' are different types.");
    return static_cast<Holder<T>*>(holder_)->held;
  }

 private:
  Placeholder* holder_;
};

template <class T>
T& any_cast(const Any& a) {
  return a.template cast<T>();
}

}  // namespace QV

#endif
