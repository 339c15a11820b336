#ifndef QV_ENERGY_CELL_GRID_H
#define QV_ENERGY_CELL_GRID_H

#include "Interaction/Atom_group_cache.h"

#include <cstdint>
#include <vector>

namespace QV {

struct Pair_cut_offs;

// Atom records sorted into cubic-ish cells at least one search radius wide, so that every pair
// within the radius lies in the same or in neighbouring cells. In a periodic cell the grid
// wraps and needs three cells along each axis; in vacuum it spans the atoms' bounds.
class Cell_grid {
 public:
  // Sorts the first n records into cells; false when a grid cannot help or cannot be made
  // (fewer than 27 cells, too few cells along a periodic axis, positions that are not finite):
  // the caller then tests all pairs.
  bool build(const Atom_cache_record* records, int n, const Pair_cut_offs& cut, double radius);

  // Calls visit(j) for each record j > i in the cells around i's, each once.
  template <class Visit>
  void for_each_later_neighbour(int i, Visit visit) const {
    const int* c = &cell_of_[3 * i];
    for (int dz = -1; dz <= 1; ++dz) {
      const int z = neighbour(c[2], dz, 2);
      if (z < 0) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        const int y = neighbour(c[1], dy, 1);
        if (y < 0) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = neighbour(c[0], dx, 0);
          if (x < 0) continue;
          const int cell = (z * count_[1] + y) * count_[0] + x;
          for (int k = start_[cell], end = start_[cell + 1]; k < end; ++k)
            if (atoms_[k] > i) visit(atoms_[k]);
        }
      }
    }
  }

 private:
  // The cell next to c along an axis, wrapped in a periodic grid; -1 past the edge of a finite one.
  int neighbour(int c, int step, int axis) const {
    const int n = c + step;
    if (n >= 0 && n < count_[axis]) return n;
    if (!periodic_) return -1;
    return n < 0 ? n + count_[axis] : n - count_[axis];
  }

  bool periodic_ = false;
  int count_[3] = {0, 0, 0};
  std::vector<int> cell_of_;  // three cell coordinates per record
  std::vector<int> start_;    // first place in atoms_ of each cell, and the end
  std::vector<std::int32_t> atoms_;
};

}  // namespace QV

#endif
