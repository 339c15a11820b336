#include "Atom_groups/Bond_detector.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Atom_group.h"

#include <cmath>

namespace QV {

namespace {

// What the search reads of a filed atom, gathered once so that the inner loop walks plain
// contiguous records and makes no virtual call.
struct Record {
  double x, y, z;
  int index;  // in the group
  Element element;
};

// Where an atom of the group stands: its place among the filed atoms and its cell.
struct Place {
  int filed;
  int i, j, k;
};

}  // namespace

Bond_detector::Findings Bond_detector::find_bonds(Atom_group& atoms) {
  Findings found;
  const int n = atoms.atom_count();
  if (n == 0) return found;
  const Atom_grid grid(atoms, cell_edge);

  std::vector<Record> filed(n);
  std::vector<Place> place(n);
  double largest_radius = 0;
  for (int i = 0; i < grid.nx(); ++i)
    for (int j = 0; j < grid.ny(); ++j)
      for (int k = 0; k < grid.nz(); ++k) {
        const Atom_grid_cell& c = grid.cell(i, j, k);
        for (int m = c.first; m < c.first + c.count; ++m) {
          const Atom& atom = grid.filed_atom(m);
          const int index = grid.filed_index(m);
          filed[m] = Record{atom.x(), atom.y(), atom.z(), index, atom.element()};
          place[index] = Place{m, i, j, k};
          const double r = filed[m].element.covalent_radius();
          if (r > largest_radius) largest_radius = r;
        }
      }

  // No pair of these elements acts at d^2 >= skip, since rmin and rmax never exceed
  // 1.2 * (2 * largest_radius), and rounding keeps that order: most pairs met in a window are
  // dismissed on their distance alone.
  const double bound = 1.2 * (largest_radius + largest_radius);
  const double skip = bound * bound;
  const int steps = static_cast<int>(std::ceil(reach * grid.inverse_cell_size())) + 1;

  for (int a = 0; a < n; ++a) {
    const Place& p = place[a];
    const Record& A = filed[p.filed];
    const double cov_a = A.element.covalent_radius(), vdw_a = A.element.van_der_Waals_radius();
    const int i0 = p.i - steps < 0 ? 0 : p.i - steps, i1 = p.i + steps > grid.nx() - 1 ? grid.nx() - 1 : p.i + steps;
    const int j0 = p.j - steps < 0 ? 0 : p.j - steps, j1 = p.j + steps > grid.ny() - 1 ? grid.ny() - 1 : p.j + steps;
    const int k0 = p.k - steps < 0 ? 0 : p.k - steps, k1 = p.k + steps > grid.nz() - 1 ? grid.nz() - 1 : p.k + steps;
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) {
        // The cells (i, j, k0) .. (i, j, k1) are one run of filed atoms.
        const Atom_grid_cell& last = grid.cell(i, j, k1);
        const int end = last.first + last.count;
        for (int m = grid.cell(i, j, k0).first; m < end; ++m) {
          const Record& B = filed[m];
          // A pair is met from both of its atoms; it is judged once, from the one that comes
          // first in the group. Any too-close pair is met that way before its second meeting,
          // so the first one found is the one the whole search meets first.
          if (B.index <= a) continue;
          const double dx = A.x - B.x, dy = A.y - B.y, dz = A.z - B.z;
          const double d2 = dx * dx + dy * dy + dz * dz;
          if (d2 >= skip) continue;
          const double cov_b = B.element.covalent_radius(), vdw_b = B.element.van_der_Waals_radius();
          const double rmin = 0.7 * (cov_b + cov_a);
          const double by_vdw = 0.8 * (vdw_b + vdw_a), by_cov = 1.2 * (cov_b + cov_a);
          const double rmax = by_cov < by_vdw ? by_cov : by_vdw;
          if (d2 < rmin * rmin) {
            found.bonds.clear();
            found.too_close = true;
            found.close_pair = Pair{a, B.index};
            found.distance = std::sqrt(d2);
            found.min_distance = rmin;
            return found;
          }
          if (d2 < rmax * rmax && atoms.atom(a).is_not_bound_to(atoms.atom(B.index)))
            found.bonds.push_back(Pair{a, B.index});
        }
      }
  }
  return found;
}

}  // namespace QV
