#include "Table/Table.h"

#include "Table/Line.h"
#include "Util/Any.h"

namespace QV {

Any Table::operator()(int row, int column) const { return cell(row, column); }

void Table::row(int row, Line& line) const {
  for (int i = 0; i < columns(); ++i) line.at(i) = cell(row, i);
}

void Table::column(int column, Line& line) const {
  for (int i = 0; i < rows(); ++i) line.at(i) = cell(i, column);
}

}  // namespace QV
