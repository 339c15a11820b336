/*
 * Keeps a table in memory. The adopted prototype line fixes columns(), and every added line is
 * owned in lines_ and gets a row name at the same time, so row_names_ grows together with lines_.
 * Cell reads check both indices and return a copy of the Any, and cell_text turns the known value
 * types into text.
 */
#include "Table/Table_impl.h"

#include "IO/File_words.h"
#include "Util/Any.h"
#include "Util/Flaw.h"

#include <string>

namespace QV {

namespace {

// Rows and columns come from callers far away (monitors, panels): a bad index is a
// failure, never a read outside the table.
void check_index(int index, int count) {
  // Both bounds are checked, so -1 fails as surely as count does.
  if (index < 0 || index >= count) QV_FLAW("Out of range.");
}

}  // namespace

Table_impl::Table_impl(Line* prototype) : prototype_(prototype) { prototype_(); }

Any Table_impl::cell(int row, int column) const {
  check_index(row, lines_.size());
  Line* line = lines_.pointer(row);
  // The column is checked against this line's own size, not columns(), so a line longer or shorter
  // than the prototype is read as it is.
  check_index(column, line->size());
  return line->at(column);
}

// Types are matched by exact typeid, so any type not listed here (a short, say) prints "-".
void Table_impl::cell_text(int row, int column, Text& text) const {
  const Any value = cell(row, column);
  const std::type_info& type = value.type();
  if (type == typeid(Text))
    text = any_cast<Text>(value);
  else if (type == typeid(const char*))
    text = any_cast<const char*>(value);
  else if (type == typeid(char*))
    text = any_cast<char*>(value);
  else if (type == typeid(std::string))
    text = any_cast<std::string>(value).c_str();
  else if (type == typeid(int))
    text = Text(any_cast<int>(value));
  else if (type == typeid(long))
    text = Text(any_cast<long>(value));
  else if (type == typeid(double))
    text = general_number(any_cast<double>(value), 6).c_str();
  else if (type == typeid(float))
    text = general_number(any_cast<float>(value), 6).c_str();
  else
    text = "-";
}

int Table_impl::rows() const { return lines_.size(); }

int Table_impl::columns() const { return prototype_().size(); }

// The prototype is kept, so columns() stays the same after a clear.
void Table_impl::clear() {
  lines_.clear();
  row_names_.clear();
  column_names_.clear();
}

void Table_impl::add_line(Line* line) {
  if (!line) QV_FLAW("A table line can not be null.");
  lines_.append(line);
  // Names count from 0 in the order lines are added: the first is "#0", the second "#1", and after
  // clear() counting starts again at "#0".
  row_names_.append(Text("#") + Text(row_names_.size()));
}

bool Table_impl::has_row_names() const { return row_names_.size() > 0; }

bool Table_impl::has_column_names() const { return column_names_.size() > 0; }

Text Table_impl::row_name(int index) const {
  check_index(index, row_names_.size());
  return row_names_.at(index);
}

Text Table_impl::column_name(int index) const {
  check_index(index, column_names_.size());
  return column_names_.at(index);
}

void Table_impl::set_row_name(int index, const Text& name) {
  check_index(index, row_names_.size());
  row_names_.at(index) = name;
}

void Table_impl::set_column_name(int index, const Text& name) {
  check_index(index, column_names_.size());
  column_names_.at(index) = name;
}

// The new table gets its own clone of the prototype: the same columns and types, but no lines and
// no names.
Table* Table_impl::new_table() const { return new Table_impl(prototype_().clone()); }

Line* Table_impl::new_line() const { return prototype_().clone(); }

void Table_impl::add_column_name(const Text& name) { column_names_.append(name); }

}  // namespace QV
