#ifndef QV_ATOM_GROUPS_GRID_3D_H
#define QV_ATOM_GROUPS_GRID_3D_H

#include "Atom_groups/Array.h"

#include <climits>

namespace QV {

// Fails with "A grid of <nx> x <ny> x <nz> cells is too large.".
[[noreturn]] void grid_3D_too_large(int nx, int ny, int nz);

// A block of nx x ny x nz cells stored with x fastest, then y, then z: cell (i, j, k) is
// element i + (j + k * ny) * nx. An empty grid has no cells and the dimensions 0.
template <class T>
class Grid_3D : public Array<T> {
 public:
  // Cell indices are ints, so no grid holds more cells than an int counts.
  static constexpr long long max_cells = INT_MAX;

  int nx() const { return nx_; }
  int ny() const { return ny_; }
  int nz() const { return nz_; }

  // Discards every cell and makes nx * ny * nz empty ones. Unless all three dimensions are
  // positive the grid is left empty, so that no negative dimension ever reaches an index.
  // More than max_cells cells fail, and the grid is left empty.
  void resize(int nx, int ny, int nz) {
    clear();
    if (nx <= 0 || ny <= 0 || nz <= 0) return;
    // Two steps, so that the product of three ints cannot overflow on the way.
    const long long layer = static_cast<long long>(nx) * ny;
    if (layer > max_cells || layer * nz > max_cells) grid_3D_too_large(nx, ny, nz);
    const long long cells = layer * nz;
    this->items_.assign(static_cast<std::size_t>(cells), T());
    nx_ = nx;
    ny_ = ny;
    nz_ = nz;
  }

  // Indices are not range-tested.
  T& cell(int i, int j, int k) { return this->items_[i + (j + k * ny_) * nx_]; }
  const T& cell(int i, int j, int k) const { return this->items_[i + (j + k * ny_) * nx_]; }

  // Empties every cell and frees the cells.
  void clear() {
    Array<T>::clear();
    nx_ = ny_ = nz_ = 0;
  }

 private:
  int nx_ = 0, ny_ = 0, nz_ = 0;
};

}  // namespace QV

#endif
