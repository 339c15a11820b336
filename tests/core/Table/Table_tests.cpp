/*
 * Tests an in-memory table of Any cells shaped by a prototype line, its text presentations to an
 * output or a file, and Table_from_file, which reads tab-separated text back by converting each
 * field to the type of the matching prototype cell. Rows are named "#" plus their 0-based index in
 * the order they are added. Bad indices, null lines and short lines fail with a Flaw and leave the
 * table unchanged. A presentation needs both a table and an output before present. File errors are
 * reported to the user and thrown as Text.
 */
#include "Factory/Prototype_repository.h"
#include "IO/Text_output.h"
#include "IO/User.h"
#include "Table/Line_impl.h"
#include "Table/Table_from_file.h"
#include "Table/Table_impl.h"
#include "Table/Text_file_table_presentation.h"
#include "Table/Text_table_presentation.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"
#include "support/Program_tree.h"
#include "support/Recording_user.h"
#include "support/User_tree.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <filesystem>
#include <memory>
#include <string>

using QV::Any;
using QV::any_cast;
using QV::Line;
using QV::Line_impl;
using QV::Table_impl;
using QV::Text;

namespace {

// Collects everything printed into one string so that tests can compare the exact presented text,
// and counts flush calls, which one test uses to check that each presented line is flushed.
struct String_output : QV::Text_output {
  std::string text;
  int flushes = 0;
  QV::Text_output& print(const Text& t) override {
    text += t.c_str();
    return *this;
  }
  QV::Text_output& print_line(const Text& t) override {
    text += std::string(t.c_str()) + "\n";
    return *this;
  }
  QV::Text_output& flush() override {
    ++flushes;
    return *this;
  }
};

// Builds a heap Line_impl holding the cells in order; the tests hand the pointer to a table or
// wrap it in a unique_ptr.
Line* line_of(std::initializer_list<Any> cells) {
  Line* line = new Line_impl;
  for (const Any& c : cells) line->append(c);
  return line;
}

// Runs a text presentation of the table into a String_output and returns the text; both set_table
// and set_output must come before present.
std::string presented(QV::Table& table) {
  String_output out;
  QV::Text_table_presentation p;
  p.set_table(&table);
  p.set_output(&out);
  p.present();
  return out.text;
}

// Returns the table's text for one cell, taken from the out-parameter that cell_text fills.
std::string cell_text(const QV::Table& t, int r, int c) {
  Text text;
  t.cell_text(r, c, text);
  return text.c_str();
}

}  // namespace

// The column count comes from the prototype (3 here), but there are no rows; an empty table with
// no names presents nothing, not even a header line.
TEST(Table, a_new_table_is_empty_with_the_prototypes_columns) {
  Table_impl t(line_of({Any(1), Any(2.0), Any(Text("x"))}));
  EXPECT_EQ(t.rows(), 0);
  EXPECT_EQ(t.columns(), 3);
  EXPECT_FALSE(t.has_row_names());
  EXPECT_FALSE(t.has_column_names());
  EXPECT_EQ(presented(t), "");
}

// Each added line is named "#" plus its index, so the two lines become "#0" and "#1"; each
// presented row is its name, a tab, then its cells.
TEST(Table, added_lines_are_named_in_order) {
  Table_impl t(line_of({Any(0)}));
  t.add_line(line_of({Any(10)}));
  t.add_line(line_of({Any(20)}));
  EXPECT_EQ(t.rows(), 2);
  EXPECT_TRUE(t.has_row_names());
  EXPECT_FALSE(t.has_column_names());
  EXPECT_EQ(t.row_name(0), Text("#0"));
  EXPECT_EQ(t.row_name(1), Text("#1"));
  EXPECT_EQ(any_cast<int>(t(1, 0)), 20);
  EXPECT_EQ(presented(t), "#0\t10\n#1\t20\n");
}

// Each access uses an index that is negative or one past the end; column_name(0) fails because no
// column names were added, even though there is one column. After all the failures the only cell
// still reads 10.
TEST(Table, indices_outside_the_table_fail_and_read_nothing) {
  km_test::Log_capture log;
  Table_impl t(line_of({Any(0)}));
  t.add_line(line_of({Any(10)}));
  for (auto access : std::vector<std::function<void()>>{
           [&] { t(1, 0); }, [&] { t(0, 1); }, [&] { t(-1, 0); }, [&] { t.row_name(2); },
           [&] { t.column_name(0); }, [&] { t.set_row_name(-1, "x"); }, [&] { t.set_column_name(0, "x"); }})
    EXPECT_EQ(km_test::flaw_description(access), "Out of range.");
  EXPECT_EQ(any_cast<int>(t(0, 0)), 10);
}

// The refused null line does not advance the naming: the next line added is still named "#1".
TEST(Table, a_null_line_is_refused_and_the_table_stays_usable) {
  km_test::Log_capture log;
  Table_impl t(line_of({Any(0)}));
  t.add_line(line_of({Any(10)}));
  EXPECT_EQ(km_test::flaw_description([&] { t.add_line(nullptr); }), "A table line can not be null.");
  EXPECT_EQ(t.rows(), 1);
  EXPECT_EQ(t.row_name(0), Text("#0"));
  EXPECT_EQ(presented(t), "#0\t10\n");
  t.add_line(line_of({Any(20)}));
  EXPECT_EQ(t.row_name(1), Text("#1"));
}

// To fill a caller's line, row needs at least as many cells as there are columns, and column needs
// at least as many as there are rows. Example: with 2 rows, a column given a 1-cell line fails
// with "has 1 cells, 2 are needed".
TEST(Table, a_line_too_short_for_a_row_or_column_is_refused_untouched) {
  km_test::Log_capture log;
  Table_impl t(line_of({Any(0), Any(0), Any(0)}));
  t.add_line(line_of({Any(1), Any(2), Any(3)}));
  t.add_line(line_of({Any(4), Any(5), Any(6)}));
  struct Case {
    bool row;  // else a column
    int cells;
    const char* expected;
  } cases[] = {
      {true, 0, "The line is too short: it has 0 cells, 3 are needed."},
      {true, 2, "The line is too short: it has 2 cells, 3 are needed."},
      {false, 1, "The line is too short: it has 1 cells, 2 are needed."},
  };
  for (const Case& c : cases) {
    Line_impl line;
    for (int i = 0; i < c.cells; ++i) line.append(Any(-1));
    EXPECT_EQ(km_test::flaw_description([&] {
                if (c.row)
                  t.row(0, line);
                else
                  t.column(0, line);
              }),
              c.expected);
    // A refused line keeps its -1 values in every cell.
    for (int i = 0; i < c.cells; ++i) EXPECT_EQ(any_cast<int>(line.at(i)), -1) << i;
  }
  // A longer line takes the values in its first cells and keeps the rest.
  std::unique_ptr<Line> longer(line_of({Any(0), Any(0), Any(0), Any(9)}));
  // Row 1 is {4,5,6}, so the longer line's cell 2 takes 6 while its cell 3 keeps 9.
  t.row(1, *longer);
  EXPECT_EQ(any_cast<int>(longer->at(2)), 6);
  EXPECT_EQ(any_cast<int>(longer->at(3)), 9);
}

// Because the table has row names, the header starts with a "Table" corner before the column
// names; the header and one row make two lines, so there are two flushes.
TEST(Table, presentation_with_column_and_row_names) {
  Table_impl t(line_of({Any(0), Any(0.0)}));
  t.add_column_name("a");
  t.add_column_name("b");
  t.add_line(line_of({Any(1), Any(2.5)}));
  String_output out;
  QV::Text_table_presentation p;
  p.set_table(&t);
  p.set_output(&out);
  p.update();
  EXPECT_EQ(out.text, "Table\ta\tb\n#0\t1\t2.5\n");
  EXPECT_EQ(out.flushes, 2) << "one flush per line";
}

// With no rows there are no row names, so the header is just the column names.
TEST(Table, presentation_without_row_names_has_no_table_corner) {
  Table_impl t(line_of({Any(0), Any(0)}));
  t.add_column_name("x");
  t.add_column_name("y");
  EXPECT_EQ(presented(t), "x\ty\n");
}

// Numbers print in short form (1.2345, and 5.4321 for the float), the three kinds of text print as
// their text, and a pointer or an empty Any prints "-". The prototype's empty Any still accepts
// each of these cell types.
TEST(Table, cell_texts_by_type) {
  int target = 0;
  struct Case {
    Any value;
    const char* expected;
  } cases[] = {
      {Any(111), "111"},
      {Any(1.2345), "1.2345"},
      {Any(5.4321f), "5.4321"},
      {Any(123456789L), "123456789"},
      {Any(std::string("std text")), "std text"},
      {Any(Text("engine text")), "engine text"},
      {Any(static_cast<const char*>("c text")), "c text"},
      {Any(&target), "-"},
      {Any(), "-"},
  };
  Table_impl t(line_of({Any()}));
  for (const Case& c : cases) t.add_line(line_of({c.value}));
  for (int i = 0; i < t.rows(); ++i) EXPECT_EQ(cell_text(t, i, 0), cases[i].expected) << i;
}

// new_line gives a line that row can fill. clear drops the rows and all names but keeps the
// prototype, so the table still has 2 columns and row naming starts again at "#0".
TEST(Table, rows_and_columns_fill_lines_and_clear_keeps_the_prototype) {
  Table_impl t(line_of({Any(0), Any(0.0)}));
  t.add_line(line_of({Any(1), Any(1.5)}));
  t.add_line(line_of({Any(2), Any(2.5)}));
  t.set_row_name(1, "second");
  t.add_column_name("n");
  t.set_column_name(0, "number");
  EXPECT_EQ(t.row_name(1), Text("second"));
  EXPECT_EQ(t.column_name(0), Text("number"));

  std::unique_ptr<Line> row(t.new_line());
  t.row(1, *row);
  EXPECT_EQ(any_cast<int>(row->at(0)), 2);
  EXPECT_EQ(any_cast<double>(row->at(1)), 2.5);
  std::unique_ptr<Line> column(line_of({Any(), Any()}));
  t.column(1, *column);
  EXPECT_EQ(any_cast<double>(column->at(0)), 1.5);
  EXPECT_EQ(any_cast<double>(column->at(1)), 2.5);

  // A copy of a cell is independent of the table.
  Any copy = t.cell(0, 0);
  // The any_cast reference writes only into the copy; the table's cell still reads 1.
  any_cast<int>(copy) = 99;
  EXPECT_EQ(any_cast<int>(t.cell(0, 0)), 1);

  // new_table gives an empty table with the same columns as this one.
  std::unique_ptr<QV::Table> other(t.new_table());
  EXPECT_EQ(other->rows(), 0);
  EXPECT_EQ(other->columns(), 2);

  t.clear();
  EXPECT_EQ(t.rows(), 0);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_FALSE(t.has_row_names());
  EXPECT_FALSE(t.has_column_names());
  t.add_line(t.new_line());
  EXPECT_EQ(t.row_name(0), Text("#0"));
}

// A null prototype fails in the constructor with the invariant message of its holder type.
TEST(Table, a_missing_prototype_fails_naming_its_owner) {
  km_test::Log_capture log;
  EXPECT_EQ(km_test::flaw_description([] { Table_impl t(nullptr); }),
            "class QV::Own<class QV::Line> invariant violation: not initialized.");
}

// invariant stays false until both the table and the output are set, and present with only a table
// throws. The clone presents to the same output, including a row added before cloning.
TEST(Table, presenting_needs_a_table_and_an_output) {
  km_test::Log_capture log;
  Table_impl t(line_of({Any(0)}));
  String_output out;
  QV::Text_table_presentation p;
  EXPECT_FALSE(p.invariant());
  p.set_table(&t);
  EXPECT_THROW(p.present(), QV::Flaw);
  p.set_output(&out);
  EXPECT_TRUE(p.invariant());
  t.add_line(line_of({Any(4)}));
  std::unique_ptr<QV::Text_table_presentation> copy(p.clone());
  copy->present();
  EXPECT_EQ(out.text, "#0\t4\n");
}

// The fixture supplies root(), write_file, read_file and user.reports for the file tests.
class Table_file : public km_test::User_tree {};

TEST_F(Table_file, a_table_written_and_read_back_is_equal) {
  Table_impl t(line_of({Any(0), Any(0.0), Any(0.0f), Any(std::string())}));
  t.add_line(line_of({Any(111), Any(1.2345), Any(5.4321f), Any(std::string("first row"))}));
  t.add_line(line_of({Any(-7), Any(2.5e-8), Any(-0.125f), Any(std::string("second"))}));
  const std::string path = root() + "Work/table.xls";
  {
    QV::Text_file_table_presentation p(path.c_str());
    p.set_table(&t);
    p.present();
    p.present();  // every presentation rewrites the whole file
  }
  // The file holds the same tab-separated text as the text presentation, with doubles written like
  // 2.5e-08.
  EXPECT_EQ(read_file(path), "#0\t111\t1.2345\t5.4321\tfirst row\n#1\t-7\t2.5e-08\t-0.125\tsecond\n");

  // The first field of each file line is the row name, so the read-back prototype starts with a
  // string column; column r+1 of back matches column r of t. back names its own rows "#0", "#1" as
  // well.
  QV::Table_from_file back(path.c_str(),
                           line_of({Any(std::string()), Any(0), Any(0.0), Any(0.0f), Any(std::string())}));
  ASSERT_EQ(back.rows(), t.rows());
  for (int r = 0; r < t.rows(); ++r) {
    EXPECT_EQ(any_cast<std::string>(back(r, 0)), "#" + std::to_string(r));
    EXPECT_EQ(any_cast<int>(back(r, 1)), any_cast<int>(t(r, 0)));
    EXPECT_DOUBLE_EQ(any_cast<double>(back(r, 2)), any_cast<double>(t(r, 1)));
    EXPECT_FLOAT_EQ(any_cast<float>(back(r, 3)), any_cast<float>(t(r, 2)));
    EXPECT_EQ(any_cast<std::string>(back(r, 4)), any_cast<std::string>(t(r, 3)));
    EXPECT_EQ(back.row_name(r), t.row_name(r));
  }
}

// The Windows line end is dropped and fields past the prototype's columns ("extra") are ignored.
// Missing or empty fields give 0 or empty text, and an empty line is still a row. The const char*
// column comes back as Text, and the pointer column keeps the prototype's value.
TEST_F(Table_file, fields_are_converted_by_column_type) {
  int marker = 0;
  const std::string path = write_file("Work/fields.txt",
                                      "  12 \t 3\tword\tlast\textra\r\n"
                                      "\t\r\n"
                                      "\n"
                                      "010\t-2\tc\tend");
  QV::Table_from_file t(path.c_str(), line_of({Any(0), Any(0L), Any(static_cast<const char*>("")),
                                               Any(Text()), Any(&marker)}));
  ASSERT_EQ(t.rows(), 4);
  EXPECT_EQ(any_cast<int>(t(0, 0)), 12) << "blanks around a number are no part of it";
  EXPECT_EQ(any_cast<long>(t(0, 1)), 3L);
  EXPECT_EQ(any_cast<Text>(t(0, 2)), Text("word"));
  EXPECT_EQ(any_cast<Text>(t(0, 3)), Text("last"));
  EXPECT_EQ(any_cast<int*>(t(0, 4)), &marker) << "a column of another type keeps the prototype's value";
  EXPECT_EQ(any_cast<int>(t(1, 0)), 0) << "an empty number field";
  EXPECT_EQ(any_cast<Text>(t(1, 2)), Text("")) << "missing field";
  EXPECT_EQ(any_cast<Text>(t(2, 3)), Text("")) << "an empty line is a row";
  EXPECT_EQ(any_cast<int>(t(3, 0)), 10) << "numbers are decimal";
  EXPECT_EQ(any_cast<long>(t(3, 1)), -2L);
  EXPECT_EQ(any_cast<Text>(t(3, 3)), Text("end")) << "a last line without a line break counts";
  EXPECT_EQ(t.row_name(3), Text("#3"));
}

// A number field is one whole number: "12abc" is not 12, "3.5" no integer, "0x10" not 0.
TEST_F(Table_file, a_number_field_that_is_no_whole_number_is_reported_with_its_line_and_column) {
  // Each bad field is reported as "error: " plus the message and is also thrown as Text naming the
  // 1-based line and column. The message quotes the field untrimmed, as "  12abc" shows.
  const struct {
    const char* text;
    const char* said;
  } cases[] = {{"1\t2\n  12abc\t3\n", "Line 2 of file {}, column 1: '  12abc' is not one number."},
               {"1\t3.5\n", "Line 1 of file {}, column 2: '3.5' is not one number."},
               {"x\t1\n", "Line 1 of file {}, column 1: 'x' is not one number."},
               {"0x10\t1\n", "Line 1 of file {}, column 1: '0x10' is not one number."}};
  for (const auto& c : cases) {
    user.reports.clear();
    const std::string path = write_file("Work/bad.txt", c.text);
    std::string said = c.said;
    // "{}" in the expected message marks where the file's path goes.
    said.replace(said.find("{}"), 2, path);
    try {
      QV::Table_from_file t(path.c_str(), line_of({Any(0), Any(0L)}));
      ADD_FAILURE() << c.text << " was read";
    } catch (const Text& message) {
      EXPECT_EQ(std::string(message.c_str()), said);
    }
    EXPECT_EQ(user.reports, (std::vector<std::string>{"error: " + said}));
  }
}

// A file that cannot be opened follows the same pattern: one error report, and the same message
// thrown as Text.
TEST_F(Table_file, an_unreadable_file_is_reported_and_thrown_as_text) {
  const std::string path = root() + "Work/none.xls";
  try {
    QV::Table_from_file t(path.c_str(), line_of({Any(0)}));
    FAIL() << "not thrown";
  } catch (const Text& message) {
    EXPECT_EQ(std::string(message.c_str()), "Cannot open file " + path);
  }
  EXPECT_EQ(user.reports, (std::vector<std::string>{"error: Cannot open file " + path}));
}

// Cloning a file presentation fails with a Flaw. The constructor opens the file at once, so a path
// inside a folder that does not exist fails during construction.
TEST_F(Table_file, a_file_presentation_cannot_be_cloned_or_made_where_no_folder_is) {
  km_test::Log_capture log;
  QV::Text_file_table_presentation p((root() + "Work/t.xls").c_str());
  EXPECT_EQ(km_test::flaw_description([&] { p.clone(); }), "Fix me");
  const std::string nowhere = root() + "Nowhere/t.xls";
  EXPECT_EQ(km_test::flaw_description([&] { QV::Text_file_table_presentation q(nowhere.c_str()); }),
            "Can not open file " + nowhere + ".");
}

// Each present opens the file again: once the folder is removed, present fails and the output is
// dropped; after the folder is made again, the next present writes the table anew.
TEST_F(Table_file, a_presentation_whose_file_went_away_fails_cleanly) {
  km_test::Log_capture log;
  Table_impl t(line_of({Any(1)}));
  t.add_line(line_of({Any(2)}));
  const std::string folder = root() + "Work/gone/";
  std::filesystem::create_directories(folder);
  QV::Text_file_table_presentation p((folder + "t.xls").c_str());
  p.set_table(&t);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(km_test::flaw_description([&] { p.present(); }), "Can not open file " + folder + "t.xls.");
  EXPECT_FALSE(p.invariant()) << "no output left pointing at the closed file";
  std::filesystem::create_directories(folder);
  p.present();
  EXPECT_EQ(read_file(folder + "t.xls"), "#0\t2\n");
}
