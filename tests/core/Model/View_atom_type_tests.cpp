/*
 * Checks how display atom types are read. View_atom_type::parse_row turns one fixed-column text
 * line into a row holding a name, a radius, a colour and further values, and keeps each default
 * where a column holds nothing readable. View_atom_type_manager reads a whole file but keeps only
 * the rows between a BEGIN line and an END line. The file tests write their input into the scratch
 * tree of the Program_tree fixture and build the manager from that path, so every case goes
 * through real file reading. Failed lookups by name are checked by the exact text of their flaw.
 */
#include "Model/View_atom_type_manager.h"

#include "support/Flaw_description.h"
#include "support/Program_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using QV::View_atom_type;
using QV::View_atom_type_manager;

namespace {

// One parse case: the input line, and the name, radius and colour channels the parsed row must
// hold.
struct Row_case {
  const char* line;
  const char* name;
  double radius;
  int red, green, blue;
};

// Radius 1.7 and colour 255 20 147 are the defaults that show through wherever a column is empty
// or unreadable. For the S line, red at column 24 holds "xyz" and keeps 255, green reads 255, and
// blue holds "--" and keeps 147.
TEST(Display_type_rows, fields_are_read_from_their_columns_and_keep_their_defaults_when_absent) {
  const Row_case cases[] = {
      // name only: radius and colour keep their defaults
      {"H", "H", 1.7, 255, 20, 147},
      {"C       1.700   0.00    102 102 102", "C", 1.7, 102, 102, 102},
      // "%i" reads a leading 0 as octal: "08" stops at the 8, "020" is 16, 0x hexadecimal
      {"O       1.52    0.0      08 020 0x1", "O", 1.52, 0, 16, 1},
      // the line ends inside the red field: only what stands there is read
      {"N       1.55    0.0     13", "N", 1.55, 13, 20, 147},
      // a field whose columns hold no number keeps its default
      {"S       abc     0.0     xyz 255  --", "S", 1.7, 255, 255, 147},
      // a name longer than its eight columns is cut there, never read on into the radius
      {"Verylongname1.2 0.0     1   2   3", "Verylong", 1.7, 1, 2, 3},
      {"Fe      2.0\r\n", "Fe", 2.0, 255, 20, 147},
  };
  // SCOPED_TRACE labels any failure with its input line, so a broken case is found inside the
  // loop.
  for (const Row_case& c : cases) {
    SCOPED_TRACE(c.line);
    const View_atom_type row = View_atom_type::parse_row(c.line);
    EXPECT_STREQ(c.name, row.name.c_str());
    EXPECT_DOUBLE_EQ(c.radius, row.radius);
    EXPECT_EQ(c.red, row.red);
    EXPECT_EQ(c.green, row.green);
    EXPECT_EQ(c.blue, row.blue);
  }
}

// Reals in the last columns are scaled by 255 and truncated into integers, except the fourth,
// which is truncated unscaled (12.7 gives 12), and the fifth, which is kept as a real.
TEST(Display_type_rows, the_further_values_are_kept_with_their_scales) {
  char line[128];
  // columns: 0 name, 8 radius, 16 real, 24/28/32 colour, 36/40/44/48/52 integers, 56/61/66/71/76 reals
  std::snprintf(line, sizeof line, "%-8s%-8s%-8s%3s %3s %3s %3s %3s %3s %3s %3s %-5s%-5s%-5s%-5s%-5s", "Cl", "1.75",
                "2.5", "31", "240", "31", "100", "1", "2", "3", "4", "0.5", "0.25", "1.0", "12.7", "0.75");
  // The layout is 24 characters for name, radius and real, then eight "%3s " fields of 4
  // characters, ending at 56. These asserts pin the first real at column 56 so the later checks
  // test parsing, not a mislaid column.
  ASSERT_EQ(' ', line[55]);
  ASSERT_EQ('0', line[56]);
  const View_atom_type row = View_atom_type::parse_row(line);
  EXPECT_DOUBLE_EQ(2.5, row.further_1);
  EXPECT_EQ(100, row.further_2);
  EXPECT_EQ(1, row.further_3);
  EXPECT_EQ(2, row.further_4);
  EXPECT_EQ(3, row.further_5);
  EXPECT_EQ(4, row.further_6);
  EXPECT_EQ(127, row.further_7);  // 0.5 * 255 truncated
  // 0.25 * 255 = 63.75 keeps 63, and 1.0 * 255 gives the 255 checked below.
  EXPECT_EQ(63, row.further_8);
  EXPECT_EQ(255, row.further_9);
  EXPECT_EQ(12, row.further_10);
  EXPECT_DOUBLE_EQ(0.75, row.further_11);
  // A name-only line leaves the further values at their defaults, shown here for three of them.
  const View_atom_type plain = View_atom_type::parse_row("Cl");
  EXPECT_EQ(200, plain.further_2);
  EXPECT_EQ(30, plain.further_10);
  EXPECT_DOUBLE_EQ(0.5, plain.further_11);
}

// Writes the contents to vatoms.cnf in the scratch tree and builds the manager from that file's
// path.
class Display_type_file : public km_test::Program_tree {
 protected:
  View_atom_type_manager read(const std::string& contents) {
    return View_atom_type_manager(write_file("vatoms.cnf", contents).c_str());
  }
};

// The first line is ignored although it looks like a row. "  BEGIN of the table" still opens the
// table despite leading spaces and trailing text. Lines starting with "//" and the blank line are
// skipped, and END stops reading, so the H after it is never seen.
TEST_F(Display_type_file, the_table_lies_between_BEGIN_and_END_with_comments_skipped_and_the_first_of_a_name_winning) {
  const View_atom_type_manager table = read(
      "H       9.9     not a row: before the table\n"
      "  BEGIN of the table\n"
      "C       1.7     0.0     102 102 102\n"
      "//N     1.55    0.0      13  13 255\n"
      "// N    1.55\n"
      "\n"
      "C       2.0     0.0       1   1   1\n"
      "O       1.52\n"
      "END\n"
      "H       1.1\n");
  // Three rows are kept because both C rows are stored. find returns the first C, with red 102 and
  // radius 1.7.
  EXPECT_EQ(3, table.size());
  EXPECT_EQ(102, table.find("C").red);
  EXPECT_DOUBLE_EQ(1.7, table.find("C").radius);
  EXPECT_DOUBLE_EQ(1.52, table.find("O").radius);
  // The lookup is case-sensitive, so "c" misses C. N was only in comment lines, and H only outside
  // the table.
  for (const char* missing : {"N", "H", "c", ""})
    EXPECT_EQ(std::string("Type '") + missing + "' was not found.",
              km_test::flaw_description([&] { table.find(missing); }))
        << missing;
}

// A file of rows without BEGIN yields an empty table. CRLF endings are accepted, and a table needs
// no END: the last row counts even without a newline. at keeps file order, so O is row 1.
TEST_F(Display_type_file, without_BEGIN_nothing_is_read_and_a_last_line_without_its_end_counts) {
  EXPECT_EQ(0, read("C       1.7\nO       1.52\n").size());
  const View_atom_type_manager table = read("BEGIN\r\nC       1.7\r\nO       1.52");
  ASSERT_EQ(2, table.size());
  EXPECT_STREQ("O", table.at(1).name.c_str());
}

// "C       1.7" is 11 characters plus 242 spaces, 253 in all, filling exactly one read. "Se
// 1.9" is then parsed as a row of its own, so the table holds two rows.
TEST_F(Display_type_file, a_line_longer_than_a_read_goes_on_as_the_next_line) {
  // 253 characters are one read; what follows is read as a line of its own.
  const std::string long_row = "C       1.7" + std::string(242, ' ') + "Se      1.9";
  const View_atom_type_manager table = read("BEGIN\n" + long_row + "\nEND\n");
  ASSERT_EQ(2, table.size());
  EXPECT_DOUBLE_EQ(1.9, table.find("Se").radius);
}

// The constructor throws QV::Flaw when the path names no file.
TEST_F(Display_type_file, a_file_that_is_not_there_fails_to_open) {
  EXPECT_THROW(View_atom_type_manager((root() + "nothing.cnf").c_str()), QV::Flaw);
}

}  // namespace
