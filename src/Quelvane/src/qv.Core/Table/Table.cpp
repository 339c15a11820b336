#include "Table/Table.h"

#include "Table/Line.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

Any Table::operator()(int row, int column) const { return cell(row, column); }

namespace {

// The line is checked before any cell is written: a short line is refused whole.
void require_cells(const Line& line, int cells) {
  if (line.size() < cells)
    QV_FLAW(Text("The line is too short: it has ") + Text(line.size()) + " cells, " + Text(cells) + " are needed.");
}

}  // namespace

void Table::row(int row, Line& line) const {
  const int n = columns();
  require_cells(line, n);
  for (int i = 0; i < n; ++i) line.at(i) = cell(row, i);
}

void Table::column(int column, Line& line) const {
  const int n = rows();
  require_cells(line, n);
  for (int i = 0; i < n; ++i) line.at(i) = cell(i, column);
}

}  // namespace QV
