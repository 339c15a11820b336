/*
 * Fronts the one process-wide fine-type registry, built on first use, with free functions. It also
 * fills the registry from the shipped table by reading that table as a model file.
 */
#include "ChemTools/Fine_type.h"

#include "ChemTools/Fine_type_impl.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Storable.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <fstream>
#include <memory>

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

bool read_shipped_table() {
  const Text path = Program_folders::force_field() + "FineType.qvl";
  // A missing or unreadable file answers false before any model is made.
  if (!std::ifstream(path.c_str())) return false;
  // The table is a model file: its reader registers the types it lists.
  std::unique_ptr<Model> table(prototype<Model>().clone());
  // The model is only a vehicle for the reader's side effects and is deleted on return.
  table->kit().storable().open(path, "auto detect");
  return true;
}

// Replaces the registry with a fresh one holding only "-". Every name pointer answered before now
// dangles.
void restart() { registry() = Fine_type_impl(); }

}  // namespace Fine_type

}  // namespace QV
