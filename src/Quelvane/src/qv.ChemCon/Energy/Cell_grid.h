#ifndef QV_ENERGY_CELL_GRID_H
#define QV_ENERGY_CELL_GRID_H

#include "Interaction/Atom_group_cache.h"

#include <cstdint>
#include <vector>

namespace QV {

struct Pair_cut_offs;

// Atom records sorted into cells at least half a search radius wide (a whole radius when the
// cell is too small for that), so that every pair within the radius lies within two (one) cells
// of each other. In a periodic cell the grid wraps and needs five (three) cells along each
// axis; in vacuum it spans the atoms' bounds.
class Cell_grid {
 public:
  // Sorts the first n records into cells; false when a grid cannot help or cannot be made
  // (the cells searched around an atom are more than a quarter of all, too few cells along a
  // periodic axis, positions that are not finite): the caller then tests all pairs.
  bool build(const Atom_cache_record* records, int n, const Pair_cut_offs& cut, double radius);

  // Calls visit(j) for each record j > i in the cells around i's whose nearest image lies
  // within the radius given to build, give or take a rounding: the caller decides each exactly.
  template <class Visit>
  void for_each_later_neighbour(int i, Visit visit) const {
    const Point& p = points_[place_[i]];
    const int* c = &cell_of_[3 * i];
    for (int dz = -reach_; dz <= reach_; ++dz) {
      const int z = neighbour(c[2], dz, 2);
      if (z < 0) continue;
      for (int dy = -reach_; dy <= reach_; ++dy) {
        const int y = neighbour(c[1], dy, 1);
        if (y < 0) continue;
        for (int dx = -reach_; dx <= reach_; ++dx) {
          const int x = neighbour(c[0], dx, 0);
          if (x < 0) continue;
          const int cell = (z * count_[1] + y) * count_[0] + x;
          for (int k = start_[cell], end = start_[cell + 1]; k < end; ++k) {
            const Point& q = points_[k];
            if (q.index <= i) continue;
            const double ex = image(p.x - q.x, 0), ey = image(p.y - q.y, 1), ez = image(p.z - q.z, 2);
            if (ex * ex + ey * ey + ez * ez <= loose2_) visit(q.index);
          }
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

  // A difference of wrapped positions to its nearest image (it is less than one period).
  double image(double d, int axis) const {
    if (!periodic_) return d;
    const double s = d * inverse_[axis];
    return d - period_[axis] * (static_cast<double>(s >= 0.5) - static_cast<double>(s <= -0.5));
  }

  // A record's position (wrapped into a periodic cell) and index, stored cell by cell.
  struct Point {
    double x, y, z;
    std::int32_t index;
  };

  bool periodic_ = false;
  int reach_ = 1;  // cells searched on either side
  int count_[3] = {0, 0, 0};
  double period_[3] = {0, 0, 0}, inverse_[3] = {0, 0, 0};
  double loose2_ = 0;
  std::vector<int> cell_of_;  // three cell coordinates per record
  std::vector<int> start_;    // first place in points_ of each cell, and the end
  std::vector<int> place_;    // each record's place in points_
  std::vector<Point> points_;
};

}  // namespace QV

#endif
