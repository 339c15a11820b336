#ifndef QV_TABLE_TABLE_H
#define QV_TABLE_TABLE_H

#include "Table/Lattice.h"
#include "Util/DbC.h"

namespace QV {

class Any;
class Line;
class Text;

// A table of typed cells: a list of lines whose prototype line fixes the number of columns and
// each column's value type; rows and columns may carry names. Indices are the caller's to keep
// within rows() and columns().
class Table : public Lattice, public DbC {
 public:
  bool invariant() const override { return true; }
  Any operator()(int row, int column) const override;
  virtual Any cell(int row, int column) const = 0;  // a copy of the value
  // The cell as text: texts and strings as they are, numbers printed, "-" for anything else.
  virtual void cell_text(int row, int column, Text& text) const = 0;
  // Fills the first columns() cells of the line with a row's values; a shorter line is refused.
  virtual void row(int row, Line& line) const;
  // Fills the first rows() cells of the line with a column's values; a shorter line is refused.
  virtual void column(int column, Line& line) const;
  // Removes every line and every name; the prototype stays.
  virtual void clear() = 0;
  // Adopts the line and names it "#" and the number of row names held before; null is refused.
  virtual void add_line(Line* line) = 0;
  virtual bool has_row_names() const = 0;
  virtual bool has_column_names() const = 0;
  virtual Text row_name(int index) const = 0;
  virtual Text column_name(int index) const = 0;
  virtual void set_row_name(int index, const Text& name) = 0;
  virtual void set_column_name(int index, const Text& name) = 0;
  virtual Table* new_table() const = 0;  // empty, with a copy of the prototype; caller owns it
  virtual Line* new_line() const = 0;    // a copy of the prototype; caller owns it
  virtual void add_column_name(const Text& name) = 0;
};

}  // namespace QV

#endif
