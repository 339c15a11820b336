/*
 * Stores the fine types in three maps: id to name, name to id, and name to its mappings per
 * scheme. Each mapping is a text and an optional number. Unknown names or ids fail with a flaw,
 * and a mapping, once set, is never replaced.
 */
#include "ChemTools/Fine_type_impl.h"

#include "ChemTools/Fine_type.h"
#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

bool is_reserved_scheme(const Text& scheme) { return scheme == "PDB" || scheme == "SYBYL" || scheme == "Name"; }

}  // namespace

// Id 0 belongs to "-", so the first added type gets id 1.
Fine_type_impl::Fine_type_impl() : count_(1) {
  // "-" is the type of atoms without one; it takes no attributes.
  names_[0] = "-";
  // "-" gets no entry in attributes_, which is why attribute and map fail for it.
  ids_["-"] = 0;
}

bool Fine_type_impl::exists(const Text& type) const { return ids_.count(type) > 0; }

int Fine_type_impl::id(const Text& type) const {
  const auto found = ids_.find(type);
  if (found == ids_.end()) QV_FLAW(Text("No Fine_type - ") + type);
  return found->second;
}

const char* Fine_type_impl::name(int id) const {
  const auto found = names_.find(id);
  if (found == names_.end()) QV_FLAW(Text("No Fine_type - ") + Text(id));
  return found->second.c_str();
}

const char* Fine_type_impl::attribute(const Text& type, const Text& scheme, double* number) const {
  const auto by_type = attributes_.find(type);
  if (by_type == attributes_.end()) QV_FLAW(Text("No Fine_type - ") + type);
  const auto found = by_type->second.find(scheme);
  if (found == by_type->second.end()) return nullptr;
  // A mapping stored with no_number leaves the caller's number as it was.
  if (number && found->second.number != Fine_type::no_number) *number = found->second.number;
  return found->second.text.c_str();
}

void Fine_type_impl::map(const Text& type, const Text& text, double number, const Text& scheme) {
  // This lookup makes map fail for "-" and for any unregistered type, just as attribute does.
  const char* before = attribute(type, scheme, nullptr);
  if (before) {
    // Mapping the same text again changes nothing and gives no warning; its new number is ignored.
    if (text != before)
      User::instance().warning(Text("Can not map '") + type + "' to '" + text + "'.\nFine_type '" + type +
                               "' already was mapped to '" + scheme + "' as '" + before + "'.");
    return;
  }
  attributes_[type][scheme] = Attribute{text, number};
  // Only force-field schemes are listed for schemes; "PDB", "SYBYL" and "Name" are left out.
  if (!is_reserved_scheme(scheme)) extra_schemes_.insert(scheme);
}

void Fine_type_impl::schemes(Array_of_obj<Text>& list) const {
  for (const Text& scheme : extra_schemes_) list.append(scheme);
}

void Fine_type_impl::add(const Text& type) {
  if (exists(type)) QV_FLAW(Text("Fine_type '") + type + "' already exist.");
  names_[count_] = type;
  ids_[type] = count_;
  // Creates the type's empty mapping set, so attribute answers null for it rather than failing.
  attributes_[type];
  ++count_;
}

}  // namespace QV
