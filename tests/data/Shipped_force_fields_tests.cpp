#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "support/Chem_data_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using QV::Force_field;
using QV::Text;

namespace {

// The words of a tab-separated line.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream words(line);
  std::string word;
  while (std::getline(words, word, '\t')) out.push_back(word);
  return out;
}

}  // namespace

// Every shipped definition file loads through the force field with nothing to warn about.
class Shipped_force_fields : public km_test::Chem_data_fixture {
 protected:
  // The lines of a file of the ForceField folder.
  std::vector<std::string> lines(const std::string& file) const {
    std::istringstream text(read_file(root() + "data/ForceField/" + file));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(text, line)) out.push_back(line);
    return out;
  }
};

TEST_F(Shipped_force_fields, each_definition_loads_without_a_report) {
  for (const char* name : {"AMBER94", "OPLS", "A94-A1"}) {
    SCOPED_TRACE(name);
    user.reports.clear();
    Force_field ff{Text(name)};
    EXPECT_EQ(ff.name, Text(name));
    EXPECT_TRUE(user.reports.empty()) << user.reports.front();

    // Each row of the Van der Waals table the definition names is what the force field holds
    // for that type; a listed type without a row keeps the start values.
    std::string table;
    for (const std::string& line : lines(std::string(name) + ".ff")) {
      const std::vector<std::string> f = fields(line);
      if (f.size() > 1 && f[0].rfind("Van_der_Waals", 0) == 0) table = f[1];
    }
    ASSERT_FALSE(table.empty());
    const std::vector<std::string> rows = lines(table);
    ASSERT_GT(rows.size(), 40u);
    std::set<int> with_row;
    for (std::size_t i = 2; i < rows.size(); ++i) {
      const std::vector<std::string> f = fields(rows[i]);
      ASSERT_GE(f.size(), 3u) << rows[i];
      const int type = Micro_object_type::instance().index_of(f[0].c_str());
      ASSERT_GT(type, 1) << f[0];
      with_row.insert(type);
      EXPECT_EQ(ff.type_van_der_Waals.at(type).r_star, std::strtod(f[1].c_str(), nullptr)) << f[0];
      EXPECT_EQ(ff.type_van_der_Waals.at(type).epsilon, std::strtod(f[2].c_str(), nullptr)) << f[0];
    }
    int without_row = 0;
    for (int type = 2; type < Micro_object_type::instance().count(); ++type) {
      if (with_row.count(type)) continue;
      ++without_row;
      EXPECT_EQ(ff.type_van_der_Waals.at(type).r_star, 1.6) << Micro_object_type::instance().name(type).c_str();
      EXPECT_EQ(ff.type_van_der_Waals.at(type).epsilon, 0.020001234);
    }
    // The type list is shared: each force field leaves the other's own types without a row.
    EXPECT_GT(without_row, 0);
  }
}

TEST_F(Shipped_force_fields, the_default_is_AMBER94_and_finds_ethane) {
  Force_field ff;
  EXPECT_TRUE(user.reports.empty()) << user.reports.front();
  EXPECT_EQ(ff.name, Text("AMBER94"));
  EXPECT_DOUBLE_EQ(ff.scale_14_electrostatic, 0.833333);
  EXPECT_DOUBLE_EQ(ff.scale_14_van_der_Waals, 0.5);
  EXPECT_GT(ff.nonbonded_cut_off(), 0.0);

  const int CT = Micro_object_type::instance().index_of("CT");
  const int HC = Micro_object_type::instance().index_of("HC");
  ASSERT_GT(CT, 1);
  ASSERT_GT(HC, 1);
  ff.reset_errors(true);
  double k = 0, r0 = 0;
  ff.bond_parameters(CT, HC, k, r0);
  EXPECT_NEAR(k, 340.0, 1e-9);  // AMBER94 CT-HC: 284512 kJ/mol/nm2 = 340 kcal/mol/A2 (half of 2k)
  EXPECT_NEAR(r0, 1.09, 1e-9);
  ASSERT_NE(ff.torsion_terms(HC, CT, CT, HC), nullptr);
  double ka = 0, theta = 0;
  ff.angle_parameters(HC, CT, HC, ka, theta);
  EXPECT_GT(ka, 0.0);
  EXPECT_EQ(ff.missing_count, 0);
}
