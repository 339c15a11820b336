#include "Atom_groups/Bond_detector.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Order.h"
#include "IO/Logger.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Visual_style.h"
#include "Util/Text.h"

#include <cmath>
#include <memory>

namespace QV {

namespace {

// What the search reads of an atom, gathered once so that the inner loop walks plain
// contiguous records and makes no virtual call.
struct Record {
  double x, y, z;
  int index;    // in the group
  int element;  // number
};

}  // namespace

// Each atom A is compared with the atoms of its window, in window order. The atoms are taken in
// filing order, so that neighbours follow one another in memory, and the pairs found are put into
// group order of their first atoms at the end. These shortcuts leave the findings and their order
// as they are:
// - A pair is met from both of its atoms; it is judged once, from the atom that comes first in
//   the group. A too-close pair is always met that way first, so the pair met first in group
//   order is the first too-close partner of the earliest atom that has one.
// - No partner of A acts beyond 1.2 * (A's covalent radius + the largest covalent radius of the
//   group), the largest rmin or rmax A can have (and rounding keeps that order). Only the cells
//   of the window that reach that far are visited; the cells left out hold no finding, so those
//   found still come in window order.
Bond_detector::Findings Bond_detector::find_bonds(Atom_group& atoms) {
  Findings found;
  const int n = atoms.atom_count();
  if (n == 0) return found;
  const Atom_grid grid(atoms, cell_edge);

  // The records stand in filing order, so that a run of cells is a run of records.
  std::vector<int> filed_as(n);
  for (int m = 0; m < n; ++m) filed_as[grid.filed_index(m)] = m;
  // Left unset until filled: the first touch of the pages is the only one.
  std::unique_ptr<Record[]> filed(new Record[n]);
  // Whether an atom has bonds already: the atoms themselves are asked about a pair only then.
  std::vector<unsigned char> has_bonds(n);
  // The radii of the elements met, by element number.
  double covalent[Element::count] = {}, van_der_Waals[Element::count] = {};
  double largest_radius = 0;
  for (int a = 0; a < n; ++a) {
    const Atom& atom = atoms.atom(a);
    const Element& e = atom.element();
    filed[filed_as[a]] = Record{atom.x(), atom.y(), atom.z(), a, e.number()};
    has_bonds[a] = atom.bound_count() > 0;
    covalent[e.number()] = e.covalent_radius();
    van_der_Waals[e.number()] = e.van_der_Waals_radius();
    if (e.covalent_radius() > largest_radius) largest_radius = e.covalent_radius();
  }

  const int steps = static_cast<int>(std::ceil(reach * grid.inverse_cell_size())) + 1;
  std::vector<Pair> pairs;  // in filing order of their first atoms
  pairs.reserve(n);         // about one bond per atom in most models
  Pair close_pair;          // the first too-close pair of the earliest atom that has one
  double close_d2 = 0, close_rmin = 0;
  for (int m = 0; m < n; ++m) {
    const Record& A = filed[m];
    const int a = A.index;
    if (close_pair.first >= 0 && a > close_pair.first) continue;  // cannot be met sooner
    const double cov_a = covalent[A.element], vdw_a = van_der_Waals[A.element];
    const double bound = 1.2 * (cov_a + largest_radius);
    const double skip = bound * bound;
    // The window of A's cell, cut to the cells within the bound of A (with some slack against
    // rounding). The cell of a coordinate grows with it, so no cell left out holds a partner.
    const double at[3] = {A.x, A.y, A.z};
    int low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
      const double c = at[axis];
      const double slack = bound * 1e-9 + 1e-9 * (1 + std::fabs(c));
      const int centre = grid.filed_cell(axis, c);
      const int below = grid.filed_cell(axis, c - bound - slack), above = grid.filed_cell(axis, c + bound + slack);
      low[axis] = centre - steps > below ? centre - steps : below;
      high[axis] = centre + steps < above ? centre + steps : above;
    }
    bool stopped = false;
    for (int i = low[0]; i <= high[0] && !stopped; ++i)
      for (int j = low[1]; j <= high[1] && !stopped; ++j) {
        // The cells (i, j, low) .. (i, j, high) along z are one run of records.
        const Atom_grid_cell& last = grid.cell(i, j, high[2]);
        const int end = last.first + last.count;
        for (int r = grid.cell(i, j, low[2]).first; r < end; ++r) {
          const Record& B = filed[r];
          const double dx = A.x - B.x, dy = A.y - B.y, dz = A.z - B.z;
          const double d2 = dx * dx + dy * dy + dz * dz;
          // One rarely taken branch in place of two that are hard to predict.
          if (!((d2 < skip) & (B.index > a))) continue;
          const double cov_b = covalent[B.element], vdw_b = van_der_Waals[B.element];
          const double rmin = 0.7 * (cov_b + cov_a);
          const double by_vdw = 0.8 * (vdw_b + vdw_a), by_cov = 1.2 * (cov_b + cov_a);
          const double rmax = by_cov < by_vdw ? by_cov : by_vdw;
          if (d2 < rmin * rmin) {
            close_pair = Pair{a, B.index};
            close_d2 = d2;
            close_rmin = rmin;
            stopped = true;
            break;
          }
          if (d2 < rmax * rmax && close_pair.first < 0 &&
              (!has_bonds[a] || atoms.atom(a).is_not_bound_to(atoms.atom(B.index))))
            pairs.push_back(Pair{a, B.index});
        }
      }
  }
  if (close_pair.first >= 0) {
    found.too_close = true;
    found.close_pair = close_pair;
    found.distance = std::sqrt(close_d2);
    found.min_distance = close_rmin;
    return found;
  }

  // Into group order of the first atoms; each atom's pairs keep their window order.
  std::vector<int> start(n + 1, 0);
  for (const Pair& p : pairs) ++start[p.first + 1];
  for (int a = 0; a < n; ++a) start[a + 1] += start[a];
  found.bonds.resize(pairs.size());
  for (const Pair& p : pairs) found.bonds[start[p.first]++] = p;
  return found;
}

void Bond_detector::detect_bonds(Model& model) {
  const Findings found = find_bonds(model);
  if (found.too_close) {
    Atom_numerator number(model);
    const Atom& a = model.atom(found.close_pair.first);
    const Atom& b = model.atom(found.close_pair.second);
    Text message;
    message += Text("Atoms ") + a.element().symbol() + " " + Text(a.kit().number() + 1) + " and " +
               b.element().symbol() + " " + Text(b.kit().number() + 1) + " are too close to each other.\n";
    message += Text("Distance is ") + Text(found.distance) + ". Min distance is " + Text(found.min_distance) + ".\n\n";
    Logger::instance().write("\n=== Warning: ").write(message);
    User::instance().warning(Text("Bonds not detected.\n") + message);
    return;
  }
  if (found.bonds.empty()) return;
  // All bonds are made before any is handed over, so that a failure leaves the model as it was.
  std::vector<std::unique_ptr<Bond>> made;
  made.reserve(found.bonds.size());
  const Bond& prototype = model.bond_prototype();
  for (const Pair& p : found.bonds)
    made.emplace_back(prototype.create(model.atom(p.first), model.atom(p.second), Order::Single));
  const Visual_style ball_and_stick(2);
  for (std::unique_ptr<Bond>& bond : made) {
    model.add_bond(bond.get());
    bond.release()->kit().visuals().set_style(ball_and_stick);
  }
  model.kit().notify(Model_event::changed);
}

}  // namespace QV
