#ifndef QV_TABLE_TEXT_TABLE_PRESENTATION_H
#define QV_TABLE_TEXT_TABLE_PRESENTATION_H

#include "Table/Table_presentation.h"

namespace QV {

class Text_output;

// Writes a table as tab-separated text: a header of column names (after "Table" when the rows
// are named too) when the table has column names, then one line per row, each row's name first
// when the rows are named. The output is flushed after every line.
class Text_table_presentation : public Table_presentation_frame {
 public:
  Text_table_presentation() = default;
  bool invariant() const override;  // a table and an output are set
  Text_table_presentation* clone() const override;
  void present() override;
  void set_table(Table* table) override { table_ = table; }
  virtual void set_output(Text_output* output) { output_ = output; }  // not owned

 private:
  Table* table_ = nullptr;
  Text_output* output_ = nullptr;
};

}  // namespace QV

#endif
