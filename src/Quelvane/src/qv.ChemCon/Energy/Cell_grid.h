#ifndef QV_ENERGY_CELL_GRID_H
#define QV_ENERGY_CELL_GRID_H

#include "Interaction/Atom_group_cache.h"

#include <cstdint>
#include <vector>

namespace QV {

struct Pair_cut_offs;
namespace list_kernels {
struct Pair_constants;
}

// Atom records sorted into cells at least a 1/r-th of a search radius wide, so that every pair
// within the radius lies within r cells of each other along each axis; of those neighbours only
// the cells that can hold a point within the radius are searched. They are searched a row of
// cells along x at a time: the records of a row lie side by side, and are tested with the same
// row kernel as a search of all later records, so both find the same pairs. The finer the cells,
// the closer the rows follow the sphere, and the more rows an atom visits: build takes the r
// that costs least. In a periodic cell the grid wraps (a cell nearer than r on both sides is
// searched once); in vacuum it spans the atoms' bounds.
class Cell_grid {
 public:
  // Sorts the first n records into cells; false when a grid cannot help or cannot be made
  // (searching its rows would cost about as much as testing every later record, positions
  // that are not finite): the caller then tests all pairs. With whenever_possible, a grid is
  // made whenever one can be, whatever it saves. The storage stays from one build to the next.
  bool build(const Atom_cache_record* records, int n, const Pair_cut_offs& cut, double radius,
             bool whenever_possible = false);

  // Appends to out, in increasing order, every record j > i of the cells around record i's
  // whose place the row kernel finds within reach2 of (x, y, z), record i's place. The reach is
  // at most the radius given to build.
  void later_within_reach(int i, double x, double y, double z, const list_kernels::Pair_constants& c, double reach2,
                          std::vector<std::int32_t>& out);

 private:
  // The cell next to c along an axis, wrapped in a periodic grid; -1 past the edge of a finite one.
  int neighbour(int c, int step, int axis) const {
    const int n = c + step;
    if (n >= 0 && n < count_[axis]) return n;
    if (!periodic_) return -1;
    return n < 0 ? n + count_[axis] : n - count_[axis];
  }
  // Tests the records in places [begin, end) and marks those that are later than i and within reach.
  void test_places(int i, int begin, int end, double x, double y, double z, const list_kernels::Pair_constants& c,
                   double reach2);

  // A row of cells to search: its offset along y and z, and how many cells along x on either
  // side (whole: every cell of the row, once).
  struct Row {
    int dy, dz, reach_x;
    bool whole;
  };

  bool periodic_ = false;
  std::vector<Row> rows_;
  int count_[3] = {0, 0, 0};
  std::vector<int> cell_of_;  // three cell coordinates per record
  std::vector<int> start_;    // first place of each cell, and the end
  // The records' places and indices, cell by cell.
  std::vector<double> xs_, ys_, zs_;
  std::vector<std::int32_t> index_;
  // One bit per record, set for the partners found and cleared as they are handed out.
  std::vector<std::uint64_t> marks_;
  int low_word_ = 0, high_word_ = -1;
  // Working storage of build.
  std::vector<int> cell_, next_;
};

}  // namespace QV

#endif
