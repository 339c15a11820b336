/*
 * Builds a grid of atoms and answers "which atoms are near this point" over it. The constructor
 * checks the cell edge and fits the box, then sizes the cells and files the atoms into one
 * contiguous list by a counting sort. window turns a point and a radius into a cell range clamped
 * to the grid. Near walks that range and collects each cell's run of filed atoms.
 */
#include "Atom_groups/Atom_grid.h"

#include "Atom/Atom.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Atom_group.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

Atom_grid::Atom_grid(Atom_group& group, double cell_edge) {
  // Written so that a value that is not a number fails too.
  if (!(cell_edge > 0) || !std::isfinite(cell_edge))
    QV_FLAW(Text("The cell edge of an atom grid must be a positive number, not ") + Text(cell_edge) + ".");
  // Set before the filing loop, because filed_cell reads it.
  inverse_cell_size_ = 1 / cell_edge;
  box_.fit(group, true, cell_edge);
  const double lengths[3] = {box_.a_length(), box_.b_length(), box_.c_length()};
  double cells[3];
  for (int axis = 0; axis < 3; ++axis) cells[axis] = std::ceil(lengths[axis] * inverse_cell_size_);
  const double total = cells[0] * cells[1] * cells[2];
  // The product is kept in a double, so 2000 cells per axis (8e9) is compared without overflowing
  // an int; the negated test also rejects NaN.
  if (!(total <= static_cast<double>(most_cells)))
    QV_FLAW(Text("The atoms spread over ") + Text(lengths[0]) + " x " + Text(lengths[1]) + " x " +
            Text(lengths[2]) + " angstrom, which would take " + Text(total) + " grid cells of " + Text(cell_edge) +
            " angstrom; an atom grid has at most " + Text(static_cast<long>(most_cells)) + " cells.");
  // Each count fits an int because their product is at most most_cells.
  resize(static_cast<int>(cells[0]), static_cast<int>(cells[1]), static_cast<int>(cells[2]));

  // Filed in two passes over contiguous lists: count the atoms of every cell, then place each
  // atom at its cell's next free position.
  const int n = group.atom_count();
  std::vector<int> cell_of(n);
  for (int a = 0; a < n; ++a) {
    const Atom& atom = group.atom(a);
    const int i = filed_cell(0, atom.x()), j = filed_cell(1, atom.y()), k = filed_cell(2, atom.z());
    // The cells are stored with x fastest; the filing order, set by the loop below, runs z fastest
    // instead.
    cell_of[a] = i + (j + k * ny()) * nx();
    ++items_[cell_of[a]].count;
  }
  int next = 0;
  for (int i = 0; i < nx(); ++i)
    for (int j = 0; j < ny(); ++j)
      for (int k = 0; k < nz(); ++k) {
        Atom_grid_cell& c = cell(i, j, k);
        // This is a prefix sum: counts 2, 0, 3 give firsts 0, 2, 2. Count goes back to 0 so that
        // the next pass can use it as the cell's fill cursor.
        c.first = next;
        next += c.count;
        c.count = 0;
      }
  filed_.resize(n);
  filed_index_.resize(n);
  // Atoms are taken in group order, so each cell's run stays in group order, and every count ends
  // back at its total.
  for (int a = 0; a < n; ++a) {
    Atom_grid_cell& c = items_[cell_of[a]];
    const int place = c.first + c.count++;
    filed_[place] = &group.atom(a);
    filed_index_[place] = a;
  }
}

int Atom_grid::filed_cell(int axis, double coordinate) const {
  const double origin = axis == 0 ? box_.origin().x() : (axis == 1 ? box_.origin().y() : box_.origin().z());
  const int cells = axis == 0 ? nx() : (axis == 1 ? ny() : nz());
  const double t = std::floor((coordinate - origin) * inverse_cell_size_);
  // The negated test sends negative offsets and NaN to cell 0.
  if (!(t > 0)) return 0;
  if (t > cells - 1) return cells - 1;
  return static_cast<int>(t);
}

Atom_grid::Window Atom_grid::window(const Point_3D& p, double radius) const {
  Window window;
  // Kept in doubles until clamped: a point far outside the grid must not overflow an int.
  const double steps = std::ceil(radius * inverse_cell_size_) + 1;
  const double coordinates[3] = {p.x(), p.y(), p.z()};
  const double origin[3] = {box_.origin().x(), box_.origin().y(), box_.origin().z()};
  const int cells[3] = {nx(), ny(), nz()};
  for (int axis = 0; axis < 3; ++axis) {
    const double t = std::floor((coordinates[axis] - origin[axis]) * inverse_cell_size_);
    double low = t - steps, high = t + steps;
    if (low < 0) low = 0;
    if (high > cells[axis] - 1) high = cells[axis] - 1;
    // Radius 3 with edge 2 gives steps 3, so a point at t = 50 on a 10-cell axis gives low 47 and
    // high 9, and the window comes out empty.
    if (!(low <= high)) return Window();  // also when something was not a number
    window.low[axis] = static_cast<int>(low);
    window.high[axis] = static_cast<int>(high);
  }
  return window;
}

Atom_grid::Near::Near(const Atom_grid& grid, const Point_3D& p, double radius) {
  const Window w = grid.window(p, radius);
  if (w.is_empty()) return;
  for (int i = w.low[0]; i <= w.high[0]; ++i)
    for (int j = w.low[1]; j <= w.high[1]; ++j)
      for (int k = w.low[2]; k <= w.high[2]; ++k) {
        const Atom_grid_cell& c = grid.cell(i, j, k);
        for (int n = 0; n < c.count; ++n) add(grid.atom(c, n));
      }
}

}  // namespace QV
