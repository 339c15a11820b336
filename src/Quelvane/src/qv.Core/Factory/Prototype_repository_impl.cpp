/*
 * Files values by type name. entries_ maps each name to its latest value, while registrations_
 * keeps every value in filing order, for the count and for release at destruction.
 */
#include "Factory/Prototype_repository_impl.h"

#include "Util/Log_entry.h"
#include "Util/Type_name.h"

namespace QV {

Prototype_repository_impl::~Prototype_repository_impl() {
  while (!registrations_.empty()) {
    Any& last = registrations_.back();
    const Text name = type_name(last.type());
    // Newest first, the reverse of filing order. A value whose holder reports destroy() as true is
    // logged as destroyed; an empty value or a referring holder is only removed.
    const bool destroyed = last.holder() && last.holder()->destroy();
    log_record(destroyed ? "destroy " : "remove  ");
    log_record(name);
    log_record("\n");
    registrations_.pop_back();
  }
}

const Any& Prototype_repository_impl::find(const Text& name) {
  const auto found = entries_.find(name);
  return found == entries_.end() ? none_ : found->second;
}

const Any& Prototype_repository_impl::find(const std::type_info& type) { return find(name_of(type)); }

void Prototype_repository_impl::set(const Text& name, const Any& value) { file(name, value); }

int Prototype_repository_impl::add(const std::type_info& type, const Any& value) {
  file(name_of(type), value);
  return static_cast<int>(registrations_.size());
}

const Text& Prototype_repository_impl::name_of(const std::type_info& type) {
  const std::type_index key(type);
  auto found = names_.find(key);
  // Each type's name is computed once and cached.
  if (found == names_.end()) found = names_.emplace(key, type_name(type)).first;
  return found->second;
}

void Prototype_repository_impl::file(const Text& name, const Any& value) {
  // A second value under the same name replaces the map entry, yet both stay in registrations_.
  // Two adds under User* return 1 and then 2, and find yields the second.
  entries_[name] = value;
  registrations_.push_back(value);
}

}  // namespace QV
