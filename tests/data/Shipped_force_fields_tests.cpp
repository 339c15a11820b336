#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "support/Chem_data_fixture.h"

#include <gtest/gtest.h>

#include <string>

using QV::Force_field;
using QV::Text;

// Every shipped definition file loads through the force field with nothing to warn about.
class Shipped_force_fields : public km_test::Chem_data_fixture {};

TEST_F(Shipped_force_fields, each_definition_loads_without_a_report) {
  for (const char* name : {"AMBER94", "OPLS", "A94-A1"}) {
    SCOPED_TRACE(name);
    user.reports.clear();
    Force_field ff{Text(name)};
    EXPECT_EQ(ff.name, Text(name));
    EXPECT_TRUE(user.reports.empty()) << user.reports.front();
    EXPECT_GT(ff.type_van_der_Waals.size(), 0u);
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
