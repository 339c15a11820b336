/*
 * Keeps the process-wide installed Chemistry_link, which starts as a plain link defined here. The
 * plain link knows only fine type "-" with id 0 and micro-object index 0, and has no force field.
 * install swaps the current link, and installed hands out whichever link is current.
 */
#include "Storable/Chemistry_link.h"

#include "Util/Flaw.h"

namespace QV {

namespace {

// The link of a program without the chemistry library. It answers only what is true without
// one and refuses the rest loudly.
class No_chemistry_link final : public Chemistry_link {
 public:
  bool fine_type_exists(const Text& type) override { return type == "-"; }
  int fine_type_id(const Text& type) override {
    // Only "-" has an id; any other name reaches QV_FLAW instead of getting a made-up id.
    if (type != "-") QV_FLAW(Text("No fine type '") + type + "'.");
    return 0;
  }
  Text fine_type_name(int id) override {
    if (id != 0) QV_FLAW(Text("No fine-type registry to name the fine type ") + Text(id) + ".");
    return "-";
  }
  void add_fine_type(const Text& type) override {
    QV_FLAW(Text("No fine-type registry to add '") + type + "' to.");
  }
  bool fine_type_attribute(const Text&, const Text&, Text&) override { return false; }
  bool fine_type_number(const Text&, const Text&, double&) override { return false; }
  void map_fine_type(const Text& type, const Text&, double, const Text&) override {
    QV_FLAW(Text("No fine-type registry to map '") + type + "' in.");
  }
  Text mot_type_name(int index) override {
    QV_FLAW(Text("No micro-object type list to name the type ") + Text(index) + ".");
  }
  // Every name maps to 0, the index for a name the list does not know.
  int mot_type_index(const Text&) override { return 0; }
  Text force_field_name(const Model&) override { return ""; }
  Text default_force_field_name() override { return ""; }
  void set_force_field(Model&, const Text& name) override {
    QV_FLAW(Text("No chemistry library to load the force field '") + name + "'.");
  }
  // Shares set_force_field's refusal, since there is no force field whose charges could be kept.
  void set_force_field_keeping_charges(Model& model, const Text& name) override { set_force_field(model, name); }
};

No_chemistry_link plain_link;
Chemistry_link* current_link = &plain_link;

}  // namespace

Chemistry_link& Chemistry_link::installed() { return *current_link; }

// A null link falls back to the plain one, so current_link is never null when installed
// dereferences it.
void Chemistry_link::install(Chemistry_link* link) { current_link = link ? link : &plain_link; }

}  // namespace QV
