#ifndef QV_TABLE_TABLE_PRESENTATION_H
#define QV_TABLE_TABLE_PRESENTATION_H

#include "Util/DbC.h"

namespace QV {

class Table;

// Shows a table somewhere; presented again whenever its owner asks.
class Table_presentation : public DbC {
 public:
  virtual Table_presentation* clone() const = 0;
  virtual void update() = 0;
  virtual void present() = 0;
  virtual void set_table(Table* table) = 0;  // not owned
};

// Partial base: an update is a full presentation.
class Table_presentation_frame : public Table_presentation {
 public:
  void update() override { present(); }
};

}  // namespace QV

#endif
