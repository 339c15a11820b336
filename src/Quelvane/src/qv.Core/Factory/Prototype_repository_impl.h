#ifndef QV_FACTORY_PROTOTYPE_REPOSITORY_IMPL_H
#define QV_FACTORY_PROTOTYPE_REPOSITORY_IMPL_H

#include "Factory/Prototype_repository_protocol.h"
#include "Util/Any.h"
#include "Util/DbC.h"
#include "Util/Text.h"

#include <deque>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace QV {

// The map holds one entry per name (the latest value); the registration queue holds a copy of
// every value ever filed, in call order. Only the queue's copies dispose of what they own:
// destroying the repository releases them newest first, logging each one.
class Prototype_repository_impl : public Prototype_repository_protocol, public DbC {
 public:
  Prototype_repository_impl() = default;
  ~Prototype_repository_impl() override;

  const Any& find(const Text& name) override;
  const Any& find(const std::type_info& type) override;
  void set(const Text& name, const Any& value) override;
  int add(const std::type_info& type, const Any& value) override;

 private:
  Prototype_repository_impl(const Prototype_repository_impl&) = delete;
  Prototype_repository_impl& operator=(const Prototype_repository_impl&) = delete;

  const Text& name_of(const std::type_info& type);
  void file(const Text& name, const Any& value);

  std::map<Text, Any> entries_;
  std::deque<Any> registrations_;
  Any none_;
  std::unordered_map<std::type_index, Text> names_;  // printed names, made once per type
};

}  // namespace QV

#endif
