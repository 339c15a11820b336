#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Residue.h"
#include "Measures/Dihedral_angle.h"
#include "Model/Model.h"
#include "Model/Torsion_setter.h"
#include "Storable/Chemistry_link.h"
#include "Model_fixture.h"
#include "support/Listed_atoms.h"
#include "support/Recording_user.h"

#include "support/Test_chemistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using QV::Atom;
using QV::Text;

const double degree = M_PI / 180;

// A fine-type registry of a few types, with "Name" texts for them.
struct Few_fine_types : km_test::Test_chemistry {
  Few_fine_types() {
    const char* types[][2] = {{"CX", "carbon"}, {"NX", "nitrogen"}, {"HX", "hydrogen"}, {"OX", "oxygen"}};
    for (const auto& t : types) {
      add_fine_type(t[0]);
      map_fine_type(t[0], t[1], 0, "Name");
    }
  }
};

class Torsion_setters : public km_test::Model_fixture {
 protected:
  ~Torsion_setters() override { QV::Chemistry_link::install(nullptr); }
  // A zig-zag chain of five named atoms A-B-C-D-E in one molecule.
  void chain() {
    const double xy[5][2] = {{0, 1}, {0, 0}, {1.5, 0}, {1.5, 1}, {3, 1}};
    const char* names[5] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
      atoms.push_back(&atom("C", xy[i][0], xy[i][1], 0.1 * i));
      atoms.back()->set_name(names[i]);
      if (i > 0) bond(*atoms[i - 1], *atoms[i]);
    }
    molecule(atoms);
  }
  double dihedral(int a, int b, int c, int d) {
    return QV::Dihedral_angle(atoms[a]->position(), atoms[b]->position(), atoms[c]->position(), atoms[d]->position())
        .value();
  }
  std::vector<std::vector<double>> positions() {
    std::vector<std::vector<double>> out;
    for (Atom* a : atoms) out.push_back({a->x(), a->y(), a->z()});
    return out;
  }
  std::vector<Atom*> atoms;
  QV::Torsion_setter setter;
  Few_fine_types link;
};

TEST_F(Torsion_setters, a_named_torsion_turns_only_the_far_side_and_measures_back) {
  chain();
  QV::define_torsion("chi", "A", "B", "C", "D");
  const auto before = positions();
  for (double want : {60.0, -120.0, 180.0, 0.0}) {
    setter.apply_torsion(*model, *model, "chi", want * degree);
    EXPECT_NEAR(std::remainder(dihedral(0, 1, 2, 3) - want * degree, 2 * M_PI), 0, 1e-9) << want;
    const auto after = positions();
    // C lies on the axis: it is turned too, and stays up to rounding.
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[i][k], before[i][k], 1e-12) << "atom " << i << " stays";
    // The far side moves rigidly: the D-E distance is kept.
    EXPECT_NEAR(std::hypot(after[3][0] - after[4][0], after[3][1] - after[4][1], after[3][2] - after[4][2]),
                std::hypot(1.5, 0, 0.1), 1e-9);
  }
  EXPECT_TRUE(user->reports.empty());
}

TEST_F(Torsion_setters, missing_atoms_are_reported_by_their_first_descriptor_and_nothing_moves) {
  chain();
  QV::define_torsion("bad", "A", "B", "Q", "Z");
  const auto before = positions();
  setter.apply_torsion(*model, *model, "bad", 1.0);
  setter.apply_torsion(*model, *model, "never defined", 1.0);
  km_test::Listed_atoms empty;
  setter.apply_torsion(*model, empty, "bad", 1.0);
  const std::vector<std::string> expected = {"error: Atom 'Q' was not found.", "error: Atom '' was not found.",
                                             "error: Atom 'A' was not found."};
  EXPECT_EQ(user->reports, expected);
  EXPECT_EQ(positions(), before);
}

// Names are often empty (built chains) or file ids (opened files): a refused ring bond names its
// atoms by element and place in the model, also when they were found in a residue.
TEST_F(Torsion_setters, a_ring_bond_is_refused_naming_its_atoms_by_element_and_place_and_nothing_moves) {
  atom("O", 5, 5, 5);  // the chain starts at the model's second atom
  chain();
  atoms[2]->set_element(QV::Element("N"));
  bond(*atoms[3], *atoms[0]);  // A-B-C-D-A is a ring
  residue({atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]}).set_ID("7");
  QV::define_torsion("ring", "A", "B", "C", "D");
  setter.add_torsion_type("ring", 1.0, "7");
  const auto before = positions();
  setter.apply(*model);
  EXPECT_EQ(user->reports, std::vector<std::string>{"error: Can not rotate around the cyclic bond 'C 3'-'N 4'."});
  EXPECT_EQ(positions(), before);
}

TEST_F(Torsion_setters, apply_uses_the_residue_of_the_key_or_the_whole_model) {
  chain();
  QV::Residue& r = residue({atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]});
  r.set_ID("7");
  QV::define_torsion("chi", "A", "B", "C", "D");
  QV::define_torsion("psi", "B", "C", "D", "E");
  setter.add_torsion_type("chi", 50 * degree, "7");
  setter.add_torsion_type("psi", -70 * degree, "");
  setter.add_torsion_type("chi", 10 * degree, "8");
  EXPECT_EQ(setter.apply(*model), 3);
  EXPECT_NEAR(dihedral(0, 1, 2, 3), 50 * degree, 1e-9);
  EXPECT_NEAR(dihedral(1, 2, 3, 4), -70 * degree, 1e-9);
  const std::vector<std::string> expected = {"error: Model does not have residue with local_ID '8'.",
                                             "error: Atom 'A' was not found."};
  EXPECT_EQ(user->reports, expected);
}

TEST_F(Torsion_setters, the_cursor_walks_the_records_of_one_key_in_order) {
  setter.add_torsion_type("a", 1, "beta");
  setter.add_torsion_type("b", 2, "alpha");
  setter.add_torsion_type("c", 3, "");
  setter.add_torsion_type("d", 4, "beta");
  EXPECT_EQ(setter.type_count(), 3);  // "", "alpha", "beta"
  std::vector<std::string> walked;
  Text name;
  double value;
  for (int n = 0; n < setter.type_count(); ++n)
    for (setter.seek_type(n); setter.has_type(); setter.next_type()) {
      setter.current_type(name, value);
      walked.push_back(std::to_string(n) + name.c_str() + std::to_string(static_cast<int>(value)));
    }
  // The empty key is stored as "-", so its slot in the key set finds no record.
  EXPECT_EQ(walked, (std::vector<std::string>{"1b2", "2a1", "2d4"}));
}

TEST_F(Torsion_setters, fine_types_come_first_and_a_duplicate_stops_the_record) {
  QV::Chemistry_link::install(&link);
  chain();
  const int types[5] = {3, 1, 2, 4, 3};  // HX CX NX OX HX
  for (int i = 0; i < 5; ++i) atoms[i]->kit().set_fine_type_id(types[i]);
  // By fine type, then by the types' names: both find A-B-C-D.
  QV::define_torsion("by type", "HX", "CX", "NX", "OX");
  QV::define_torsion("by name", "hydrogen", "carbon", "nitrogen", "oxygen");
  setter.apply_torsion(*model, *model, "by type", 40 * degree);
  EXPECT_NEAR(dihedral(0, 1, 2, 3), 40 * degree, 1e-9);
  setter.apply_torsion(*model, *model, "by name", -40 * degree);
  EXPECT_NEAR(dihedral(0, 1, 2, 3), -40 * degree, 1e-9);
  EXPECT_TRUE(user->reports.empty());
  // A second CX atom stops the record; the later atom is named first.
  atoms[3]->kit().set_fine_type_id(1);
  const auto before = positions();
  QV::define_torsion("twice", "HX", "CX", "NX", "HX");
  setter.apply_torsion(*model, *model, "twice", 1.0);
  EXPECT_EQ(user->reports,
            std::vector<std::string>{"error: Atoms C D and C B have the same Fine type 'CX'."});
  EXPECT_EQ(positions(), before);
}

TEST_F(Torsion_setters, a_joint_record_turns_the_next_residue_about_its_joint) {
  build_sample();  // ALA atoms 0-3, GLY atoms 4-7, water 8-10
  for (int i = 0; i < model->atom_count(); ++i) atoms.push_back(&model->atom(i));
  setter.add_torsion_type("Joint", 1.0, "c");
  const auto before = positions();
  setter.apply_to_residue(*model, *model, 0, 0);
  EXPECT_EQ(positions(), before) << "the first residue has no joint before it";
  setter.apply_to_residue(*model, *model, 1, 0);
  // ALA's last joint gives its directional atom 1; GLY's first joint gives 4, 5, 6.
  EXPECT_NEAR(dihedral(1, 4, 5, 6), 1.0, 1e-9);
  const auto after = positions();
  for (int i : {0, 1, 2, 3, 4, 8, 9, 10}) EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_TRUE(user->reports.empty());
}

}  // namespace
