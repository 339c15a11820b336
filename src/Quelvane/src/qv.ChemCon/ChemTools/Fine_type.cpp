#include "ChemTools/Fine_type.h"

#include "ChemTools/Fine_type_impl.h"

namespace QV {

namespace {

Fine_type_impl& registry() {
  static Fine_type_impl the_registry;
  return the_registry;
}

}  // namespace

namespace Fine_type {

bool exists(const Text& type) { return registry().exists(type); }
int id(const Text& type) { return registry().id(type); }
const char* name(int id) { return registry().name(id); }
const char* attribute(const Text& type, const Text& scheme, double* number) {
  return registry().attribute(type, scheme, number);
}
void map(const Text& type, const Text& text, double number, const Text& scheme) {
  registry().map(type, text, number, scheme);
}
void schemes(Array_of_obj<Text>& list) { registry().schemes(list); }
void add(const Text& type) { registry().add(type); }

void restart() { registry() = Fine_type_impl(); }

}  // namespace Fine_type

}  // namespace QV
