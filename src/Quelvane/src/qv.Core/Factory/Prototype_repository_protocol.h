#ifndef QV_FACTORY_PROTOTYPE_REPOSITORY_PROTOCOL_H
#define QV_FACTORY_PROTOTYPE_REPOSITORY_PROTOCOL_H

#include <typeinfo>

namespace QV {

class Any;
class Text;

// A registry of values filed under names; the names are the printed names of the
// interface pointer types the values hold ("class QV::User *").
class Prototype_repository_protocol {
 public:
  virtual ~Prototype_repository_protocol() = default;
  // The value filed under a name; an empty value when there is none.
  virtual const Any& find(const Text& name) = 0;
  virtual const Any& find(const std::type_info& type) = 0;
  // Files a copy of the value under a name, replacing what was filed there.
  virtual void set(const Text& name, const Any& value) = 0;
  // Files a copy under the type's name; returns the number of registrations made so far.
  virtual int add(const std::type_info& type, const Any& value) = 0;
};

}  // namespace QV

#endif
