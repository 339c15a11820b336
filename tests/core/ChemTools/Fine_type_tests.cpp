/*
 * Exercises the Fine_type registry: names get consecutive ids after the no-type "-" at id 0, and
 * each type can hold one text and an optional number per scheme. The fixture registers a
 * Recording_user in the Prototype_repository, so map's refusal warnings land in user.reports.
 * Lookups of unknown names or ids throw flaws whose text the tests compare. Fine_type::schemes
 * lists the force-field schemes seen in mappings. Every test restarts the registry before and
 * after it runs.
 */
#include "ChemTools/Fine_type.h"
#include "Collections/Array_of.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fine_type = QV::Fine_type;
using QV::Text;

namespace {

// Copies the Text list into a std::vector so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> schemes() {
  QV::Array_of_obj<Text> list;
  Fine_type::schemes(list);
  std::vector<std::string> all;
  for (int i = 0; i < list.size(); ++i) all.push_back(list.at(i).c_str());
  return all;
}

}  // namespace

class Fine_types : public ::testing::Test {
 protected:
  // The repository is emptied and the user re-added before the registry restarts, so reports from
  // this test reach this fixture's user.
  void SetUp() override {
    restart_repository();
    QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(&user)));
    Fine_type::restart();
  }
  void TearDown() override {
    Fine_type::restart();
    restart_repository();
  }
  // Restarting the repository may log output, and the local capture keeps it out of the test's
  // log.
  static void restart_repository() {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }

  km_test::Recording_user user;
  km_test::Log_capture log;  // expected failures stay out of the log
};

// Only "-" exists at first, and it is reserved: it takes no attributes or mappings and cannot be
// added again.
TEST_F(Fine_types, a_fresh_registry_holds_the_no_type_only) {
  EXPECT_TRUE(Fine_type::exists("-"));
  EXPECT_EQ(Fine_type::id("-"), 0);
  EXPECT_STREQ(Fine_type::name(0), "-");
  EXPECT_FALSE(Fine_type::exists("CT"));
  EXPECT_FALSE(Fine_type::exists(""));
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::attribute("-", "Name"); }), "No Fine_type - -");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::map("-", "x", 1, "Name"); }), "No Fine_type - -");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::add("-"); }), "Fine_type '-' already exist.");
  EXPECT_TRUE(schemes().empty());
}

TEST_F(Fine_types, ids_follow_the_order_of_registration) {
  // Names that differ only in case, a name with a blank, and even the empty string each get their
  // own id, 1 to 5 in order of addition.
  const char* types[] = {"C_alpha", "H_alpha", "c_alpha", "N amide", ""};
  for (int i = 0; i < 5; ++i) {
    Fine_type::add(types[i]);
    EXPECT_EQ(Fine_type::id(types[i]), i + 1) << types[i];
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Fine_type::exists(types[i]));
    EXPECT_STREQ(Fine_type::name(i + 1), types[i]);
    EXPECT_STREQ(Fine_type::name(Fine_type::id(types[i])), types[i]);
  }
  // Names compare exactly.
  EXPECT_FALSE(Fine_type::exists("C_ALPHA"));
  EXPECT_FALSE(Fine_type::exists("C_alpha "));
}

TEST_F(Fine_types, failures_name_what_is_missing_and_change_nothing) {
  Fine_type::add("CA");
  // An unknown name or id is echoed in the message, including a negative id such as -1.
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::id("XX"); }), "No Fine_type - XX");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::name(2); }), "No Fine_type - 2");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::name(-1); }), "No Fine_type - -1");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::attribute("XX", "PDB"); }), "No Fine_type - XX");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::map("XX", "CT", 0.1, "AMBER94"); }), "No Fine_type - XX");
  EXPECT_EQ(km_test::flaw_description([] { Fine_type::add("CA"); }), "Fine_type 'CA' already exist.");
  EXPECT_FALSE(Fine_type::exists("XX"));
  EXPECT_TRUE(schemes().empty());
  // The failed add took no id.
  Fine_type::add("CB");
  EXPECT_EQ(Fine_type::id("CB"), 2);
}

TEST_F(Fine_types, attributes_and_their_numbers) {
  Fine_type::add("C_methyl");
  // With no mapping, attribute returns nullptr and leaves number at 7.
  double number = 7;
  EXPECT_EQ(Fine_type::attribute("C_methyl", "AMBER94", &number), nullptr);
  EXPECT_EQ(number, 7);

  // no_number marks a mapping without a number, so attribute keeps the caller's value.
  Fine_type::map("C_methyl", "CT", Fine_type::no_number, "AMBER94");
  EXPECT_STREQ(Fine_type::attribute("C_methyl", "AMBER94", &number), "CT");
  EXPECT_EQ(number, 7);  // a mapping without a number writes none

  Fine_type::map("C_methyl", "CT3", -0.12, "A94-A1");
  EXPECT_STREQ(Fine_type::attribute("C_methyl", "A94-A1", &number), "CT3");
  EXPECT_DOUBLE_EQ(number, -0.12);
  EXPECT_STREQ(Fine_type::attribute("C_methyl", "A94-A1"), "CT3");

  // An empty text is an attribute, answered as an empty string.
  Fine_type::map("C_methyl", "", Fine_type::no_number, "PDB");
  // An empty text is returned as a valid empty string, not as nullptr, so callers must tell
  // "unmapped" from "mapped to empty" by the pointer.
  const char* pdb = Fine_type::attribute("C_methyl", "PDB");
  ASSERT_NE(pdb, nullptr);
  EXPECT_STREQ(pdb, "");

  // Schemes compare exactly.
  EXPECT_EQ(Fine_type::attribute("C_methyl", "amber94"), nullptr);
  // Scheme names are matched case-sensitively, and a miss under another case produces no report.
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Fine_types, a_type_keeps_its_first_mapping_under_a_scheme) {
  Fine_type::add("O_water");
  Fine_type::map("O_water", "OW", -0.834, "AMBER94");

  // The same text again, with another number: silently ignored.
  Fine_type::map("O_water", "OW", -0.8476, "AMBER94");
  // The repeated map with -0.8476 changed nothing, so the first number, -0.834, is still returned.
  double number = 0;
  EXPECT_STREQ(Fine_type::attribute("O_water", "AMBER94", &number), "OW");
  EXPECT_DOUBLE_EQ(number, -0.834);
  EXPECT_TRUE(user.reports.empty());

  // Another text: refused with one warning.
  Fine_type::map("O_water", "OH", 0.5, "AMBER94");
  // A second, different text under the same scheme gives exactly one warning naming both texts.
  ASSERT_EQ(user.reports.size(), 1u);
  EXPECT_EQ(user.reports[0],
            "warning: Can not map 'O_water' to 'OH'.\n"
            "Fine_type 'O_water' already was mapped to 'AMBER94' as 'OW'.");
  EXPECT_STREQ(Fine_type::attribute("O_water", "AMBER94", &number), "OW");
  EXPECT_DOUBLE_EQ(number, -0.834);

  // Other types and schemes are independent.
  Fine_type::add("H_water");
  // Mappings are keyed by type and scheme, so H_water under AMBER94 and O_water under OPLS are
  // accepted without warnings.
  Fine_type::map("H_water", "HW", 0.417, "AMBER94");
  Fine_type::map("O_water", "OW", 0, "OPLS");
  EXPECT_STREQ(Fine_type::attribute("H_water", "AMBER94"), "HW");
  EXPECT_STREQ(Fine_type::attribute("O_water", "OPLS"), "OW");

  // An empty first text counts as a mapping too.
  Fine_type::map("H_water", "", 1, "PDB");
  // Because PDB already holds an empty text, H1 is refused just as a second non-empty text would
  // be.
  Fine_type::map("H_water", "H1", 1, "PDB");
  ASSERT_EQ(user.reports.size(), 2u);
  EXPECT_EQ(user.reports[1],
            "warning: Can not map 'H_water' to 'H1'.\n"
            "Fine_type 'H_water' already was mapped to 'PDB' as ''.");
}

TEST_F(Fine_types, force_field_schemes_in_byte_order) {
  Fine_type::add("C_alpha");
  Fine_type::add("N_amide");
  // Only the exact names PDB, SYBYL and Name are left out of the scheme list.
  for (const char* reserved : {"PDB", "SYBYL", "Name"}) Fine_type::map("C_alpha", "CA", 1, reserved);
  EXPECT_TRUE(schemes().empty());

  Fine_type::map("C_alpha", "CT", 0.1, "AMBER94");
  Fine_type::map("C_alpha", "CT", 0.1, "A94-A1");
  Fine_type::map("N_amide", "N", -0.4, "AMBER94");
  Fine_type::map("N_amide", "NT", -0.4, "amber");
  Fine_type::map("N_amide", "N", -0.4, "OPLS");
  Fine_type::map("N_amide", "N", -0.4, "pdb");
  // Byte order puts uppercase before lowercase and digits before letters, so "A94-A1" sorts ahead
  // of "AMBER94" ('9' comes before 'M'), and lowercase "pdb" counts as a scheme and sorts last.
  EXPECT_EQ(schemes(), (std::vector<std::string>{"A94-A1", "AMBER94", "OPLS", "amber", "pdb"}));

  // The list is extended, not emptied first.
  QV::Array_of_obj<Text> list;
  list.append("first");
  Fine_type::schemes(list);
  Fine_type::schemes(list);
  // One pre-existing entry plus two appended copies of the five schemes gives 1 + 5 + 5 = 11, and
  // the second copy starts at index 6.
  ASSERT_EQ(list.size(), 11);
  EXPECT_STREQ(list.at(0).c_str(), "first");
  EXPECT_STREQ(list.at(1).c_str(), "A94-A1");
  EXPECT_STREQ(list.at(6).c_str(), "A94-A1");
  EXPECT_STREQ(list.at(10).c_str(), "pdb");
}

TEST_F(Fine_types, restart_leaves_the_no_type_only) {
  Fine_type::add("CA");
  Fine_type::map("CA", "CT", 0.1, "AMBER94");
  Fine_type::restart();
  EXPECT_FALSE(Fine_type::exists("CA"));
  EXPECT_TRUE(schemes().empty());
  Fine_type::add("CB");
  // After restart, ids count again from 1.
  EXPECT_EQ(Fine_type::id("CB"), 1);
}
