/*
 * Table_impl holds a Table in memory: owned lines in an array, one row name per line, and a
 * separately built list of column names, with the prototype line fixing the count and types of the
 * columns.
 */
#ifndef QV_TABLE_TABLE_IMPL_H
#define QV_TABLE_TABLE_IMPL_H

#include "Collections/Array_of.h"
#include "Table/Line.h"
#include "Table/Table.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class Table_impl : public Table {
 public:
  // Adopts the prototype line; a missing one fails with the Own failure.
  explicit Table_impl(Line* prototype);

  Any cell(int row, int column) const override;
  void cell_text(int row, int column, Text& text) const override;
  int rows() const override;
  int columns() const override;
  void clear() override;
  void add_line(Line* line) override;
  bool has_row_names() const override;
  bool has_column_names() const override;
  Text row_name(int index) const override;
  Text column_name(int index) const override;
  void set_row_name(int index, const Text& name) override;
  void set_column_name(int index, const Text& name) override;
  Table* new_table() const override;
  Line* new_line() const override;
  void add_column_name(const Text& name) override;

 private:
  Own<Line> prototype_;
  // Owns every line adopted by add_line.
  Array_of_own<Line> lines_;
  // One entry per line, "#" and its index, until renamed.
  Array_of_obj<Text> row_names_;
  // Grows only through add_column_name, so nothing ties its size to columns().
  Array_of_obj<Text> column_names_;
};

}  // namespace QV

#endif
