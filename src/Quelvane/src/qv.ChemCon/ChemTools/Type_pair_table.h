#ifndef QV_CHEMTOOLS_TYPE_PAIR_TABLE_H
#define QV_CHEMTOOLS_TYPE_PAIR_TABLE_H

#include "ChemTools/Micro_object_type.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace QV {

// A dense square table indexed [type 1][type 2] by micro-object type indices, every index below
// Micro_object_type::max_count, so that pair loops read it without a search. All cells start
// as zeros.
// The cells come zeroed from calloc: the system hands out fresh zero pages and only the rows of
// types in use are ever touched, so a force field (two tables of 2.5 MB, one per model) costs
// neither the time nor the memory of filling them. Every model has one: a batch of models made
// at once would otherwise spend most of its time filling zeros.
template <class Cell>
class Type_pair_table {
  static_assert(std::is_trivially_copyable<Cell>::value && std::is_trivially_destructible<Cell>::value,
                "cells are plain records whose zero bytes are zero values");

 public:
  static constexpr int side = Micro_object_type::max_count;

  Type_pair_table() : cells_(static_cast<Cell*>(std::calloc(std::size_t(side) * side, sizeof(Cell)))) {
    if (!cells_) throw std::bad_alloc();
  }

  Cell* operator[](int row) { return &cells_[std::size_t(row) * side]; }
  const Cell* operator[](int row) const { return &cells_[std::size_t(row) * side]; }

  // Stores a cell under both orders of the pair.
  void set_both(int t1, int t2, const Cell& cell) { (*this)[t1][t2] = (*this)[t2][t1] = cell; }

 private:
  struct Free {
    void operator()(Cell* cells) const { std::free(cells); }
  };
  std::unique_ptr<Cell[], Free> cells_;
};

}  // namespace QV

#endif
