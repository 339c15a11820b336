#ifndef QV_CHEMTOOLS_TYPE_PAIR_TABLE_H
#define QV_CHEMTOOLS_TYPE_PAIR_TABLE_H

#include "ChemTools/Micro_object_type.h"

#include <vector>

namespace QV {

// A dense square table indexed [type 1][type 2] by micro-object type indices, every index below
// Micro_object_type::max_count, so that pair loops read it without a search. All cells start
// as zeros.
template <class Cell>
class Type_pair_table {
 public:
  static constexpr int side = Micro_object_type::max_count;

  Type_pair_table() : cells_(side * side, Cell{}) {}

  Cell* operator[](int row) { return &cells_[row * side]; }
  const Cell* operator[](int row) const { return &cells_[row * side]; }

  // Stores a cell under both orders of the pair.
  void set_both(int t1, int t2, const Cell& cell) { (*this)[t1][t2] = (*this)[t2][t1] = cell; }

 private:
  std::vector<Cell> cells_;
};

}  // namespace QV

#endif
