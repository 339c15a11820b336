#ifndef QV_FACTORY_PROTOTYPE_REPOSITORY_H
#define QV_FACTORY_PROTOTYPE_REPOSITORY_H

#include "Util/Any.h"
#include "Util/Own.h"

#include <typeinfo>

namespace QV {

class Prototype_repository_protocol;

// The process-wide registry through which the engine finds its services and the prototypes it
// clones, filed under the interface pointer type they are reached through (User*, Model* ...).
// A value held by an adopting holder is deleted at shutdown; a plain holder only refers.
class Prototype_repository {
 public:
  static Prototype_repository& instance();

  // Files a copy of the value under the name of its held type (void for an empty value) and
  // returns the number of registrations so far. This form empties the caller's value ...
  int add(Any& value);
  // ... and this one leaves it as it was. Either way the repository keeps only its own copies.
  int add(const Any& value);

  // The value filed under the type's name, to be cast with any_cast to that same type;
  // an empty value when none was filed.
  const Any& find(const std::type_info& type);

  // Releases every registration, newest first, and leaves the repository gone:
  // later adds and finds fail; a second shutdown does nothing.
  void shutdown();
  // Shuts down and starts again empty (tests need a fresh repository in one process).
  void restart();

  ~Prototype_repository();

 private:
  Prototype_repository();
  Prototype_repository(const Prototype_repository&) = delete;
  Prototype_repository& operator=(const Prototype_repository&) = delete;

  Own<Prototype_repository_protocol> impl_;
};

// Files a new object under Interface*, adopted: the repository deletes it at shutdown. When the
// repository can not take it, the object is deleted here and the failure passes on.
template <class Interface>
void add_adopted(Interface* object) {
  try {
    Any entry(new Any::Adopt_holder<Interface*>(object));
    Prototype_repository::instance().add(entry);
  } catch (...) {
    delete object;
    throw;
  }
}

// The registered object of type T (filed as T*); the same object on every call.
template <class T>
T& prototype() {
  return *any_cast<T*>(Prototype_repository::instance().find(typeid(T*)));
}

}  // namespace QV

#endif
