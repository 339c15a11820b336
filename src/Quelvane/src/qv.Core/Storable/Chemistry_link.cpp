#include "Storable/Chemistry_link.h"

#include "Util/Flaw.h"

namespace QV {

namespace {

Chemistry_link plain_link;
Chemistry_link* current_link = &plain_link;

}  // namespace

bool Chemistry_link::fine_type_exists(const Text& type) { return type == "-"; }

int Chemistry_link::fine_type_id(const Text& type) {
  if (type != "-") QV_FLAW(Text("No fine type '") + type + "'.");
  return 0;
}

Text Chemistry_link::fine_type_name(int) { return "-"; }

void Chemistry_link::add_fine_type(const Text& type) {
  QV_FLAW(Text("No fine-type registry to add '") + type + "' to.");
}

bool Chemistry_link::fine_type_attribute(const Text&, const Text&, Text&) { return false; }

void Chemistry_link::map_fine_type(const Text& type, const Text&, double, const Text&) {
  QV_FLAW(Text("No fine-type registry to map '") + type + "' in.");
}

Text Chemistry_link::force_field_name(const Model&) { return ""; }

void Chemistry_link::set_force_field(Model&, const Text&) {}

Chemistry_link& Chemistry_link::installed() { return *current_link; }

void Chemistry_link::install(Chemistry_link* link) { current_link = link ? link : &plain_link; }

}  // namespace QV
