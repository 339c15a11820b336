#ifndef KESTRANE_DYNAMIC_SINGLETON_H
#define KESTRANE_DYNAMIC_SINGLETON_H

namespace QV {

// One object of a class at a time: the accessor makes it on first request; the object forgets
// itself when it is deleted (a closed panel), so the next request makes a fresh one.
template <class T>
class Dynamic_singleton {
 public:
  static T& instance() {
    if (!pointer_) pointer_ = new T;
    return *pointer_;
  }
  // The present object, or null; makes nothing.
  static T* existing() { return pointer_; }

 protected:
  Dynamic_singleton() = default;
  ~Dynamic_singleton() { pointer_ = nullptr; }

 private:
  static inline T* pointer_ = nullptr;
};

}  // namespace QV

#endif
