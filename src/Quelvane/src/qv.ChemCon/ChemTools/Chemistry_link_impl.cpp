#include "ChemTools/Chemistry_link_impl.h"

#include "ChemTools/Fine_type.h"

namespace QV {

bool Chemistry_link_impl::fine_type_exists(const Text& type) { return Fine_type::exists(type); }

int Chemistry_link_impl::fine_type_id(const Text& type) { return Fine_type::id(type); }

Text Chemistry_link_impl::fine_type_name(int id) { return Fine_type::name(id); }

void Chemistry_link_impl::add_fine_type(const Text& type) { Fine_type::add(type); }

bool Chemistry_link_impl::fine_type_attribute(const Text& type, const Text& scheme, Text& name) {
  if (type == "-") return false;
  const char* found = Fine_type::attribute(type, scheme);
  if (found == nullptr) return false;
  name = found;
  return true;
}

void Chemistry_link_impl::map_fine_type(const Text& type, const Text& name, double number, const Text& scheme) {
  Fine_type::map(type, name, number, scheme);
}

void Chemistry_link_impl::install() {
  static Chemistry_link_impl link;
  Chemistry_link::install(&link);
}

}  // namespace QV
