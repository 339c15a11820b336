/*
 * Prints the set table to the set output, with a header first when the columns are named.
 * present() refuses to run without both, and clone() copies the two pointers, so the copy shows
 * the same table on the same output.
 */
#include "Table/Text_table_presentation.h"

#include "IO/Text_output.h"
#include "Table/Table.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

bool Text_table_presentation::invariant() const { return table_ && output_; }

Text_table_presentation* Text_table_presentation::clone() const {
  Text_table_presentation* copy = new Text_table_presentation;
  copy->table_ = table_;
  copy->output_ = output_;
  return copy;
}

void Text_table_presentation::present() {
  if (!invariant()) QV_FLAW("A table presentation needs a table and an output.");
  Table& table = *table_;
  Text_output& out = *output_;
  const int columns = table.columns();
  const bool row_names = table.has_row_names();
  if (table.has_column_names()) {
    Text line;
    // The extra "Table" cell keeps each column name above its cells when every row starts with its
    // name.
    if (row_names) line += "Table\t";
    for (int c = 0; c < columns; ++c) {
      if (c > 0) line += "\t";
      line += table.column_name(c);
    }
    out.print_line(line).flush();
  }
  Text cell;
  for (int r = 0; r < table.rows(); ++r) {
    Text line;
    if (row_names) line += table.row_name(r) + "\t";
    for (int c = 0; c < columns; ++c) {
      if (c > 0) line += "\t";
      // One cell Text is reused for every cell; cell_text overwrites it each time.
      table.cell_text(r, c, cell);
      line += cell;
    }
    out.print_line(line).flush();
  }
}

}  // namespace QV
