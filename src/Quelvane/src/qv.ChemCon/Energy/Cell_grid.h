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
// the cells that can hold a point within the radius are searched. A search gathers the records
// of those cells that come after the atom searched for (a cell keeps its records in index order,
// so the earlier ones are a prefix to skip) side by side and tests them in one pass of the row
// kernel that a search of all later records uses, so both find the same pairs. The finer the
// cells, the closer they follow the sphere, and the more cells an atom visits: build takes the r
// that costs least. In a periodic cell the grid wraps (a cell nearer than r on both sides is
// searched once) in the cell's own frame; in vacuum it spans the atoms' bounds.
class Cell_grid {
 public:
  // Sorts the first n records into cells; false when a grid cannot help or cannot be made
  // (searching its cells would cost about as much as testing every later record, positions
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
  // Adds the records after i of the cells [first, last] (consecutive along x) to the candidates.
  void gather(int i, int first, int last);

  // A row of cells to search: its offset along y and z, and how many cells along x on either
  // side (whole: every cell of the row, once).
  struct Row {
    int dy, dz, reach_x;
    bool whole;
  };

  bool periodic_ = false;
  std::vector<Row> rows_;
  int count_[3] = {0, 0, 0};
  // The grid's origin, extent and cell edges along each axis, and whether the cells searched
  // along it are the plain -r to r (not each cell once in a grid narrower than that): then a
  // search skips the cells that the sphere around the atom itself does not reach.
  double low_[3] = {0, 0, 0}, width_[3] = {0, 0, 0}, edge_[3] = {0, 0, 0};
  bool plain_[3] = {false, false, false};
  std::vector<int> cell_of_;  // three cell coordinates per record
  std::vector<int> start_;    // first place of each cell, and the end
  // The records' places and indices, cell by cell.
  std::vector<double> xs_, ys_, zs_;
  std::vector<std::int32_t> index_;
  // The candidates of one search, side by side, their flags and the partners found.
  std::vector<double> candidate_x_, candidate_y_, candidate_z_;
  std::vector<std::int32_t> candidate_index_, found_;
  std::vector<unsigned char> inside_;
  int candidates_ = 0;
  // One bit per record, set for the partners found and cleared as they are handed out.
  std::vector<std::uint64_t> marks_;
  // Working storage of build; places_ holds the records' places in the cell's frame.
  std::vector<int> cell_, next_;
  std::vector<double> places_;
};

}  // namespace QV

#endif
