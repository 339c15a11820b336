/*
 * Forwards each call of the core's chemistry link to the fine-type registry, to the micro-object
 * type list or to a model kit's replica and force-field setter. install hands the core one
 * function-static instance, so the pointer stays valid for the whole process.
 */
#include "ChemTools/Chemistry_link_impl.h"

#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "ChemTools/Model_force_field.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"

namespace QV {

bool Chemistry_link_impl::fine_type_exists(const Text& type) { return Fine_type::exists(type); }

int Chemistry_link_impl::fine_type_id(const Text& type) { return Fine_type::id(type); }

Text Chemistry_link_impl::fine_type_name(int id) { return Fine_type::name(id); }

void Chemistry_link_impl::add_fine_type(const Text& type) { Fine_type::add(type); }

bool Chemistry_link_impl::fine_type_attribute(const Text& type, const Text& scheme, Text& name) {
  // "-" has no schemes and Fine_type::attribute fails for it, so it answers false here instead.
  // Any other unregistered name still fails inside attribute.
  if (type == "-") return false;
  const char* found = Fine_type::attribute(type, scheme);
  if (found == nullptr) return false;
  name = found;
  return true;
}

bool Chemistry_link_impl::fine_type_number(const Text& type, const Text& scheme, double& number) {
  // The exists test keeps an unregistered name from failing inside attribute.
  if (type == "-" || !Fine_type::exists(type)) return false;
  // Starting at no_number detects a mapping without a number: attribute then leaves the value
  // alone and the call answers false. A mapping with 0.4 answers true and 0.4.
  double found = Fine_type::no_number;
  if (Fine_type::attribute(type, scheme, &found) == nullptr || found == Fine_type::no_number) return false;
  number = found;
  return true;
}

void Chemistry_link_impl::map_fine_type(const Text& type, const Text& name, double number, const Text& scheme) {
  Fine_type::map(type, name, number, scheme);
}

Text Chemistry_link_impl::mot_type_name(int index) { return Micro_object_type::instance().name(index); }

int Chemistry_link_impl::mot_type_index(const Text& name) { return Micro_object_type::instance().index_of(name); }

Text Chemistry_link_impl::force_field_name(const Model& model) {
  const Replica& replica = model.kit().replica();
  return replica.has_force_field() ? replica.force_field().name : Text();
}

Text Chemistry_link_impl::default_force_field_name() {
  // Without a replica maker no force field can be made, so no default name is given.
  if (Replica::maker() == nullptr) return Text();
  const std::vector<std::string> names = Force_field::default_names();
  // The last of the default names is the one answered; with no names the answer is empty.
  return names.empty() ? Text() : Text(names.back().c_str());
}

void Chemistry_link_impl::set_force_field(Model& model, const Text& name) { QV::set_force_field(model.kit(), name); }

void Chemistry_link_impl::set_force_field_keeping_charges(Model& model, const Text& name) {
  // Same as set_force_field, but the atoms keep their present charges.
  QV::set_force_field(model.kit(), name, Force_field_charges::kept);
}

void Chemistry_link_impl::install() {
  static Chemistry_link_impl link;
  Chemistry_link::install(&link);
}

}  // namespace QV
