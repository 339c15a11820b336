#ifndef QV_ATOM_GROUPS_ATOM_GRID_H
#define QV_ATOM_GROUPS_ATOM_GRID_H

#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Grid_3D.h"
#include "Model/Box_impl.h"
#include "Util/DbC.h"

#include <vector>

namespace QV {

class Atom;
class Atom_group;
class Point_3D;

// The atoms of one cell of an atom grid: a run of the grid's filed atoms, in filing order.
struct Atom_grid_cell {
  int first = 0;  // position of the cell's first atom among the filed atoms
  int count = 0;
};

// A block of cubic cells laid over the bounding box of a group of atoms, each atom filed in the
// cell that holds its position, so that the atoms near a point are found without looking at all
// of them. The grid refers to its atoms and owns none.
//
// All filed atoms stand in one list, cell after cell with the z index running fastest (and in
// group order within a cell): the cells (i, j, k0) .. (i, j, k1) of a window are then one
// contiguous run of that list.
class Atom_grid : public DbC, public Grid_3D<Atom_grid_cell> {
 public:
  // Inclusive cell index ranges along x, y and z; empty when a low bound exceeds its high one.
  struct Window {
    int low[3] = {0, 0, 0};
    int high[3] = {-1, -1, -1};
    bool is_empty() const { return low[0] > high[0] || low[1] > high[1] || low[2] > high[2]; }
  };
  class Near;

  // A grid of more cells would cost gigabytes while nearly all of them stay empty.
  static constexpr long long most_cells = 1LL << 28;

  // Fits the box around the group with the cell edge as margin (keeping its shape), makes
  // ceil(edge length / cell edge) cells along each box edge and files every atom of the group, in
  // group order. A cell edge that is not a positive number fails, and so does a group spread so
  // wide that it would need more than most_cells cells.
  Atom_grid(Atom_group& group, double cell_edge);
  ~Atom_grid() override = default;
  Atom_grid(const Atom_grid&) = delete;
  Atom_grid& operator=(const Atom_grid&) = delete;

  // 1 / cell edge.
  double inverse_cell_size() const { return inverse_cell_size_; }
  // The fitted box: its origin is the corner of cell (0, 0, 0).
  const Box_impl& box() const { return box_; }

  // The atom at a position of a cell, 0 <= n < cell.count (not range-tested).
  Atom& atom(const Atom_grid_cell& cell, int n) const { return *filed_[cell.first + n]; }
  // The filed atoms in filing order (see above), and each one's index in the group.
  int filed_count() const { return static_cast<int>(filed_.size()); }
  Atom& filed_atom(int n) const { return *filed_[n]; }
  int filed_index(int n) const { return filed_index_[n]; }

  // The cell index along one axis of a coordinate: floor((coordinate - origin) / cell edge). An
  // atom that the box does not hold (it can happen with cell edges below 1 angstrom, when the
  // fitted box is 4 angstrom wide and off centre) is filed in the nearest cell of the grid.
  int filed_cell(int axis, double coordinate) const;

  // The window of a point for a radius: the cells whose indices lie within
  // ceil(radius / cell edge) + 1 of the point's cell along every axis, kept within the grid.
  Window window(const Point_3D& p, double radius) const;

 private:
  Box_impl box_;
  double inverse_cell_size_ = 0;
  std::vector<Atom*> filed_;
  std::vector<int> filed_index_;
};

// The atoms a grid holds in the window of a point for a radius: the cells visited with the x index
// outermost and the z index innermost, each in increasing order, and the atoms of a cell in
// filing order. Distances are not tested, so this holds at least every filed atom within the
// radius of the point (and the atom at the point itself, when it is in the grid).
class Atom_grid::Near : public Arbitrary_atom_group {
 public:
  Near(const Atom_grid& grid, const Point_3D& p, double radius);
  ~Near() override = default;
};

}  // namespace QV

#endif
