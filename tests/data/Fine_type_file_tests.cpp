/*
 * Checks the fine-type registry that the shipped FineType.qvl fills, both when it is read through
 * the native reader and through read_shipped_table. The fixture restarts the registry and installs
 * the chemistry link before each test, then uninstalls and restarts afterwards, so registrations
 * never leak between tests. The first test parses the table's text again by plain word splitting
 * and compares every row with what the registry answers.
 */
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Fine_type.h"
#include "Collections/Array_of.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"
#include "support/Chem_data_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Fine_type_file : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    QV::register_default_prototypes();
    QV::Fine_type::restart();
    QV::Chemistry_link_impl::install();
  }
  void TearDown() override {
    QV::Chemistry_link::install(nullptr);
    QV::Fine_type::restart();
    Chem_data_fixture::TearDown();
  }
};

TEST_F(Fine_type_file, the_shipped_table_fills_the_fine_type_registry_for_every_force_field) {
  const std::string file = root() + "data/ForceField/FineType.qvl";
  {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Quelvane_file reader(*model);
    reader.set_builder(new QV::Default_builder);
    reader.read(file.c_str());
    // The table adds no atoms; its rows go only to the registry.
    EXPECT_EQ(model->atom_count(), 0);
  }
  // A clean read reports one empty status line and nothing else.
  EXPECT_EQ(user.reports, (std::vector<std::string>{"status: "}));

  QV::Array_of_obj<QV::Text> schemes;
  QV::Fine_type::schemes(schemes);
  std::vector<std::string> names;
  for (int i = 0; i < schemes.size(); ++i) names.push_back(schemes.at(i).c_str());
  // The schemes come back in this order, not in the order of the table's columns.
  EXPECT_EQ(names, (std::vector<std::string>{"A94-A1", "AMBER94", "OPLS"}));

  // Every row of the table, split here by plain word reading, is in the registry.
  std::ifstream in(file);
  std::string line;
  int rows = 0;
  bool in_table = false;
  int header = 0;
  // Each row has 11 words: the fine type, then a name and a number for each of these five schemes.
  // Scheme s reads words 1+2s and 2+2s; OPLS (s = 3) reads words 7 and 8.
  const char* scheme_of[] = {"Name", "PDB", "AMBER94", "OPLS", "A94-A1"};
  while (std::getline(in, line)) {
    if (line.rfind("@Table MM_types", 0) == 0) {
      in_table = true;
      // The first two lines after the table's header line that are not blank, comments or
      // directives are column headings, not rows.
      header = 2;
      continue;
    }
    // Once the table has started, it runs to the end of the file; later lines starting with '@'
    // are skipped rather than ending it.
    if (!in_table || line.empty() || line[0] == '#' || line[0] == '@') continue;
    if (header > 0) {
      --header;
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    ASSERT_EQ(w.size(), 11u) << line;
    ASSERT_TRUE(QV::Fine_type::exists(w[0].c_str())) << w[0];
    for (int s = 0; s < 5; ++s) {
      double number = 0;
      const char* name = QV::Fine_type::attribute(w[0].c_str(), scheme_of[s], &number);
      ASSERT_NE(name, nullptr) << w[0] << " " << scheme_of[s];
      EXPECT_EQ(std::string(name), w[static_cast<std::size_t>(1 + 2 * s)]) << w[0] << " " << scheme_of[s];
      // A "-" in the number column means the row gives no number, so only the name is compared.
      if (w[static_cast<std::size_t>(2 + 2 * s)] != "-") {
        EXPECT_DOUBLE_EQ(number, std::stod(w[static_cast<std::size_t>(2 + 2 * s)])) << w[0] << " " << scheme_of[s];
      }
    }
    ++rows;
  }
  // The shipped table holds exactly this many rows.
  EXPECT_EQ(rows, 1825);
}

// What a console run reads before it opens typed residue files: the shipped table, again and
// again without harm, and nothing when the file is not there.
TEST_F(Fine_type_file, the_shipped_table_is_read_by_name_and_reading_it_again_changes_nothing) {
  ASSERT_FALSE(QV::Fine_type::exists("ALA_CA"));
  // Returns true when the shipped file was found and read.
  ASSERT_TRUE(QV::Fine_type::read_shipped_table());
  ASSERT_TRUE(QV::Fine_type::exists("ALA_CA"));
  const int id = QV::Fine_type::id("ALA_CA");
  EXPECT_STREQ(QV::Fine_type::attribute("ALA_CA", "OPLS"), "CT_2");
  user.reports.clear();
  ASSERT_TRUE(QV::Fine_type::read_shipped_table());
  // A second read keeps the id already given, so rereading registers nothing new.
  EXPECT_EQ(QV::Fine_type::id("ALA_CA"), id);
  EXPECT_EQ(user.reports, (std::vector<std::string>{"status: "}));

  QV::Fine_type::restart();
  // With the registry restarted and the file gone, the read fails and leaves the registry empty.
  std::filesystem::remove(root() + "data/ForceField/FineType.qvl");
  EXPECT_FALSE(QV::Fine_type::read_shipped_table());
  EXPECT_FALSE(QV::Fine_type::exists("ALA_CA"));
}

}  // namespace
