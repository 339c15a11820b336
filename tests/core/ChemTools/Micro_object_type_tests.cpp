/*
 * Tests the Micro_object_type singleton, a list of atom type names and masses indexed by small
 * integers. The first call to instance reads OPLS_and_AMBER94_atom_types.xls from the ForceField
 * folder. Index 0 is "?", the answer for any unknown name, and index 1 is "*", which is found as
 * "**". read replaces the list from another table, skipping two header lines, and leaves the list
 * untouched when it fails. restart makes the next instance read the initial table again, so the
 * fixture calls it around each test, and the water oxygen index follows the type named OW.
 */
#include "ChemTools/Micro_object_type.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Program_tree.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string header = "string \tdouble \tstring\t\nType   \tMass   \tReference\t\n";

// A table of n types named T0, T1 ... with masses 1, 2 ...
std::string numbered_table(int n) {
  std::string t = header;
  // Row i names Ti with mass i + 1 and lands at index i + 2, after the two built-in types.
  for (int i = 0; i < n; ++i) t += "T" + std::to_string(i) + "\t" + std::to_string(i + 1) + "\tref\n";
  return t;
}

std::string name_of(int index) { return Micro_object_type::instance().name(index).c_str(); }

}  // namespace

class Micro_object_types : public km_test::Program_tree {
 protected:
  void SetUp() override {
    Program_tree::SetUp();
    // restart in both SetUp and TearDown means no test sees a list that another test read.
    Micro_object_type::restart();
  }
  void TearDown() override {
    Micro_object_type::restart();
    Program_tree::TearDown();
  }
  // Writes a table into the ForceField folder and returns its path.
  std::string table(const std::string& file, const std::string& contents) {
    return write_file("data/ForceField/" + file, contents);
  }
  void initial_table(const std::string& contents) { table("OPLS_and_AMBER94_atom_types.xls", contents); }
  // The list made from an initial table without types.
  Micro_object_type& empty_list() {
    initial_table(header);
    return Micro_object_type::instance();
  }

  km_test::Log_capture log;  // expected failures stay out of the log
};

TEST_F(Micro_object_types, the_initial_table_is_read_on_first_use) {
  initial_table(header + "CT\t12.01\tcarbon\nHC\t1.008\thydrogen\n");
  const Micro_object_type& list = Micro_object_type::instance();
  ASSERT_EQ(list.count(), 4);

  const struct {
    const char* name;
    int index;
  } lookups[] = {{"CT", 2}, {"HC", 3}, {"XX", 0}, {"", 0}, {"**", 1}, {"*", 0},
                 {"?", 0},  {"ct", 0}, {"C", 0},  {"CT ", 0}, {"HC\t", 0}};
  // Names match whole and case-sensitively: trailing blanks or tabs, a prefix or another case give
  // 0, and "*" itself is not found while "**" gives 1.
  for (const auto& l : lookups) EXPECT_EQ(list.index_of(l.name), l.index) << "'" << l.name << "'";
  EXPECT_EQ(list.index_of(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(list.index_of(QV::Text("HC")), 3);

  EXPECT_EQ(name_of(0), "?");
  EXPECT_EQ(name_of(1), "*");
  EXPECT_EQ(name_of(2), "CT");
  EXPECT_EQ(name_of(3), "HC");
  EXPECT_DOUBLE_EQ(list.mass(0), 0);
  EXPECT_DOUBLE_EQ(list.mass(1), 0);
  EXPECT_DOUBLE_EQ(list.mass(2), 12.01);
  EXPECT_DOUBLE_EQ(list.mass(3), 1.008);
  // instance returns the same object on every call.
  EXPECT_EQ(&Micro_object_type::instance(), &list);
}

TEST_F(Micro_object_types, lines_may_end_in_cr_lf_and_names_in_blanks_or_tabs) {
  // Fields are split by blanks or tabs, anything after the mass is a remark, and the last row
  // needs no line end.
  const std::string lf = header + "CT 12.01 x\nHC\t1.008\nOW    15.9994\tTIP3P water\nN3\t14.01";
  std::string crlf;
  for (char c : lf) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);

  for (const std::string& contents : {lf, crlf}) {
    Micro_object_type& list = empty_list();
    list.read(table("types.xls", contents).c_str());
    // Four rows plus the two built-in types make 6.
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.index_of("HC"), 3);
    EXPECT_EQ(list.index_of("N3"), 5);
    EXPECT_EQ(name_of(4), "OW");
    EXPECT_EQ(name_of(5), "N3");
    EXPECT_DOUBLE_EQ(list.mass(2), 12.01);
    EXPECT_DOUBLE_EQ(list.mass(4), 15.9994);
    EXPECT_DOUBLE_EQ(list.mass(5), 14.01);
  }
}

TEST_F(Micro_object_types, a_long_line_is_one_type) {
  // The 500-character remark stays in its line: HC still comes next at index 3, so the long line
  // is not split into further rows.
  initial_table(header + "CT 12.01 " + std::string(500, 'r') + "\nHC 1.008\n");
  EXPECT_EQ(Micro_object_type::instance().count(), 4);
  EXPECT_EQ(Micro_object_type::instance().index_of("HC"), 3);
}

// A name is one word of at most four characters and a mass one whole number: a longer name is
// not cut to its first four characters with the rest read as the mass ("C1234 7" is no type
// "C123" of mass 4). Such a line fails the read naming it, and the list stays as it was.
TEST_F(Micro_object_types, a_name_longer_than_four_characters_or_a_mass_of_no_number_fails_naming_the_line) {
  Micro_object_type& list = empty_list();
  list.read(table("a.xls", header + "ABCD 3.5\nCT 12.01\nCT 99\n").c_str());
  ASSERT_EQ(list.count(), 5);
  EXPECT_EQ(list.index_of("ABCD"), 2);
  EXPECT_DOUBLE_EQ(list.mass(2), 3.5);
  // Two rows of one name: the first one is found.
  EXPECT_EQ(list.index_of("CT"), 3);
  // The second CT row still takes index 4 with its own mass, making 3 rows plus 2 built-in types.
  EXPECT_DOUBLE_EQ(list.mass(4), 99);
  const struct {
    const char* rows;
    const char* named;
  } cases[] = {{"CT 12.01\nCTXYZ 12.01\n", "Line 4 of "}, {"C1234 7\n", "Line 3 of "}, {"CT 12.01x\n", "Line 3 of "},
               {"HC 1.008\nYY abc\n", "Line 4 of "}, {"OW 16 \nHW 1.5.2\n", "Line 4 of "}};
  for (const auto& c : cases) {
    const std::string p = table("bad.xls", header + c.rows);
    const std::string failure = km_test::flaw_description([&] { list.read(p.c_str()); });
    // The failure begins with "Line N of " followed by the table's path.
    EXPECT_EQ(failure.rfind(c.named + p, 0), 0u) << failure;
    EXPECT_EQ(list.count(), 5) << c.rows;
    // After each failed read, the list keeps the five types from a.xls.
    EXPECT_DOUBLE_EQ(list.mass(4), 99) << c.rows;
  }
}

TEST_F(Micro_object_types, the_type_limit) {
  Micro_object_type& list = empty_list();
  const struct {
    int rows;
    const char* failure;  // nullptr: accepted
  } cases[] = {{0, nullptr},
               {397, nullptr},
               {398, "Types more then 400 - 400."},
               {1000, "Types more then 400 - 1002."}};
  for (const auto& c : cases) {
    // small.xls is read before each case, so a failed read can be seen keeping the three-type
    // list.
    list.read(table("small.xls", header + "CT 12.01\n").c_str());
    const std::string path = table("many.xls", numbered_table(c.rows));
    if (c.failure) {
      EXPECT_EQ(km_test::flaw_description([&] { list.read(path.c_str()); }), c.failure);
      // The list is as it was before the failed read.
      EXPECT_EQ(list.count(), 3) << c.rows;
      EXPECT_EQ(list.index_of("CT"), 2);
      EXPECT_EQ(list.index_of("T0"), 0);
    } else {
      list.read(path.c_str());
      EXPECT_EQ(list.count(), c.rows + 2);
      // With no rows, T0 is unknown and gives 0.
      EXPECT_EQ(list.index_of("T0"), c.rows ? 2 : 0);
    }
  }
  list.read(table("many.xls", numbered_table(397)).c_str());
  // T396 is the last of 397 rows: index 396 + 2, mass 396 + 1.
  EXPECT_EQ(name_of(398), "T396");
  EXPECT_DOUBLE_EQ(list.mass(398), 397);
  EXPECT_EQ(list.count(), Micro_object_type::max_count - 1);
}

TEST_F(Micro_object_types, files_shorter_than_their_header) {
  Micro_object_type& list = empty_list();
  // An empty file, a single line or a bare header each leaves only the two built-in types, without
  // failing.
  for (const std::string& contents : {std::string(), std::string("string\n"), header}) {
    list.read(table("small.xls", header + "CT 12.01\n").c_str());
    list.read(table("empty.xls", contents).c_str());
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.index_of("CT"), 0);
    EXPECT_EQ(list.index_of("**"), 1);
  }
}

TEST_F(Micro_object_types, a_missing_table_fails_and_keeps_the_list) {
  initial_table(header + "CT 12.01\n");
  Micro_object_type& list = Micro_object_type::instance();
  const std::string missing = root() + "data/ForceField/none.xls";
  // Unlike a bad row, an unopenable file fails with its path and a closing period.
  EXPECT_EQ(km_test::flaw_description([&] { list.read(missing.c_str()); }), "Can not open file " + missing + ".");
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.index_of("CT"), 2);
}

TEST_F(Micro_object_types, a_failed_first_read_reaches_the_first_caller_only) {
  const std::string expected = "Can not open file " + root() + "data/ForceField/OPLS_and_AMBER94_atom_types.xls.";
  // The initial table is missing, so the first instance call raises the failure.
  EXPECT_EQ(km_test::flaw_description([] { Micro_object_type::instance(); }), expected);
  initial_table(header + "CT 12.01\n");  // too late: the list is not read again
  const Micro_object_type& list = Micro_object_type::instance();
  // Later calls get only the built-in types and do not try the file again.
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(name_of(0), "?");
  EXPECT_EQ(name_of(1), "*");
  EXPECT_EQ(list.index_of("**"), 1);
  EXPECT_EQ(list.index_of("CT"), 0);
  EXPECT_EQ(list.water_oxygen(), Micro_object_type::no_type);
}

TEST_F(Micro_object_types, reading_anew_renumbers_and_the_water_oxygen_follows) {
  initial_table(header + "CT 12.01\nHC 1.008\nOW 15.9994\nHW 1.008\n");
  Micro_object_type& list = Micro_object_type::instance();
  // OW is the third row, so its index is 4.
  EXPECT_EQ(list.water_oxygen(), 4);

  list.read(table("water_first.xls", header + "OW 16.0\nHW 1.0\nCT 12.0\n").c_str());
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(list.water_oxygen(), 2);
  EXPECT_EQ(list.index_of("CT"), 4);
  // HC is no longer in the list.
  EXPECT_EQ(list.index_of("HC"), 0);
  EXPECT_DOUBLE_EQ(list.mass(2), 16.0);

  // A list without "OW" has no water oxygen: untyped atoms (index 0) must not become one.
  list.read(table("dry.xls", header + "CT 12.0\n").c_str());
  EXPECT_EQ(list.water_oxygen(), Micro_object_type::no_type);

  // A failed read keeps the list, and with it the water oxygen.
  list.read(table("water_first.xls", header + "HW 1.0\nOW 16.0\n").c_str());
  EXPECT_EQ(list.water_oxygen(), 3);
  // 500 rows exceed the type limit, so this read fails.
  EXPECT_NE(km_test::flaw_description([&] { list.read(table("many.xls", numbered_table(500)).c_str()); }), "(nothing thrown)");
  EXPECT_EQ(list.water_oxygen(), 3);
}

TEST_F(Micro_object_types, a_type_without_mass_does_not_inherit_the_mass_at_its_index) {
  Micro_object_type& list = empty_list();
  list.read(table("a.xls", header + "CT 12.01\nHC 1.008\n").c_str());
  // Two named rows without masses, followed by a blank line.
  list.read(table("b.xls", header + "XX\nYY\n\n").c_str());
  ASSERT_EQ(list.count(), 5);
  EXPECT_EQ(name_of(2), "XX");
  EXPECT_EQ(name_of(3), "YY");
  // XX and YY have no masses, so both are 0 and not the masses CT and HC had at indices 2 and 3.
  EXPECT_DOUBLE_EQ(list.mass(2), 0);
  EXPECT_DOUBLE_EQ(list.mass(3), 0);
  // A blank line is a type without a name that no lookup finds.
  EXPECT_EQ(name_of(4), "");
  EXPECT_DOUBLE_EQ(list.mass(4), 0);
}

TEST_F(Micro_object_types, an_index_outside_the_list_fails) {
  Micro_object_type& list = empty_list();
  list.read(table("a.xls", header + "CT 12.01\nHC 1.008\n").c_str());
  // An index kept from a longer list, after a shorter one was read.
  list.read(table("b.xls", header + "CT 12.01\n").c_str());
  // Index 3 is one past the end of the three-type list; name and mass both check the range,
  // negative indices included.
  EXPECT_EQ(km_test::flaw_description([&] { list.name(3); }), "No micro-object type 3 in a list of 3 types.");
  EXPECT_EQ(km_test::flaw_description([&] { list.mass(3); }), "No micro-object type 3 in a list of 3 types.");
  EXPECT_EQ(km_test::flaw_description([&] { list.mass(-1); }), "No micro-object type -1 in a list of 3 types.");
  EXPECT_DOUBLE_EQ(list.mass(2), 12.01);
}

TEST_F(Micro_object_types, restart_reads_the_initial_table_again) {
  initial_table(header + "CT 12.01\n");
  EXPECT_EQ(Micro_object_type::instance().count(), 3);
  Micro_object_type::instance().read(table("b.xls", header + "A 1\nB 2\nC 3\n").c_str());
  EXPECT_EQ(Micro_object_type::instance().count(), 5);
  initial_table(header + "HC 1.008\nCT 12.01\n");
  Micro_object_type::restart();
  // restart makes the next instance read the initial table as it is now, with HC before CT,
  // replacing the list from b.xls.
  EXPECT_EQ(Micro_object_type::instance().count(), 4);
  EXPECT_EQ(Micro_object_type::instance().index_of("CT"), 3);
}
