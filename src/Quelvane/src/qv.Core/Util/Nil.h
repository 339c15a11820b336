#ifndef QV_UTIL_NIL_H
#define QV_UTIL_NIL_H

namespace QV {

// A reference that stands for no object of T: the same address on every call for one T, and
// never the address of a real object. Nothing may be read or called through it.
template <class T>
T& nil() {
  alignas(T) static unsigned char no_object[sizeof(T)];
  return *reinterpret_cast<T*>(no_object);
}

}  // namespace QV

#endif
