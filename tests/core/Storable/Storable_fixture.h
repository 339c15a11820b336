#ifndef KM_TESTS_STORABLE_FIXTURE_H
#define KM_TESTS_STORABLE_FIXTURE_H

#include "../Model/Model_fixture.h"
#include "support/Program_tree.h"
#include "Storable/Chemistry_link.h"
#include "Util/Text.h"

#include <map>
#include <string>
#include <vector>

namespace km_test {

// A fine-type registry and force-field names of its own, so that the model files can be
// tested without the chemistry library.
class Test_chemistry : public QV::Chemistry_link {
 public:
  bool fine_type_exists(const QV::Text& type) override { return ids.count(type.c_str()) > 0; }
  int fine_type_id(const QV::Text& type) override { return ids.at(type.c_str()); }
  QV::Text fine_type_name(int id) override { return names.at(static_cast<std::size_t>(id)).c_str(); }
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
  void map_fine_type(const QV::Text& type, const QV::Text& name, double number, const QV::Text& scheme) override {
    mapped[std::string(type.c_str()) + "|" + scheme.c_str()] = name.c_str();
    numbers[std::string(type.c_str()) + "|" + scheme.c_str()] = number;
  }
  QV::Text force_field_name(const QV::Model& model) override {
    auto found = force_fields.find(&model);
    return found == force_fields.end() ? QV::Text("") : QV::Text(found->second.c_str());
  }
  void set_force_field(QV::Model& model, const QV::Text& name) override { force_fields[&model] = name.c_str(); }

  std::map<std::string, int> ids{{"-", 0}};
  std::vector<std::string> names{"-"};
  std::map<std::string, std::string> mapped;
  std::map<std::string, double> numbers;
  std::map<const QV::Model*, std::string> force_fields;
};

// A model fixture with a temporary program tree (files and the Report folder live there) and
// the test chemistry installed.
class Storable_fixture : public Model_fixture {
 protected:
  Storable_fixture() {
    tree.SetUp();
    QV::Chemistry_link::install(&chemistry);
  }
  ~Storable_fixture() override {
    QV::Chemistry_link::install(nullptr);
    tree.TearDown();
  }

  struct Tree : Program_tree {
    void TestBody() override {}
    using Program_tree::root;
    using Program_tree::SetUp;
    using Program_tree::TearDown;
    using Program_tree::write_file;
    using Program_tree::read_file;
  };

  // A new, empty model from the registered prototype; the fixture keeps it.
  QV::Model& other_model();
  std::string path(const std::string& relative) const { return tree.root() + relative; }
  std::string write(const std::string& relative, const std::string& contents) const {
    return tree.write_file(relative, contents);
  }
  static std::string read(const std::string& p) { return Tree::read_file(p); }
  // The lines of the text, without their newlines.
  static std::vector<std::string> lines_of(const std::string& text);

  Tree tree;
  Test_chemistry chemistry;
  std::vector<std::unique_ptr<QV::Model>> others;
};

}  // namespace km_test

#endif
