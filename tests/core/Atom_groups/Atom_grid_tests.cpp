#include "Atom/Atom.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Grid_3D.h"
#include "Util/Flaw.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using QV::Atom;
using QV::Atom_grid;
using QV::Grid_3D;
using QV::Point_3D_impl;

// ---- Grid_3D ------------------------------------------------------------------------------

TEST(Grid_3D, cell_i_j_k_is_element_i_plus_j_plus_k_ny_times_nx) {
  Grid_3D<int> grid;
  grid.resize(3, 4, 5);
  ASSERT_EQ(grid.size(), 60);
  EXPECT_EQ(grid.nx(), 3);
  EXPECT_EQ(grid.ny(), 4);
  EXPECT_EQ(grid.nz(), 5);
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 3; ++i) grid.cell(i, j, k) = i + 10 * j + 100 * k;
  // x fastest, then y, then z: every element written once, in storage order.
  for (int n = 0; n < 60; ++n) {
    const int i = n % 3, j = (n / 3) % 4, k = n / 12;
    EXPECT_EQ(grid.at(n), i + 10 * j + 100 * k) << n;
  }
  EXPECT_EQ(&grid.cell(1, 0, 0), &grid.at(1));
  EXPECT_EQ(&grid.cell(0, 1, 0), &grid.at(3));
  EXPECT_EQ(&grid.cell(0, 0, 1), &grid.at(12));
  EXPECT_EQ(&grid.cell(2, 3, 4), &grid.at(59));
  const Grid_3D<int>& read_only = grid;
  EXPECT_EQ(read_only.cell(2, 1, 3), 2 + 10 + 300);
}

TEST(Grid_3D, resize_discards_every_cell_and_makes_empty_ones) {
  Grid_3D<std::vector<int>> grid;
  grid.resize(2, 2, 2);
  grid.cell(1, 1, 1).push_back(7);
  grid.cell(0, 0, 0).push_back(8);
  grid.resize(3, 1, 2);
  ASSERT_EQ(grid.size(), 6);
  for (int n = 0; n < grid.size(); ++n) EXPECT_TRUE(grid.at(n).empty()) << n;
  EXPECT_EQ(grid.nx(), 3);
  EXPECT_EQ(grid.ny(), 1);
  EXPECT_EQ(grid.nz(), 2);
}

TEST(Grid_3D, dimensions_that_are_not_all_positive_leave_the_grid_empty) {
  // (-1, -1, 2) has the positive product 2, but no cell index fits negative dimensions.
  const int cases[][3] = {{0, 5, 5}, {5, 0, 5}, {5, 5, 0}, {-1, 4, 4}, {-1, -1, 2}, {-2, -3, -4}};
  for (const auto& c : cases) {
    Grid_3D<int> grid;
    grid.resize(2, 2, 2);
    grid.resize(c[0], c[1], c[2]);
    EXPECT_EQ(grid.size(), 0) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(grid.nx(), 0);
    EXPECT_EQ(grid.ny(), 0);
    EXPECT_EQ(grid.nz(), 0);
  }
}

TEST(Grid_3D, clear_frees_the_cells) {
  Grid_3D<int> grid;
  EXPECT_EQ(grid.size(), 0);
  EXPECT_EQ(grid.nx(), 0);
  grid.resize(4, 4, 4);
  grid.clear();
  EXPECT_EQ(grid.size(), 0);
  EXPECT_EQ(grid.nx(), 0);
  EXPECT_EQ(grid.ny(), 0);
  EXPECT_EQ(grid.nz(), 0);
}

TEST(Grid_3D, more_cells_than_an_int_counts_fail_and_leave_the_grid_empty) {
  const int cases[][3] = {{65536, 65536, 1}, {2, 1 << 30, 2}, {INT_MAX, INT_MAX, INT_MAX}};
  for (const auto& c : cases) {
    Grid_3D<char> grid;
    grid.resize(2, 2, 2);
    try {
      grid.resize(c[0], c[1], c[2]);
      ADD_FAILURE() << "no failure for " << c[0] << " x " << c[1] << " x " << c[2];
    } catch (const QV::Flaw& f) {
      EXPECT_EQ(km_test::flaw_description(f),
                std::string("A grid of ") + std::to_string(c[0]) + " x " + std::to_string(c[1]) + " x " +
                    std::to_string(c[2]) + " cells is too large.");
    }
    EXPECT_EQ(grid.size(), 0);
    EXPECT_EQ(grid.nx(), 0);
  }
}

TEST(Array, appends_and_clears) {
  QV::Array<double> a;
  a.append(1.5);
  a.append(-2);
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a.at(0), 1.5);
  EXPECT_EQ(a.at(1), -2);
  a.at(1) = 4;
  EXPECT_EQ(a.at(1), 4);
  a.clear();
  EXPECT_EQ(a.size(), 0);
}

// ---- Atom_grid ----------------------------------------------------------------------------

namespace {

struct Cell_index {
  int i, j, k;
};

}  // namespace

class Atom_grids : public km_test::Bonded_atoms {
 protected:
  // Atoms in group order; the cell edge 2.7 gives the inverse 0.37037037037037035.
  void make_fixture() {
    const double places[][3] = {{0.3, 0.4, 0.5}, {4.1, 0.2, 0.9}, {1.2, 5.7, 0.1}, {8.8, 3.3, 6.2},
                                {0.5, 0.6, 0.7}, {5.0, 5.0, 5.0}, {0.8, 1.0, 6.0}};
    for (const auto& p : places) add(atom("C", p[0], p[1], p[2]));
  }
  void add(Atom& a) {
    group.add(a);
    atoms.push_back(&a);
  }
  // The group indices of a group's atoms.
  std::vector<int> indices_of(const QV::Atom_group& g) const {
    std::vector<int> found;
    for (int n = 0; n < g.atom_count(); ++n) {
      int index = -1;
      for (std::size_t a = 0; a < atoms.size(); ++a)
        if (atoms[a] == &g.atom(n)) index = static_cast<int>(a);
      found.push_back(index);
    }
    return found;
  }
  // The group indices of the atoms of one cell, in cell order.
  std::vector<int> cell_atoms(const Atom_grid& grid, int i, int j, int k) const {
    QV::Arbitrary_atom_group g;
    const QV::Atom_grid_cell& c = grid.cell(i, j, k);
    for (int n = 0; n < c.count; ++n) g.add(grid.atom(c, n));
    return indices_of(g);
  }
  static void expect_window(const Atom_grid::Window& w, Cell_index low, Cell_index high) {
    EXPECT_EQ(w.low[0], low.i);
    EXPECT_EQ(w.low[1], low.j);
    EXPECT_EQ(w.low[2], low.k);
    EXPECT_EQ(w.high[0], high.i);
    EXPECT_EQ(w.high[1], high.j);
    EXPECT_EQ(w.high[2], high.k);
  }

  QV::Arbitrary_atom_group group;
  std::vector<Atom*> atoms;
};

TEST_F(Atom_grids, dimensions_and_cells_follow_the_fitted_box) {
  make_fixture();
  Atom_grid grid(group, 2.7);
  EXPECT_EQ(grid.inverse_cell_size(), 0.37037037037037035);
  // Box: from min - 2.7 to max + 2.7 along each axis.
  EXPECT_DOUBLE_EQ(grid.box().origin().x(), -2.4);
  EXPECT_DOUBLE_EQ(grid.box().origin().y(), -2.5);
  EXPECT_DOUBLE_EQ(grid.box().origin().z(), -2.6);
  EXPECT_DOUBLE_EQ(grid.box().a_length(), 13.9);
  EXPECT_DOUBLE_EQ(grid.box().b_length(), 10.9);
  EXPECT_DOUBLE_EQ(grid.box().c_length(), 11.5);
  // ceil(13.9 / 2.7) = 6, ceil(10.9 / 2.7) = 5, ceil(11.5 / 2.7) = 5.
  EXPECT_EQ(grid.nx(), 6);
  EXPECT_EQ(grid.ny(), 5);
  EXPECT_EQ(grid.nz(), 5);
  EXPECT_EQ(grid.size(), 150);
  // floor((coordinate - origin) / 2.7) on each axis; the smallest coordinate always lies one
  // cell edge in, so in cell 1.
  const Cell_index expected[] = {{1, 1, 1}, {2, 1, 1}, {1, 3, 1}, {4, 2, 3}, {1, 1, 1}, {2, 2, 2}, {1, 1, 3}};
  int filed = 0;
  for (int i = 0; i < grid.nx(); ++i)
    for (int j = 0; j < grid.ny(); ++j)
      for (int k = 0; k < grid.nz(); ++k) {
        std::vector<int> want;
        for (int a = 0; a < 7; ++a)
          if (expected[a].i == i && expected[a].j == j && expected[a].k == k) want.push_back(a);
        EXPECT_EQ(cell_atoms(grid, i, j, k), want) << i << " " << j << " " << k;
        filed += grid.cell(i, j, k).count;
      }
  EXPECT_EQ(filed, 7);
  EXPECT_EQ(cell_atoms(grid, 1, 1, 1), (std::vector<int>{0, 4}));  // insertion order
  ASSERT_EQ(grid.filed_count(), 7);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(&grid.filed_atom(n), atoms[grid.filed_index(n)]);
}

TEST_F(Atom_grids, a_single_atom_and_the_smallest_box) {
  add(atom("C", 1, 2, 3));
  Atom_grid one(group, 2.7);
  // Edges 5.4; 5.4 * 0.37037037037037035 is exactly 2.
  EXPECT_EQ(one.nx(), 2);
  EXPECT_EQ(one.ny(), 2);
  EXPECT_EQ(one.nz(), 2);
  EXPECT_EQ(cell_atoms(one, 1, 1, 1), std::vector<int>{0});

  // With the edge 1.5 the extent 0.8 + 3 stays below 4: the box is 4 wide from min - 2, so
  // ceil(4 / 1.5) = 3 cells along each axis.
  QV::Arbitrary_atom_group two;
  two.add(atom("H", 0.2, 0.3, 0.4));
  two.add(atom("H", 1.0, 0.9, 0.4));
  Atom_grid small(two, 1.5);
  EXPECT_DOUBLE_EQ(small.box().origin().x(), -1.8);
  EXPECT_DOUBLE_EQ(small.box().a_length(), 4);
  EXPECT_EQ(small.nx(), 3);
  EXPECT_EQ(small.ny(), 3);
  EXPECT_EQ(small.nz(), 3);
  EXPECT_EQ(small.cell(1, 1, 1).count, 2);
}

TEST_F(Atom_grids, an_empty_group_gives_a_grid_without_atoms) {
  Atom_grid grid(group, 2.7);
  EXPECT_GT(grid.size(), 0);
  EXPECT_EQ(grid.filed_count(), 0);
  Atom_grid::Near near(grid, Point_3D_impl(0, 0, 0), 100);
  EXPECT_EQ(near.atom_count(), 0);
}

// With cells below 1 angstrom the fitted box, 4 angstrom wide from min - 2, need not hold every
// atom; such an atom goes into the nearest cell instead of past the end of the cells.
TEST_F(Atom_grids, an_atom_outside_the_fitted_box_is_filed_in_the_nearest_cell) {
  add(atom("C", 0, 0, 0));
  add(atom("C", 2.5, 0, 0));  // the box reaches x = 2
  Atom_grid grid(group, 0.5);
  ASSERT_EQ(grid.nx(), 8);
  EXPECT_EQ(cell_atoms(grid, 4, 4, 4), std::vector<int>{0});
  EXPECT_EQ(cell_atoms(grid, 7, 4, 4), std::vector<int>{1});
  // Found from the last cell, which it shares with the box's edge.
  Atom_grid::Near near(grid, Point_3D_impl(1.9, 0, 0), 0);
  EXPECT_EQ(indices_of(near), std::vector<int>{1});
}

TEST_F(Atom_grids, a_cell_edge_that_is_not_positive_fails) {
  add(atom("C"));
  for (double edge : {0.0, -2.7, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    try {
      Atom_grid grid(group, edge);
      ADD_FAILURE() << "no failure for " << edge;
    } catch (const QV::Flaw& f) {
      EXPECT_EQ(km_test::flaw_description(f).rfind("The cell edge of an atom grid must be a positive number, not ", 0), 0u)
          << km_test::flaw_description(f);
    }
  }
}

TEST_F(Atom_grids, atoms_spread_too_wide_for_the_grid_fail_with_the_spread) {
  add(atom("C", 0, 0, 0));
  add(atom("C", 9000, 9000, 9000));  // 3335 cells along each axis
  try {
    Atom_grid grid(group, 2.7);
    ADD_FAILURE() << "no failure";
  } catch (const QV::Flaw& f) {
    const std::string d = km_test::flaw_description(f);
    EXPECT_EQ(d.rfind("The atoms spread over 9005.4 x 9005.4 x 9005.4 angstrom, which would take ", 0), 0u) << d;
    EXPECT_NE(d.find(" grid cells of 2.7 angstrom; an atom grid has at most 268435456 cells."), std::string::npos) << d;
  }
}

TEST_F(Atom_grids, near_visits_x_outermost_then_y_then_z_and_cells_in_insertion_order) {
  make_fixture();
  Atom_grid grid(group, 2.7);
  // From atom 0 in cell (1, 1, 1), reach 2.5: ceil(2.5 / 2.7) + 1 = 2 cells each way, clamped
  // below at 0; cell (4, 2, 3) of atom 3 is out of reach along x.
  expect_window(grid.window(atoms[0]->position(), 2.5), {0, 0, 0}, {3, 3, 3});
  Atom_grid::Near near(grid, atoms[0]->position(), 2.5);
  // (1,1,1): 0 4; (1,1,3): 6; (1,3,1): 2; (2,1,1): 1; (2,2,2): 5.
  EXPECT_EQ(indices_of(near), (std::vector<int>{0, 4, 6, 2, 1, 5}));
  // Radius 0 still looks one cell each way.
  Atom_grid::Near close(grid, atoms[0]->position(), 0);
  EXPECT_EQ(indices_of(close), (std::vector<int>{0, 4, 1, 5}));
  // Radius 3: three cells each way.
  expect_window(grid.window(atoms[5]->position(), 3), {0, 0, 0}, {5, 4, 4});
  Atom_grid::Near all(grid, atoms[5]->position(), 3);
  EXPECT_EQ(indices_of(all), (std::vector<int>{0, 4, 6, 2, 1, 5, 3}));
}

TEST_F(Atom_grids, the_window_is_clamped_to_the_grid) {
  make_fixture();
  Atom_grid grid(group, 2.7);  // 6 x 5 x 5 cells from (-2.4, -2.5, -2.6)
  // Near the corner of cell (0, 0, 0).
  const Point_3D_impl low_corner(-2.3, -2.4, -2.5);
  expect_window(grid.window(low_corner, 2.5), {0, 0, 0}, {2, 2, 2});
  Atom_grid::Near near_low(grid, low_corner, 2.5);
  EXPECT_EQ(indices_of(near_low), (std::vector<int>{0, 4, 1, 5}));
  // Atom 3 in cell (4, 2, 3), near the far corner.
  expect_window(grid.window(atoms[3]->position(), 2.5), {2, 0, 1}, {5, 4, 4});
  Atom_grid::Near near_high(grid, atoms[3]->position(), 2.5);
  EXPECT_EQ(indices_of(near_high), (std::vector<int>{1, 5, 3}));
  // Just outside the grid (cell -1 along x): the cells 0 and 1 along x remain.
  expect_window(grid.window(Point_3D_impl(-3.0, 0.4, 0.5), 2.5), {0, 0, 0}, {1, 3, 3});
  // Far outside, or not a number: nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Point_3D_impl& p : {Point_3D_impl(-100, 0, 0), Point_3D_impl(0, 0, 1e300), Point_3D_impl(0, -1e300, 0)}) {
    EXPECT_TRUE(grid.window(p, 2.5).is_empty());
    EXPECT_EQ(Atom_grid::Near(grid, p, 2.5).atom_count(), 0);
  }
  EXPECT_TRUE(grid.window(Point_3D_impl(0, 0, 0), nan).is_empty());
  // A huge radius takes the whole grid.
  expect_window(grid.window(Point_3D_impl(0, 0, 0), 1e300), {0, 0, 0}, {5, 4, 4});
}
