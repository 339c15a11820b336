#ifndef KM_TESTS_STORABLE_FIXTURE_H
#define KM_TESTS_STORABLE_FIXTURE_H

#include "../Model/Model_fixture.h"
#include "support/Program_tree.h"
#include "Storable/Chemistry_link.h"
#include "support/Test_chemistry.h"
#include "Util/Text.h"

#include <string>
#include <vector>

namespace km_test {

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
