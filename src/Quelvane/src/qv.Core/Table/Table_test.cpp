/*
 * Self-test of the "correctness" suite. build_and_write fills an in-memory table with two rows of
 * int, double, float and string, checks each cell through cell() and operator(), then writes the
 * table to a text file. read_back parses that file with an extra leading string column, because
 * the presentation writes each row's name first.
 */
#include "Table/Line_impl.h"
#include "Table/Table_from_file.h"
#include "Table/Table_impl.h"
#include "Table/Text_file_table_presentation.h"
#include "Test/Test.h"
#include "Util/Any.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"

#include <string>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Table/Table_test";

// The caller owns the returned line; all four values are appended in order.
Line* line_of(const Any& a, const Any& b, const Any& c, const Any& d) {
  Line* line = new Line_impl;
  line->append(a);
  line->append(b);
  line->append(c);
  line->append(d);
  return line;
}

}  // namespace

class Table_test : public Test {
 public:
  Table_test() : Test("correctness") {}

 protected:
  void body() override {
    build_and_write();
    mark_if_untested();
    read_back();
    mark_if_untested();
  }

 private:
  static Text file_name() { return Program_folders::tests_rubbish() + "test table.txt"; }

  void build_and_write() {
    // Only the types of the prototype's values matter here; they fix four columns.
    Own<Table_impl> owner(new Table_impl(line_of(Any(0), Any(0.0), Any(0.0f), Any(std::string()))));
    Table_impl& table = owner();
    table.add_line(line_of(Any(111), Any(1.2345), Any(5.4321f), Any(std::string("first line"))));
    table.add_line(line_of(Any(222), Any(1.2345), Any(5.4321f), Any(std::string("second line"))));
    // On a short table the cell checks below would fail with an index Flaw, so a wrong shape is
    // reported once and the rest is skipped.
    if (table.rows() < 2 || table.columns() < 4) {
      report_failure("The table holds two rows of four cells\n(table.rows() == 2 && table.columns() == 4)", source_file,
                     __LINE__);
      return;
    }
    QV_CHECK("", any_cast <int> (table.cell(0,0)) == 111);
    QV_CHECK("", any_cast <double> (table.cell(0,1)) == 1.2345);
    QV_CHECK("", any_cast <float> (table.cell(0,2)) == 5.4321F);
    QV_CHECK_EQUAL(any_cast<float>(table.cell(0, 2)), 5.4321, 0.0001);
    QV_CHECK("", any_cast <std::string> (table.cell(0,3)) == "first line");
    QV_CHECK("", any_cast <int> (table(1,0)) == 222);
    QV_CHECK("", any_cast <double> (table(1,1)) == 1.2345);
    QV_CHECK("", any_cast <float> (table(1,2)) == 5.4321F);
    QV_CHECK("", any_cast <std::string> (table(1,3)) == "second line");
    // Constructing the presentation creates or empties the file; present() reopens it and writes
    // two tab-separated lines that start with the row names "#0" and "#1", with no header, since
    // no column names were added.
    Own<Text_file_table_presentation> presentation(new Text_file_table_presentation(file_name()));
    presentation().set_table(&table);
    presentation().present();
  }

  void read_back() {
    Line* types = new Line_impl;
    types->append(Any(std::string()));
    types->append(Any(0));
    types->append(Any(0.0));
    types->append(Any(0.0f));
    types->append(Any(std::string()));
    // Table_from_file is a Table_impl, so the same Own holds it; the types line is adopted by the
    // table.
    Own<Table_impl> owner(new Table_from_file(file_name(), types));
    Table_impl& table = owner();
    if (table.rows() < 2 || table.columns() < 5) {
      report_failure("The file holds two rows of five cells\n(table.rows() == 2 && table.columns() == 5)", source_file,
                     __LINE__);
      return;
    }
    // The first column holds the row names written by the presentation, read back as plain
    // strings.
    QV_CHECK("", any_cast <std::string> (table.cell(0,0)) == "#0");
    QV_CHECK("", any_cast <int> (table.cell(0,1)) == 111);
    QV_CHECK("", any_cast <double> (table.cell(0,2)) == 1.2345);
    QV_CHECK("", any_cast <float> (table.cell(0,3)) == 5.4321F);
    QV_CHECK_EQUAL(any_cast<float>(table.cell(0, 3)), 5.4321, 0.0001);
    QV_CHECK("", any_cast <std::string> (table.cell(0,4)) == "first line");
    QV_CHECK("", any_cast <std::string> (table.cell(1,0)) == "#1");
    QV_CHECK("", any_cast <int> (table(1,1)) == 222);
    QV_CHECK("", any_cast <double> (table(1,2)) == 1.2345);
    QV_CHECK("", any_cast <float> (table(1,3)) == 5.4321F);
    QV_CHECK("", any_cast <std::string> (table(1,4)) == "second line");
  }
};

// Constructing this static object lists the test in its suite.
Table_test the_table_test;

}  // namespace QV
