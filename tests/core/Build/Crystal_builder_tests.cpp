/*
 * Checks Crystal_builder, which copies a model's atoms into a block of copies_a x copies_b x
 * copies_c cells along the box's lattice vectors. While copies exist, the builder lists them in
 * copy_atoms and is the current Editor. Lattice changes move the copies but not the first cell.
 * apply makes the block the new cell, and cancel or counts of 1 x 1 x 1 remove the copies. Further
 * cases cover the fractional-to-Cartesian conversion, cell fitting when the builder is first asked
 * for and when files are read, periodic conditions following the cell, and refused counts. They
 * also cover copies altered by other tools and the user's choice when another editor is current.
 */
#include "../Storable/Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_detector.h"
#include "Crystal_builder_impl.h"
#include "Editor.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Any.h"
#include "Util/Flaw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// Position of an atom as a plain triple, so it can be compared coordinate by coordinate.
Point position(const QV::Atom& atom) { return {atom.x(), atom.y(), atom.z()}; }
Point vector(const QV::Vector_3D& v) { return {v.x(), v.y(), v.z()}; }

void expect_near(const Point& got, const Point& want, double tolerance, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " coordinate " << k;
}

// True when any report starts with the given text.
bool has_report(const std::vector<std::string>& reports, const std::string& start) {
  for (const std::string& r : reports)
    if (r.rfind(start, 0) == 0) return true;
  return false;
}

class Crystal_builders : public km_test::Storable_fixture {
 protected:
  // The prototype is installed for every test, since builder() asks the model kit for a crystal
  // builder.
  Crystal_builders() { QV::install_crystal_builder_prototype(); }
  ~Crystal_builders() override {
    if (QV::Editor* editor = QV::Editor::current()) editor->stop();
  }

  QV::Crystal_builder& builder() { return model->kit().crystal_builder(); }
  // The builder also acts as an Editor; dynamic_cast reaches that side, or gives null if the
  // object is not one.
  QV::Editor* as_editor() { return dynamic_cast<QV::Editor*>(&builder()); }
  // Three atoms of a small triclinic cell, set before the builder is first asked for.
  void three_atoms_in_a_triclinic_cell() {
    atom("C", 0.1, 0.2, 0.3);
    atom("O", 1.3, 0.4, 0.2);
    atom("N", 0.7, 1.5, 1.1);
    // The box is set before builder() is first called, so the builder keeps this cell instead of
    // fitting one around the atoms.
    model->kit().box().set_lattice_parameters(4.0, 5.0, 6.0, 80.0, 95.0, 105.0);
  }
};

TEST_F(Crystal_builders, the_prototype_is_filed_once_and_serves_no_model) {
  QV::install_crystal_builder_prototype();
  // The prototype belongs to no model, so model() throws; its counts are all 1.
  QV::Crystal_builder& prototype = QV::prototype<QV::Crystal_builder>();
  EXPECT_THROW(prototype.model(), QV::Flaw);
  EXPECT_EQ(prototype.copies_a() * prototype.copies_b() * prototype.copies_c(), 1);
  EXPECT_EQ(prototype.copy_atoms().atom_count(), 0);
  EXPECT_EQ(&builder().model(), model.get());
  EXPECT_EQ(as_editor()->name(), QV::Text("Crystal builder"));
  EXPECT_TRUE(builder().show_border());
}

TEST_F(Crystal_builders, copies_fill_the_block_cell_after_cell_with_k_fastest) {
  three_atoms_in_a_triclinic_cell();
  const std::vector<Point> first = {position(model->atom(0)), position(model->atom(1)), position(model->atom(2))};
  QV::Crystal_builder& crystal = builder();
  hints.clear();
  // 2 x 2 x 2 cells of 3 atoms give 24 atoms. The 21 copies start at index 3, after the first
  // cell's atoms, and hints are shown.
  crystal.set_copies(2, 2, 2);
  EXPECT_EQ(model->atom_count(), 24);
  EXPECT_EQ(elements(), "CONCONCONCONCONCONCONCON");
  EXPECT_EQ(indices(*model, crystal.copy_atoms()).front(), 3);
  EXPECT_EQ(crystal.copy_atoms().atom_count(), 21);
  EXPECT_EQ(QV::Editor::current(), as_editor());
  EXPECT_FALSE(hints.empty());

  const Point a = vector(crystal.vector_a()), b = vector(crystal.vector_b()), c = vector(crystal.vector_c());
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        // Cells are numbered with k fastest; for example i = 1, j = 0, k = 1 gives cell 5, whose
        // atoms 15 to 17 sit at the first cell's atoms plus a + c.
        const int cell = (i * 2 + j) * 2 + k;
        for (int l = 0; l < 3; ++l) {
          Point want;
          for (int x = 0; x < 3; ++x) want[x] = first[l][x] + i * a[x] + j * b[x] + k * c[x];
          expect_near(position(model->atom(cell * 3 + l)), want, 1e-12, "cell " + std::to_string(cell));
        }
      }

  // The present counts again: nothing is made anew.
  hints.clear();
  // Setting the same counts rebuilds nothing and shows no hint.
  crystal.set_copies(2, 2, 2);
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(model->atom_count(), 24);
}

TEST_F(Crystal_builders, a_lattice_change_moves_the_copies_and_never_the_first_cell) {
  three_atoms_in_a_triclinic_cell();
  QV::Crystal_builder& crystal = builder();
  const Point first = position(model->atom(1));

  // With no copies, a lattice change moves no atom, checked with zero tolerance.
  crystal.set_lattice_parameters(7, 8, 9, 90, 90, 90);  // no copies: no atom moves
  expect_near(position(model->atom(1)), first, 0, "atom without copies");
  EXPECT_NEAR(crystal.length_b(), 8, 1e-12);
  EXPECT_NEAR(crystal.gamma(), 90, 1e-9);

  crystal.set_copies(1, 2, 1);
  crystal.set_lattice_vectors(QV::Vector_3D_impl(3, 0, 0), QV::Vector_3D_impl(1, 4, 0.5), QV::Vector_3D_impl(0, 0, 2));
  expect_near(position(model->atom(1)), first, 0, "first cell");
  // Atom 4 is atom 1's copy in the second cell along b (index 1 x 3 + 1), so it sits one b vector
  // (1, 4, 0.5) away.
  expect_near(position(model->atom(4)), {first[0] + 1, first[1] + 4, first[2] + 0.5}, 1e-12, "copy along b");

  crystal.set_lattice_parameters(5, 6, 7, 70, 80, 100);
  const Point b = vector(crystal.vector_b());
  expect_near(position(model->atom(4)), {first[0] + b[0], first[1] + b[1], first[2] + b[2]}, 1e-12,
              "copy after new parameters");
  EXPECT_NEAR(crystal.alpha(), 70, 1e-9);
  EXPECT_NEAR(crystal.beta(), 80, 1e-9);
  EXPECT_NEAR(crystal.gamma(), 100, 1e-9);
}

TEST_F(Crystal_builders, back_to_one_cell_or_cancel_removes_the_copies_and_ends_the_editor) {
  three_atoms_in_a_triclinic_cell();
  QV::Crystal_builder& crystal = builder();
  // Both ways back, counts of 1 x 1 x 1 and the editor's cancel, restore the three atoms and end
  // the editor.
  for (int way = 0; way < 2; ++way) {
    crystal.set_copies(2, 1, 1);
    ASSERT_EQ(model->atom_count(), 6);
    ASSERT_EQ(QV::Editor::current(), as_editor());
    if (way == 0)
      crystal.set_copies(1, 1, 1);
    else
      as_editor()->cancel();
    EXPECT_EQ(model->atom_count(), 3) << way;
    EXPECT_EQ(elements(), "CON");
    EXPECT_EQ(crystal.copy_atoms().atom_count(), 0);
    EXPECT_EQ(crystal.copies_a(), 1);
    EXPECT_EQ(QV::Editor::current(), nullptr);
  }
  hints.clear();
  // Cancel with no copies shows no hint and changes nothing.
  as_editor()->cancel();  // nothing to cancel
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(model->atom_count(), 3);
}

TEST_F(Crystal_builders, apply_makes_the_block_the_cell_and_keeps_every_atom) {
  atom("Na", 0, 0, 0);
  model->kit().box().set_lattice_parameters(5, 6, 7, 90, 90, 90);
  QV::Crystal_builder& crystal = builder();
  crystal.set_copies(2, 3, 1);
  ASSERT_EQ(model->atom_count(), 6);
  // Applying makes the lengths 2 x 5 = 10, 3 x 6 = 18 and 7, and resets every count to 1 (sum 3).
  // It keeps all six atoms and empties the copy list.
  as_editor()->finish();  // the editor's finish is apply
  EXPECT_NEAR(crystal.length_a(), 10, 1e-12);
  EXPECT_NEAR(crystal.length_b(), 18, 1e-12);
  EXPECT_NEAR(crystal.length_c(), 7, 1e-12);
  EXPECT_EQ(crystal.copies_a() + crystal.copies_b() + crystal.copies_c(), 3);
  EXPECT_EQ(model->atom_count(), 6);
  EXPECT_EQ(crystal.copy_atoms().atom_count(), 0);
  EXPECT_EQ(QV::Editor::current(), nullptr);
  // The last cell is i = 1, j = 2, giving cell (1 x 3 + 2) = 5, at a + 2b = (5, 12, 0).
  expect_near(position(model->atom(5)), {5, 12, 0}, 1e-12, "last cell");
  // A later multiplication copies the enlarged cell, former copies included.
  crystal.set_copies(1, 1, 2);
  EXPECT_EQ(model->atom_count(), 12);
  // Copying along c by 7 gives 12 atoms; atom 11 is atom 5 shifted by c, (5, 12, 7).
  expect_near(position(model->atom(11)), {5, 12, 7}, 1e-12, "copy of a former copy");
}

// Rock salt: the conventional cubic cell (a = 5.64 A) holds four Na+ on the face-centred sites
// and four Cl- shifted by a/2 along x. Replicated 3 x 3 x 3 and applied, every ion has six
// unlike neighbours at a/2, twelve like ones at a/sqrt(2), and none nearer.
TEST_F(Crystal_builders, a_rock_salt_cell_replicated_three_times_each_way) {
  const double edge = 5.64;
  const std::vector<Point> fcc = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  for (const Point& f : fcc) atom("Na", f[0], f[1], f[2]);
  for (const Point& f : fcc) atom("Cl", f[0] + 0.5, f[1], f[2]);
  // A unit box keeps the atoms at their fractional values; the builder's lattice then sets the
  // real edge before conversion.
  model->kit().box().set_lattice_parameters(1, 1, 1, 90, 90, 90);
  QV::Crystal_builder& crystal = builder();
  crystal.set_lattice_parameters(edge, edge, edge, 90, 90, 90);
  crystal.fractional_to_cartesian();
  // Atom 5 is the second Cl, fractional (1, 0.5, 0), which becomes (edge, edge / 2, 0).
  expect_near(position(model->atom(5)), {edge, edge / 2, 0}, 1e-12, "Cl of the first cell");

  crystal.set_copies(3, 3, 3);
  EXPECT_EQ(model->atom_count(), 8 * 27);
  // 27 cells of 8 ions; the copies leave out the first cell, so 8 x 26.
  EXPECT_EQ(crystal.copy_atoms().atom_count(), 8 * 26);
  crystal.apply();
  EXPECT_NEAR(crystal.length_a(), 3 * edge, 1e-9);
  EXPECT_NEAR(crystal.length_b(), 3 * edge, 1e-9);
  EXPECT_NEAR(crystal.length_c(), 3 * edge, 1e-9);
  EXPECT_NEAR(model->kit().box().volume(), std::pow(3 * edge, 3), 1e-6);

  int na = 0;
  const double big = 3 * edge;
  for (int i = 0; i < model->atom_count(); ++i) {
    const bool sodium = std::string(model->atom(i).element().symbol()) == "Na";
    na += sodium;
    int unlike = 0, like = 0;
    double nearest = 1e9;
    for (int j = 0; j < model->atom_count(); ++j) {
      if (i == j) continue;
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        double d = position(model->atom(j))[k] - position(model->atom(i))[k];
        // Minimum-image convention: subtract the nearest whole multiple of the applied cell's
        // edge.
        d -= big * std::round(d / big);  // nearest periodic image of the applied cell
        d2 += d * d;
      }
      const double d = std::sqrt(d2);
      nearest = std::min(nearest, d);
      const bool other_sodium = std::string(model->atom(j).element().symbol()) == "Na";
      // Unlike neighbours are counted at a / 2 and like ones at a / sqrt(2), each within 1e-6.
      if (std::fabs(d - edge / 2) < 1e-6) unlike += sodium != other_sodium;
      if (std::fabs(d - edge / std::sqrt(2.0)) < 1e-6) like += sodium == other_sodium;
    }
    ASSERT_NEAR(nearest, edge / 2, 1e-9) << "atom " << i;
    ASSERT_EQ(unlike, 6) << "atom " << i;
    ASSERT_EQ(like, 12) << "atom " << i;
  }
  // Four sodium ions per cell in 27 cells.
  EXPECT_EQ(na, 4 * 27);
}

TEST_F(Crystal_builders, after_the_conversion_the_bonds_are_those_of_the_cartesian_structure_in_every_copy) {
  const double edge = 5.64;
  const std::vector<Point> fcc = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  std::vector<Point> fractional;
  for (const Point& f : fcc) fractional.push_back(f);
  for (const Point& f : fcc) fractional.push_back({f[0] + 0.5, f[1], f[2]});
  // Methanol beside the ions, so that real bonds are found as well, in fractional coordinates.
  const std::vector<std::pair<const char*, Point>> methanol = {
      {"C", {2.0, 2.0, 2.0}}, {"O", {3.43, 2.0, 2.0}}, {"H", {1.64, 3.03, 2.0}}, {"H", {3.75, 2.9, 2.0}}};
  for (std::size_t i = 0; i < fractional.size(); ++i) atom(i < 4 ? "Na" : "Cl", fractional[i][0], fractional[i][1], fractional[i][2]);
  for (const auto& m : methanol) atom(m.first, m.second[0] / edge, m.second[1] / edge, m.second[2] / edge);
  // What reading the file as angstrom gives.
  QV::Bond_detector::detect_bonds(*model);
  ASSERT_GT(model->bond_count(), 0) << "fractional input gave no bonds to mend";

  // The same atoms at their Cartesian places, detected there.
  std::unique_ptr<QV::Model> cartesian(model->clone());
  // Removes bond 0 on each pass until the clone has no bonds left.
  while (cartesian->bond_count() > 0) {
    QV::Cleaner cleaner(*cartesian);
    cleaner.bonds.append(&cartesian->bond(0));
    cleaner.clean();
  }
  for (int i = 0; i < cartesian->atom_count(); ++i) {
    QV::Atom& a = cartesian->atom(i);
    // Scaling by the edge gives the Cartesian reference positions; bonds are then found there.
    a.set_position(a.x() * edge, a.y() * edge, a.z() * edge);
  }
  QV::Bond_detector::detect_bonds(*cartesian);
  ASSERT_GT(cartesian->bond_count(), 0);

  model->kit().box().set_lattice_parameters(1, 1, 1, 90, 90, 90);
  QV::Crystal_builder& crystal = builder();
  crystal.set_lattice_parameters(edge, edge, edge, 90, 90, 90);
  crystal.fractional_to_cartesian();
  // Collects bonds as (lower, higher) atom index pairs from each atom's bound list. Indices are
  // found by address, and the set merges the two directions of each bond.
  auto pairs = [](const QV::Model& m) {
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < m.atom_count(); ++i)
      for (int k = 0; k < m.atom(i).bound_count(); ++k) {
        int j = -1;
        for (int n = 0; n < m.atom_count(); ++n)
          if (&m.atom(n) == &m.atom(i).bound(k)) j = n;
        out.insert({std::min(i, j), std::max(i, j)});
      }
    return out;
  };
  // The conversion leaves exactly the bonds of the Cartesian reference.
  EXPECT_EQ(pairs(*model), pairs(*cartesian));

  // Every copy carries the first cell's bonds, none longer than a bond can be.
  crystal.set_copies(2, 2, 2);
  // Every one of the 8 cells carries a copy of the first cell's bonds, and the length check shows
  // that no bond spans two cells.
  EXPECT_EQ(model->bond_count(), 8 * cartesian->bond_count());
  for (int b = 0; b < model->bond_count(); ++b) {
    const QV::Bond& bond = model->bond(b);
    const Point p = position(bond.atom(0)), q = position(bond.atom(1));
    EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 3.3) << "bond " << b;
  }
}

TEST_F(Crystal_builders, fractional_coordinates_of_the_default_cell) {
  QV::Atom& a = atom("C", 0.5, 0.25, 0);
  // Asking for the box creates the default one.
  model->kit().box();  // the default 40 A cube
  ASSERT_TRUE(model->kit().box().is_default());
  model->kit().box().set_origin(QV::Point_3D_impl(3, 3, 3));  // the origin is not added
  QV::Crystal_builder_impl crystal(*model);
  crystal.fractional_to_cartesian();
  // Fractional (0.5, 0.25, 0) times the 40 A edge gives (20, 10, 0); the origin (3, 3, 3) is not
  // added.
  expect_near(position(a), {20, 10, 0}, 1e-12, "atom");
}

TEST_F(Crystal_builders, a_builder_fits_a_default_cell_around_the_atoms_and_keeps_any_other) {
  atom("C", -1, 2, 10);
  atom("O", 3, 2.5, 12);
  QV::Crystal_builder& crystal = builder();
  const QV::Box& box = model->kit().box();
  // The fitted cell adds a 1.5 A margin on each side: x spans -1..3, so the origin is -2.5; z
  // spans 10..12, so the origin is 8.5.
  EXPECT_NEAR(box.origin().x(), -2.5, 1e-12);
  EXPECT_NEAR(box.origin().z(), 8.5, 1e-12);
  EXPECT_NEAR(crystal.length_a(), 7, 1e-12);  // 4 + 2 x 1.5
  EXPECT_NEAR(crystal.length_b(), 4, 1e-12);  // an extent of 3.5 becomes the 4 A minimum
  EXPECT_NEAR(crystal.length_c(), 5, 1e-12);
  EXPECT_TRUE(box.is_rectangular());

  std::unique_ptr<QV::Model> other(model->clone());
  other->kit().box().set_lattice_parameters(9, 9, 9, 90, 90, 90);
  // A builder cloned for a model whose box is not the default keeps that 9 A cell.
  std::unique_ptr<QV::Crystal_builder> kept(QV::prototype<QV::Crystal_builder>().clone(*other));
  EXPECT_NEAR(kept->length_a(), 9, 1e-12);
}

TEST_F(Crystal_builders, the_periodic_conditions_take_the_cell_or_a_copy_of_it) {
  QV::Crystal_builder& crystal = builder();
  // With PBC on, the boundary conditions use the model's box itself, so later lattice changes
  // reach them.
  crystal.set_use_PBC(true);
  EXPECT_TRUE(crystal.uses_PBC());
  EXPECT_EQ(&model->kit().boundary_conditions().box(), static_cast<QV::Box*>(&model->kit().box()));
  crystal.set_lattice_parameters(11, 12, 13, 90, 90, 90);
  EXPECT_NEAR(model->kit().boundary_conditions().box().a_length(), 11, 1e-12);
  // Turning PBC off leaves the conditions periodic but no longer tied to the model box; they keep
  // 11.
  crystal.set_use_PBC(false);
  EXPECT_FALSE(crystal.uses_PBC());
  EXPECT_TRUE(model->kit().boundary_conditions().is_periodic());
  crystal.set_lattice_parameters(21, 22, 23, 90, 90, 90);
  EXPECT_NEAR(model->kit().boundary_conditions().box().a_length(), 11, 1e-12);  // no longer follows
}

TEST_F(Crystal_builders, a_count_below_one_is_refused_and_changes_nothing) {
  three_atoms_in_a_triclinic_cell();
  QV::Crystal_builder& crystal = builder();
  crystal.set_copies(2, 1, 1);
  // A count below one on any axis is refused with an error; the copies, the counts and the current
  // editor stay as they were.
  for (const std::array<int, 3>& counts :
       {std::array<int, 3>{0, 1, 1}, {1, 0, 2}, {2, 2, -1}, {0, 0, 0}}) {
    user->reports.clear();
    crystal.set_copies(counts[0], counts[1], counts[2]);
    EXPECT_TRUE(has_report(user->reports, "error: Cell copies must be at least 1")) << counts[0] << counts[1] << counts[2];
    EXPECT_EQ(model->atom_count(), 6);
    EXPECT_EQ(crystal.copies_a(), 2);
    EXPECT_EQ(crystal.copies_c(), 1);
    EXPECT_EQ(QV::Editor::current(), as_editor());
  }
}

// Other tools may delete copies or add atoms while copies exist. The builder must then not hand
// on the atoms it made (some are freed), nor move atoms by a cell layout that no longer holds.
TEST_F(Crystal_builders, copies_changed_by_other_tools_end_the_copy_state_with_a_warning) {
  // Each case removes a copy, adds an atom, or both, then makes one builder call and gives the
  // atom count expected after it.
  enum Change { delete_copy, add_atom, delete_and_add };
  struct Case {
    Change change;
    void (*then)(QV::Crystal_builder&);
    int atoms_after;
  };
  const Case cases[] = {
      {delete_and_add, [](QV::Crystal_builder& c) { EXPECT_EQ(c.copy_atoms().atom_count(), 0); }, 6},
      {delete_copy, [](QV::Crystal_builder& c) { c.set_copies(1, 1, 1); }, 5},
      {delete_copy, [](QV::Crystal_builder& c) { c.set_copies(2, 2, 1); }, 20},
      {delete_copy, [](QV::Crystal_builder& c) { c.apply(); }, 5},
      {delete_copy, [](QV::Crystal_builder& c) { EXPECT_EQ(c.copy_atoms().atom_count(), 0); }, 5},
      {add_atom, [](QV::Crystal_builder& c) { c.set_lattice_parameters(9, 9, 9, 90, 90, 90); }, 7},
      {add_atom, [](QV::Crystal_builder& c) { c.set_copies(1, 1, 1); }, 7},
      {delete_and_add, [](QV::Crystal_builder& c) { c.set_copies(1, 1, 1); }, 6},
  };
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    model->clear();
    three_atoms_in_a_triclinic_cell();
    QV::Crystal_builder& crystal = builder();
    crystal.set_copies(2, 1, 1);
    ASSERT_EQ(model->atom_count(), 6);
    // Atom 4 is a copy in the second cell; deleting it breaks the copy layout.
    if (test.change != add_atom) model->remove_atom(model->atom(4));
    QV::Atom* added = nullptr;
    // Helium is placed far off; it must not be moved by any lattice change.
    if (test.change != delete_copy) added = &atom("He", 30, 30, 30);
    user->reports.clear();
    test.then(crystal);
    EXPECT_TRUE(has_report(user->reports, "warning: The crystal copies (2 x 1 x 1 cells) were changed"));
    EXPECT_EQ(model->atom_count(), test.atoms_after);
    if (added != nullptr) expect_near(position(*added), {30, 30, 30}, 0, "added atom");
    // Only the 2 x 2 x 1 case builds anew: its 5 surviving atoms become 20, 15 of them copies.
    // Every other case ends the copy state with no copies listed.
    EXPECT_EQ(crystal.copy_atoms().atom_count(), test.atoms_after == 20 ? 15 : 0);
    if (test.atoms_after != 20) {
      EXPECT_EQ(crystal.copies_a(), 1);
      EXPECT_EQ(QV::Editor::current(), nullptr);
    }
    // Cancels the 2 x 2 x 1 copies left by that case.
    if (QV::Editor* editor = QV::Editor::current()) editor->cancel();
  }
}

// Files without a periodic cell get the crystal cell fitted around their atoms when they are read.
TEST_F(Crystal_builders, a_model_read_without_a_cell_gets_its_cell_fitted) {
  const std::string water =
      "mol 1\natom 1 - O ** - -0.8 0 0 0 2 2 s 3 s\natom 2 - H ** - 0.4 0.96 0 0 1 1 s\n"
      "atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s\nendmol 1\n";
  const std::string file = write("Work/water.hin", water);
  model->kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90);  // not the default
  model->load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  // x spans -0.24 .. 0.96: 1.2 + 2 x 1.5 = 4.2; y and z span less and get the 4 A minimum.
  const QV::Box& box = model->kit().box();
  // The water's x extent of 1.2 plus two 1.5 A margins gives 4.2, and the origin is -0.24 - 1.5 =
  // -1.74.
  EXPECT_NEAR(box.a_length(), 4.2, 1e-9);
  EXPECT_NEAR(box.origin().x(), -1.74, 1e-9);
  EXPECT_NEAR(box.b_length(), 4.0, 1e-9);
  EXPECT_NEAR(box.origin().y(), -2.0, 1e-9);
  EXPECT_NEAR(box.c_length(), 4.0, 1e-9);
  EXPECT_TRUE(box.is_rectangular());
  // A fitted cell does not make the boundary conditions periodic.
  EXPECT_FALSE(model->kit().boundary_conditions().is_periodic());
}

// A cell set up for a model with atoms stays when a file is merged into it; a model with no
// atoms gets its cell fitted around what it reads.
TEST_F(Crystal_builders, a_file_merged_into_a_model_keeps_the_cell_set_up_for_it) {
  const std::string file = write("Work/water.hin",
                                 "mol 1\natom 1 - O ** - -0.8 0 0 0 2 2 s 3 s\natom 2 - H ** - 0.4 0.96 0 0 1 1 s\n"
                                 "atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s\nendmol 1\n");
  atom("Na", 0, 0, 0);
  atom("Cl", 2.82, 0, 0);
  model->kit().box().set_lattice_parameters(5.64, 5.64, 5.64, 90, 90, 90);
  // The cell must survive the merge: its lengths stay 5.64 and its origin is unchanged exactly.
  const double origin = model->kit().box().origin().x();
  model->load(file.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 5);
  const QV::Box& box = model->kit().box();
  for (double length : {box.a_length(), box.b_length(), box.c_length()}) EXPECT_NEAR(length, 5.64, 1e-12);
  EXPECT_EQ(box.origin().x(), origin);

  QV::Model& empty = other_model();
  empty.kit().box().set_lattice_parameters(5.64, 5.64, 5.64, 90, 90, 90);
  empty.load(file.c_str(), "auto detect");
  // A model with no atoms fits the cell around the read water, giving the same 4.2 as on an open.
  EXPECT_NEAR(empty.kit().box().a_length(), 4.2, 1e-9);  // as the cell fitted on an open
}

// With copies made, a merged file keeps the cell the copies were laid out by: each copy stays one
// cell vector from its atom, in the cell the builder and the box still give.
TEST_F(Crystal_builders, a_file_merged_into_a_model_with_copies_keeps_the_cell_of_the_copies) {
  three_atoms_in_a_triclinic_cell();
  QV::Crystal_builder& crystal = builder();
  crystal.set_copies(2, 1, 1);
  ASSERT_EQ(model->atom_count(), 6);
  const QV::Box& box = model->kit().box();
  const Point a = vector(box.a()), b = vector(box.b()), c = vector(box.c());
  const Point origin = {box.origin().x(), box.origin().y(), box.origin().z()};
  const std::string file = write("Work/water.xyz", "3\nwater\nO 9 9 9\nH 9.96 9 9\nH 8.76 9.93 9\n");
  // The read water lies outside the cell; the cell vectors and origin are compared with zero
  // tolerance.
  model->load(file.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 9);
  expect_near(vector(box.a()), a, 0, "a");
  expect_near(vector(box.b()), b, 0, "b");
  expect_near(vector(box.c()), c, 0, "c");
  expect_near({box.origin().x(), box.origin().y(), box.origin().z()}, origin, 0, "origin");
  EXPECT_NEAR(crystal.length_a(), 4.0, 1e-12);
  EXPECT_NEAR(crystal.gamma(), 105.0, 1e-9);
  for (int i = 0; i < 3; ++i) {
    const Point atom = position(model->atom(i)), copy = position(model->atom(i + 3));
    // Each copy stays exactly one a vector from its original atom.
    expect_near({copy[0] - atom[0], copy[1] - atom[1], copy[2] - atom[2]}, vector(box.a()), 1e-12, "copy");
  }
}

// A file that gives a periodic cell keeps it; without the building tools (no crystal builder
// filed) a read leaves the box alone.
TEST_F(Crystal_builders, a_read_cell_is_kept_and_no_cell_is_fitted_without_a_crystal_builder) {
  atom("O", 0, 0, 0);
  atom("H", 0.96, 0, 0);
  model->kit().box().set_lattice_parameters(12, 13, 14, 90, 90, 90);
  // Using the model box makes the conditions periodic, so the saved file carries the cell.
  model->kit().boundary_conditions().use_model_box();
  const std::string file = path("Work/periodic.qvl");
  ASSERT_TRUE(model->save(file.c_str(), "auto detect"));
  QV::Model& periodic = other_model();
  periodic.load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(periodic.atom_count(), 2);
  ASSERT_TRUE(periodic.kit().boundary_conditions().is_periodic());
  EXPECT_NEAR(periodic.kit().box().a_length(), 12, 1e-9);
  EXPECT_NEAR(periodic.kit().box().c_length(), 14, 1e-9);

  // "Vacuum" conditions make the saved file carry no periodic cell.
  model->kit().boundary_conditions().set_type("Vacuum");
  ASSERT_TRUE(model->save(file.c_str(), "auto detect"));
  // The repository is emptied and refilled with the default prototypes and a new recording user,
  // with no crystal builder among them; a read then leaves the box as the default.
  km_test::Engine_prototypes::empty_repository();
  QV::Prototype_repository::instance().add(QV::Any(new QV::Any::Adopt_holder<QV::User*>(new km_test::Recording_user)));
  QV::register_default_prototypes();
  std::unique_ptr<QV::Model> bare(QV::prototype<QV::Model>().clone());
  bare->load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(bare->atom_count(), 2);
  EXPECT_TRUE(bare->kit().box().is_default());
}

// A second editor in the user's way: it only notes what it is asked.
class Other_editor : public QV::Editor {
 public:
  // Records each request it gets in journal, so the user's choice can be checked.
  QV::Text name() const override { return "Other"; }
  void hook() override {}
  void finish() override { journal.push_back("finish"); }
  void cancel() override { journal.push_back("cancel"); }
  void keep() override { journal.push_back("keep"); }
  std::vector<std::string> journal;
};

TEST_F(Crystal_builders, copies_wait_for_another_editor_and_are_applied_when_another_takes_over) {
  three_atoms_in_a_triclinic_cell();
  QV::Crystal_builder& crystal = builder();
  Other_editor other;
  other.start();
  // The user keeps the other editor: no copies are made.
  user->choices.push_back(2);
  crystal.set_copies(2, 1, 1);
  EXPECT_EQ(other.journal, std::vector<std::string>{"keep"});
  EXPECT_EQ(model->atom_count(), 3);
  EXPECT_EQ(crystal.copies_a(), 1);
  EXPECT_EQ(QV::Editor::current(), &other);
  // The user finishes it: the copies are made and the crystal builder is current.
  user->choices.push_back(0);
  crystal.set_copies(2, 1, 1);
  EXPECT_EQ(other.journal, (std::vector<std::string>{"keep", "finish"}));
  EXPECT_EQ(model->atom_count(), 6);
  EXPECT_EQ(QV::Editor::current(), as_editor());
  // Another editor that starts has the copies applied when the user chooses to finish them.
  const double a = crystal.length_a();
  // Starting the other editor while copies exist asks the user; choice 0 applies them, so a
  // doubles and the six atoms stay with none listed as copies.
  user->choices.push_back(0);
  other.start();
  EXPECT_EQ(QV::Editor::current(), &other);
  EXPECT_EQ(model->atom_count(), 6);
  EXPECT_EQ(crystal.copy_atoms().atom_count(), 0);
  EXPECT_NEAR(crystal.length_a(), 2 * a, 1e-12);
  other.stop();
}


}  // namespace
