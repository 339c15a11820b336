/*
 * Stands in for the chemistry link with plain maps that tests may also fill directly. Fine types
 * get consecutive ids in the order they are added, with "-" preset as id 0. Attributes and numbers
 * share one key, the type and scheme joined by "|". Force-field names are remembered per model
 * address.
 */
#ifndef KM_TESTS_TEST_CHEMISTRY_H
#define KM_TESTS_TEST_CHEMISTRY_H

#include "Storable/Chemistry_link.h"
#include "Util/Text.h"

#include <map>
#include <string>
#include <vector>

namespace km_test {

// A fine-type registry, a micro-object type list and force-field names of its own, so that the
// model files and the atom kit can be tested without the chemistry library.
class Test_chemistry : public QV::Chemistry_link {
 public:
  bool fine_type_exists(const QV::Text& type) override { return ids.count(type.c_str()) > 0; }
  // at() throws std::out_of_range for an unknown type, so check fine_type_exists first.
  int fine_type_id(const QV::Text& type) override { return ids.at(type.c_str()); }
  QV::Text fine_type_name(int id) override { return names.at(static_cast<std::size_t>(id)).c_str(); }
  // The new id is the current name count. Adding an existing type gives it a fresh id and keeps
  // its old name entry, so adding "CT" twice yields ids 1 and then 2.
  void add_fine_type(const QV::Text& type) override {
    ids[type.c_str()] = static_cast<int>(names.size());
    names.push_back(type.c_str());
  }
  bool fine_type_attribute(const QV::Text& type, const QV::Text& scheme, QV::Text& name) override {
    auto found = mapped.find(std::string(type.c_str()) + "|" + scheme.c_str());
    if (found == mapped.end()) return false;
    name = found->second.c_str();
    return true;
  }
  bool fine_type_number(const QV::Text& type, const QV::Text& scheme, double& number) override {
    auto found = numbers.find(std::string(type.c_str()) + "|" + scheme.c_str());
    if (found == numbers.end()) return false;
    number = found->second;
    return true;
  }
  // One call sets both the attribute name and the number under the same key, replacing any earlier
  // pair.
  void map_fine_type(const QV::Text& type, const QV::Text& name, double number, const QV::Text& scheme) override {
    mapped[std::string(type.c_str()) + "|" + scheme.c_str()] = name.c_str();
    numbers[std::string(type.c_str()) + "|" + scheme.c_str()] = number;
  }
  QV::Text mot_type_name(int index) override { return mot_types.at(static_cast<std::size_t>(index)).c_str(); }
  // The search starts at 1, so "?" is never matched and an unknown name returns 0 (no type). For
  // example, "HC" gives 2.
  int mot_type_index(const QV::Text& name) override {
    for (std::size_t i = 1; i < mot_types.size(); ++i)
      if (mot_types[i] == name.c_str()) return static_cast<int>(i);
    return 0;
  }
  QV::Text force_field_name(const QV::Model& model) override {
    auto found = force_fields.find(&model);
    // A model that was never given a force field gets the empty name.
    return found == force_fields.end() ? QV::Text("") : QV::Text(found->second.c_str());
  }
  QV::Text default_force_field_name() override { return ""; }
  void set_force_field(QV::Model& model, const QV::Text& name) override { force_fields[&model] = name.c_str(); }
  // Charges are not modelled here, so keeping them is the same as setting the force field.
  void set_force_field_keeping_charges(QV::Model& model, const QV::Text& name) override {
    set_force_field(model, name);
  }

  std::map<std::string, int> ids{{"-", 0}};
  std::vector<std::string> names{"-"};
  std::map<std::string, std::string> mapped;
  std::map<std::string, double> numbers;
  std::map<const QV::Model*, std::string> force_fields;
  // The micro-object type list; index 0 is no type.
  std::vector<std::string> mot_types{"?", "CT", "HC", "OW"};
};

}  // namespace km_test

#endif
