#include "Atom_groups/Bond_detector.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Order.h"
#include "IO/Logger.h"
#include "IO/User.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Visual_style.h"
#include "Util/Large_buffer.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace QV {

namespace {

// What the search reads of an atom, gathered once so that the inner loop walks plain
// contiguous records and makes no virtual call.
struct Record {
  double x, y, z;
  int index;                // in the group
  unsigned short element;   // number
  unsigned char has_bonds;  // the atoms are asked about a pair only then
};

// A cell index along one axis. Cells below the origin fold into cell 0 and those beyond
// far_cell into far_cell, which keeps the index growing with the coordinate (what the window
// cut below relies on) and keeps every index an int whatever the coordinate.
constexpr long long far_cell = 1LL << 30;
// The floor is taken by truncation, which is the same from 1 up and costs no library call.
int cell_index(double coordinate, double origin, double inverse_edge) {
  const double t = (coordinate - origin) * inverse_edge;
  if (!(t >= 1)) return 0;
  if (t >= static_cast<double>(far_cell) + 1) return static_cast<int>(far_cell);
  return static_cast<int>(t);
}

// The atoms filed by cell, sorted by the cells' x, y and z indices (z fastest) and by group order
// within a cell, and the runs of them that share an x and a y index (columns). Only cells that
// hold atoms take room, so the cost follows the atom count whatever the atoms span.
struct Column {
  int i, j;
  int first, end;  // the column's run of filed atoms
};

bool column_before(const Column& c, int i, int j) { return c.i < i || (c.i == i && c.j < j); }

// A finding, with the filing place of its second atom: the first atom's window holds its
// partners in filing order.
template <class T>
struct Met {
  T item;
  int second_place;
};

// The order the too-close pairs are listed in: group order of the first atoms, then window order.
bool listed_before(const Met<Bond_detector::Close_pair>& p, const Met<Bond_detector::Close_pair>& q) {
  if (p.item.pair.first != q.item.pair.first) return p.item.pair.first < q.item.pair.first;
  return p.second_place < q.second_place;
}

// Keeps the first `limit` too-close pairs in listed order, whatever order they are met in, in a
// heap whose top is the last of them kept; the memory stays bounded however many are met.
void keep_close_pair(std::vector<Met<Bond_detector::Close_pair>>& kept, const Met<Bond_detector::Close_pair>& met,
                     std::size_t limit) {
  if (kept.size() < limit) {
    kept.push_back(met);
    std::push_heap(kept.begin(), kept.end(), listed_before);
  } else if (listed_before(met, kept.front())) {
    std::pop_heap(kept.begin(), kept.end(), listed_before);
    kept.back() = met;
    std::push_heap(kept.begin(), kept.end(), listed_before);
  }
}

// The items in the order of their first atoms' indices (0 <= first < n), and those that share a
// first atom in filing order of their second atoms. The counts go into the room given (n + 1
// ints), which the caller no longer needs; the runs of one first atom are short.
template <class T, class First>
std::vector<T> in_group_and_window_order(const std::vector<Met<T>>& found, int n, First first, std::vector<int>& room) {
  if (found.empty()) return {};
  std::fill(room.begin(), room.begin() + n + 1, 0);
  for (const Met<T>& m : found) ++room[first(m.item) + 1];
  for (int a = 0; a < n; ++a) room[a + 1] += room[a];
  std::vector<T> sorted(found.size());
  std::vector<int> places(found.size());
  for (const Met<T>& m : found) {
    const int at = room[first(m.item)]++;
    sorted[at] = m.item;
    places[at] = m.second_place;
  }
  // room[a] is now where the run of atom a + 1 starts.
  for (int a = 0, start = 0; a < n; start = room[a++])
    for (int k = start + 1; k < room[a]; ++k)
      for (int j = k; j > start && places[j - 1] > places[j]; --j) {
        std::swap(places[j - 1], places[j]);
        std::swap(sorted[j - 1], sorted[j]);
      }
  return sorted;
}

}  // namespace

// Each atom A is compared with the atoms of its window that come after it in filing order, so that
// each pair is met once. The atoms are taken in filing order, so that neighbours follow one
// another in memory, and the pairs found are put into group order of their first atoms, and each
// first atom's partners into the order its window holds them, at the end. The atoms are read
// from the group a few times
// rather than copied twice: on a large model every temporary byte is fresh memory, whose first
// touch costs more than the reading. These shortcuts leave the findings and their order as they
// are:
// - A pair is judged from the atom of the two that comes first in filing order: the limits are
//   the same from either atom, and the window of either holds the other when they are closer
//   than those limits.
// - No partner of A acts beyond 1.2 * (A's covalent radius + the largest covalent radius of the
//   group), the largest rmin or rmax A can have (and rounding keeps that order). Only the cells
//   of the window that reach that far are visited. The window holds its cells by x, y and z index
//   and each cell's atoms in group order: that is filing order, which orders the partners.
Bond_detector::Findings Bond_detector::find_bonds(Atom_group& atoms) {
  Findings found;
  const int n = atoms.atom_count();
  if (n == 0) return found;
  // The cells start one cell below the lowest coordinates, as in the box fitted around the atoms
  // with one cell as margin; the radii of the elements met, by element number.
  const Atom& first = atoms.atom(0);
  double low[3] = {first.x(), first.y(), first.z()};
  double high[3] = {low[0], low[1], low[2]};
  double covalent[Element::count] = {}, van_der_Waals[Element::count] = {};
  double largest_radius = 0;
  for (int a = 0; a < n; ++a) {
    const Atom& atom = atoms.atom(a);
    const double p[3] = {atom.x(), atom.y(), atom.z()};
    for (int axis = 0; axis < 3; ++axis) {
      if (p[axis] < low[axis]) low[axis] = p[axis];
      if (p[axis] > high[axis]) high[axis] = p[axis];
    }
    const Element& e = atom.element();
    covalent[e.number()] = e.covalent_radius();
    van_der_Waals[e.number()] = e.van_der_Waals_radius();
    if (e.covalent_radius() > largest_radius) largest_radius = e.covalent_radius();
  }
  const double inverse_edge = 1 / cell_edge;
  const double origin[3] = {low[0] - cell_edge, low[1] - cell_edge, low[2] - cell_edge};
  int dims[3];
  for (int axis = 0; axis < 3; ++axis) dims[axis] = cell_index(high[axis], origin[axis], inverse_edge) + 1;

  // Cells are stored only where atoms are. When the atoms fill their box well enough that
  // every cell of it costs little beside them, every cell is kept instead and the runs are
  // found by index rather than by search, which is faster: either way the cost follows the atoms.
  // place[a] ends as atom a's place in the filing order; one more int is room for the sort of
  // the findings.
  const bool every_cell = static_cast<double>(dims[0]) * dims[1] * dims[2] <= 8.0 * n + 4096;
  auto cell_id = [&dims](int i, int j, int k) { return (i * dims[1] + j) * dims[2] + k; };
  std::vector<int> place(n + 1);
  std::vector<int> cell_start;  // with every cell kept: each cell's first filed atom, then n
  std::vector<int> filed_k;     // with only filled cells: each filed atom's z cell index
  std::vector<Column> columns;
  if (every_cell) {
    // Filed by counting, which keeps group order within a cell.
    cell_start.assign(static_cast<std::size_t>(dims[0]) * dims[1] * dims[2] + 1, 0);
    for (int a = 0; a < n; ++a) {
      const Atom& atom = atoms.atom(a);
      place[a] = cell_id(cell_index(atom.x(), origin[0], inverse_edge), cell_index(atom.y(), origin[1], inverse_edge),
                         cell_index(atom.z(), origin[2], inverse_edge));
      ++cell_start[place[a] + 1];
    }
    for (std::size_t id = 1; id < cell_start.size(); ++id) cell_start[id] += cell_start[id - 1];
    // Each atom takes the next place of its cell; the starts move up by one cell's worth and
    // are moved back after.
    for (int a = 0; a < n; ++a) place[a] = cell_start[place[a]]++;
    for (std::size_t id = cell_start.size() - 1; id > 0; --id) cell_start[id] = cell_start[id - 1];
    cell_start[0] = 0;
  } else {
    struct Cell_of {
      int i, j, k, index;
    };
    std::vector<Cell_of> cells(n);
    for (int a = 0; a < n; ++a) {
      const Atom& atom = atoms.atom(a);
      cells[a] = Cell_of{cell_index(atom.x(), origin[0], inverse_edge), cell_index(atom.y(), origin[1], inverse_edge),
                         cell_index(atom.z(), origin[2], inverse_edge), a};
    }
    std::sort(cells.begin(), cells.end(), [](const Cell_of& p, const Cell_of& q) {
      if (p.i != q.i) return p.i < q.i;
      if (p.j != q.j) return p.j < q.j;
      if (p.k != q.k) return p.k < q.k;
      return p.index < q.index;
    });
    filed_k.resize(n);
    for (int m = 0; m < n; ++m) {
      const Cell_of& c = cells[m];
      place[c.index] = m;
      filed_k[m] = c.k;
      if (columns.empty() || columns.back().i != c.i || columns.back().j != c.j) columns.push_back(Column{c.i, c.j, m, m});
      columns.back().end = m + 1;
    }
  }
  // The records stand in filing order, so that a run of cells is a run of records. Each is
  // written once, by the scatter: no zeroing pass first. On a large model they are the largest
  // temporary, in large pages where the system has them.
  const Large_buffer filed_memory(static_cast<std::size_t>(n) * sizeof(Record));
  Record* const filed = static_cast<Record*>(filed_memory.data());
  for (int a = 0; a < n; ++a) {
    const Atom& atom = atoms.atom(a);
    new (&filed[place[a]]) Record{atom.x(), atom.y(), atom.z(), a, static_cast<unsigned short>(atom.element().number()),
                             static_cast<unsigned char>(atom.bound_count() > 0)};
  }

  const int steps = static_cast<int>(std::ceil(reach * inverse_edge)) + 1;
  std::vector<Met<Pair>> pairs;
  pairs.reserve(n);  // about one bond per atom in most models
  std::vector<Met<Close_pair>> close;
  for (int m = 0; m < n; ++m) {
    const Record& A = filed[m];
    const int a = A.index;
    const double cov_a = covalent[A.element], vdw_a = van_der_Waals[A.element];
    const double bound = 1.2 * (cov_a + largest_radius);
    const double skip = bound * bound;
    // The window of A's cell, cut to the cells within the bound of A (with some slack against
    // rounding). The cell of a coordinate grows with it, so no cell left out holds a partner.
    const double at[3] = {A.x, A.y, A.z};
    int low_cell[3], high_cell[3];
    for (int axis = 0; axis < 3; ++axis) {
      const double c = at[axis];
      const double slack = bound * 1e-9 + 1e-9 * (1 + std::fabs(c));
      const int centre = cell_index(c, origin[axis], inverse_edge);
      const int below = cell_index(c - bound - slack, origin[axis], inverse_edge);
      const int above = cell_index(c + bound + slack, origin[axis], inverse_edge);
      low_cell[axis] = centre - steps > below ? centre - steps : below;
      high_cell[axis] = centre + steps < above ? centre + steps : above;
    }
    if (every_cell)
      for (int axis = 0; axis < 3; ++axis) high_cell[axis] = std::min(high_cell[axis], dims[axis] - 1);
    // The cells (i, j, low) .. (i, j, high) along z are one run of records, from r to end.
    // Only the records after A's own: the columns before its column hold none.
    const int own_i = cell_index(A.x, origin[0], inverse_edge), own_j = cell_index(A.y, origin[1], inverse_edge);
    for (int i = std::max(low_cell[0], own_i); i <= high_cell[0]; ++i) {
      const int first_j = i == own_i ? std::max(low_cell[1], own_j) : low_cell[1];
      auto column = columns.begin();
      if (!every_cell)
        column = std::lower_bound(columns.begin(), columns.end(), first_j,
                                  [i](const Column& c, int j) { return column_before(c, i, j); });
      for (int j = first_j; j <= high_cell[1]; ++j) {
        int r, end;
        if (every_cell) {
          r = cell_start[cell_id(i, j, low_cell[2])];
          end = cell_start[cell_id(i, j, high_cell[2]) + 1];
        } else {
          if (column == columns.end() || column->i != i) break;
          if (column->j > j) j = column->j;  // the columns between hold no atom
          if (j > high_cell[1]) break;
          const auto k_begin = filed_k.begin() + column->first, k_end = filed_k.begin() + column->end;
          r = static_cast<int>(std::lower_bound(k_begin, k_end, low_cell[2]) - filed_k.begin());
          end = static_cast<int>(std::upper_bound(k_begin, k_end, high_cell[2]) - filed_k.begin());
          ++column;
        }
        if (r <= m) r = m + 1;
        for (; r < end; ++r) {
          const Record& B = filed[r];
          const double dx = A.x - B.x, dy = A.y - B.y, dz = A.z - B.z;
          const double d2 = dx * dx + dy * dy + dz * dz;
          if (!(d2 < skip)) continue;
          const double cov_b = covalent[B.element], vdw_b = van_der_Waals[B.element];
          const double rmin = 0.7 * (cov_b + cov_a);
          const double by_vdw = 0.8 * (vdw_b + vdw_a), by_cov = 1.2 * (cov_b + cov_a);
          const double rmax = by_cov < by_vdw ? by_cov : by_vdw;
          // The pair as the earlier atom of the group sees it.
          const bool a_first = a < B.index;
          const Pair pair = a_first ? Pair{a, B.index} : Pair{B.index, a};
          const int second_place = a_first ? r : m;
          if (d2 < rmin * rmin) {
            ++found.too_close_count;
            keep_close_pair(close, Met<Close_pair>{Close_pair{pair, std::sqrt(d2), rmin}, second_place},
                            listed_close_pairs);
          }
          else if (d2 < rmax * rmax &&
                   (!(a_first ? A.has_bonds : B.has_bonds) ||
                    atoms.atom(pair.first).is_not_bound_to(atoms.atom(pair.second))))
            pairs.push_back(Met<Pair>{pair, second_place});
        }
      }
    }
  }
  // Into group order of the first atoms; each atom's pairs keep their window order.
  found.bonds = in_group_and_window_order(pairs, n, [](const Pair& p) { return p.first; }, place);
  found.too_close = in_group_and_window_order(close, n, [](const Close_pair& p) { return p.pair.first; }, place);
  return found;
}

void Bond_detector::detect_bonds(Model& model) {
  const Findings found = find_bonds(model);
  if (!found.too_close.empty()) {
    Atom_numerator number(model);
    Text first_message;
    for (const Close_pair& close : found.too_close) {
      const Atom& a = model.atom(close.pair.first);
      const Atom& b = model.atom(close.pair.second);
      Text message;
      message += Text("Atoms ") + a.element().symbol() + " " + Text(a.kit().number() + 1) + " and " +
                 b.element().symbol() + " " + Text(b.kit().number() + 1) + " are too close to each other.\n";
      message += Text("Distance is ") + Text(close.distance) + ". Min distance is " + Text(close.min_distance) + ".\n\n";
      Logger::instance().write("\n=== Warning: ").write(message);
      if (first_message.size() == 0) first_message = message;
    }
    Text warning("Atoms too close to each other were not bonded to each other; the other bonds were detected.\n");
    warning += first_message;
    const std::size_t more = found.too_close_count - 1;
    if (found.too_close.size() == found.too_close_count && more > 0)
      warning += Text(static_cast<unsigned long>(more)) + " more such pairs are listed in the log.\n";
    else if (more > 0)
      warning += Text(static_cast<unsigned long>(more)) + " more pairs are too close; the first " +
                 Text(static_cast<int>(found.too_close.size())) + " are listed in the log.\n";
    User::instance().warning(warning);
  }
  if (found.bonds.empty()) return;
  // All bonds are made before any is handed over, so that a failure leaves the model as it was
  // (the bonds made go again). They are made a batch at a time through two short atom lists used
  // again and again: lists as long as the findings would be fresh memory, whose first touch costs
  // more on a large model than the batches do.
  constexpr std::size_t batch = 4096;
  std::vector<Bond*> made;
  made.reserve(found.bonds.size());
  std::vector<Atom*> first, second;
  first.reserve(std::min(batch, found.bonds.size()));
  second.reserve(first.capacity());
  try {
    for (std::size_t start = 0; start < found.bonds.size(); start += batch) {
      first.clear();
      second.clear();
      for (std::size_t k = start; k < found.bonds.size() && k < start + batch; ++k) {
        first.push_back(&model.atom(found.bonds[k].first));
        second.push_back(&model.atom(found.bonds[k].second));
      }
      const std::vector<Bond*> some = model.bond_prototype().create_all(first, second, Order::Single);
      made.insert(made.end(), some.begin(), some.end());
    }
  } catch (...) {
    for (auto bond = made.rbegin(); bond != made.rend(); ++bond) delete *bond;
    throw;
  }
  const Visual_style ball_and_stick(2);
  for (Bond* bond : made) {
    model.add_bond(bond);
    bond->kit().set_order_unknown(true);
    if (Visual_bond_composite* v = bond->kit().existing_visuals()) v->set_style(ball_and_stick);
  }
  model.kit().notify(Model_event::changed);
}

void Bond_detector::redetect_bonds(Model& model) {
  Cleaner stale(model);
  const Order single(Order::Single);
  Order order;
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom& a = model.atom(i);
    for (int k = 0; k < a.bound_count(); ++k) {
      const Atom& b = a.bound(k);
      if (&b < &a) continue;  // each bond once, from one of its atoms
      Bond& bond = a.bond(k);
      if (!(bond.order(order) == single)) continue;
      const Element &ea = a.element(), &eb = b.element();
      const double rmax = std::min(0.8 * (ea.van_der_Waals_radius() + eb.van_der_Waals_radius()),
                                   1.2 * (ea.covalent_radius() + eb.covalent_radius()));
      const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
      if (!(dx * dx + dy * dy + dz * dz < rmax * rmax)) stale.bonds.append(&bond);
    }
  }
  stale.clean();
  detect_bonds(model);
}

}  // namespace QV
