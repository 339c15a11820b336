#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Torsion_setter.h"
#include "support/Gromacs_peptide.h"
#include "support/Residue_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every amino acid twice, shuffled: each type follows several others.
const char* const sequence = "EFFYWARNCLRSVKDGGKQHAHWMVPIITNPMESLCQDTY";

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) + (a.z() - b.z()) * (a.z() - b.z()));
}

// The angle a-b-c in degrees.
double angle(const QV::Atom& a, const QV::Atom& b, const QV::Atom& c) {
  const double u[3] = {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
  const double v[3] = {c.x() - b.x(), c.y() - b.y(), c.z() - b.z()};
  return std::acos((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (distance(a, b) * distance(c, b))) * 180 / M_PI;
}

int index_in(const QV::Model& m, const QV::Atom& a) {
  for (int i = 0; i < m.atom_count(); ++i)
    if (&m.atom(i) == &a) return i;
  return -1;
}

int residue_index(const QV::Model& m, const QV::Atom& a) {
  for (int i = 0; i < m.residue_count(); ++i)
    if (&m.residue(i) == a.kit().residue()) return i;
  return -1;
}

// A residue file read on its own: its leading cap, residue and trailing cap are residues 0, 1, 2.
struct File {
  std::unique_ptr<QV::Model> model;
  std::vector<int> kept;  // the file's atoms that stay in the chain, in file order
  std::map<int, int> place;  // file atom -> atom of the chain
  int terminal(int joint) {
    QV::Residue& r = model->residue(1);
    return index_in(*model, (joint == 0 ? r.first_joint() : r.second_joint()).terminal());
  }
  int stub(int joint) {
    QV::Residue& r = model->residue(1);
    return index_in(*model, (joint == 0 ? r.first_joint() : r.second_joint()).stub());
  }
};

class Chain_builds : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    QV::install_build_prototypes();
  }
};

// The names of the chain panel's conformation files.
std::vector<std::string> conformations() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(km_test::amino_acid_folder()))
    if (entry.path().extension() == ".conf") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A chain built a residue at a time as the panels build it, in each conformation, against its
// residue files read on their own: every atom, bond and residue of the files but the caps the
// joins replace, in the files' order with each join's bond after the file it brings; every bond
// length and angle inside a file as the file has it; and each join's bond on the line from the
// terminal atom to the stub atom it replaces, at the longer of the two stub distances.
TEST_F(Chain_builds, a_chain_holds_its_files_in_order_with_their_geometry_and_joins_where_the_caps_stood) {
  const int n = static_cast<int>(std::strlen(sequence));
  const std::vector<std::string> names = conformations();
  ASSERT_GE(names.size(), 4u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    QV::Torsion_setter setter;
    km_test::read_conformation(name, setter);
    std::unique_ptr<QV::Model> model;
    km_test::build_chain(model, sequence, setter);

    // The files read on their own, and where their kept atoms stand in the chain.
    std::vector<File> files(static_cast<std::size_t>(n));
    int next = 0;
    for (int k = 0; k < n; ++k) {
      File& f = files[static_cast<std::size_t>(k)];
      f.model.reset(QV::prototype<QV::Model>().clone());
      f.model->load(km_test::amino_acid_file(sequence[k]).c_str(), "auto detect");
      ASSERT_EQ(f.model->residue_count(), 3);
      for (int i = 0; i < f.model->atom_count(); ++i) {
        const int r = residue_index(*f.model, f.model->atom(i));
        if ((r == 0 && k > 0) || (r == 2 && k < n - 1)) continue;
        f.kept.push_back(i);
        f.place[i] = next++;
      }
    }
    ASSERT_EQ(model->atom_count(), next);
    ASSERT_EQ(model->molecule_count(), 1);
    ASSERT_EQ(model->residue_count(), n + 2);
    EXPECT_EQ(model->molecule(0).residue_count(), n + 2);
    for (int k = 0; k < n; ++k) {
      File& f = files[static_cast<std::size_t>(k)];
      EXPECT_EQ(std::string(model->residue(k + 1).name().c_str()), f.model->residue(1).name().c_str()) << k;
      EXPECT_EQ(&model->molecule(0).residue(k + 1), &model->residue(k + 1)) << k;
      for (int i : f.kept) {
        const QV::Atom& a = model->atom(f.place[i]);
        const QV::Atom& b = f.model->atom(i);
        EXPECT_STREQ(a.element().symbol(), b.element().symbol()) << k << " " << i;
        EXPECT_EQ(a.kit().fine_type_id(), b.kit().fine_type_id()) << k << " " << i;
        const int r = residue_index(*f.model, b);
        EXPECT_EQ(residue_index(*model, a), r == 1 ? k + 1 : r == 0 ? 0 : n + 1) << k << " " << i;
      }
    }

    // Bonds: each file's own, then the bond of its join to the residue before.
    int b = 0;
    for (int k = 0; k < n; ++k) {
      File& f = files[static_cast<std::size_t>(k)];
      for (int i = 0; i < f.model->bond_count(); ++i) {
        const QV::Bond& fb = f.model->bond(i);
        const int p = index_in(*f.model, fb.atom(0)), q = index_in(*f.model, fb.atom(1));
        if (!f.place.count(p) || !f.place.count(q)) continue;
        ASSERT_LT(b, model->bond_count());
        const QV::Bond& mb = model->bond(b++);
        QV::Order o1, o2;
        EXPECT_EQ(index_in(*model, mb.atom(0)), f.place[p]) << k << " bond " << i;
        EXPECT_EQ(index_in(*model, mb.atom(1)), f.place[q]) << k << " bond " << i;
        EXPECT_EQ(mb.order(o1), fb.order(o2)) << k << " bond " << i;
        EXPECT_NEAR(distance(mb.atom(0), mb.atom(1)), distance(fb.atom(0), fb.atom(1)), 1e-6) << k << " bond " << i;
      }
      if (k == 0) continue;
      File& before = files[static_cast<std::size_t>(k - 1)];
      ASSERT_LT(b, model->bond_count());
      const QV::Bond& join = model->bond(b++);
      const int ta = before.terminal(1), tb = f.terminal(0);
      EXPECT_EQ(index_in(*model, join.atom(0)), before.place[ta]) << k;
      EXPECT_EQ(index_in(*model, join.atom(1)), f.place[tb]) << k;
      QV::Order single;
      EXPECT_EQ(join.order(single).name(), std::string("Single")) << k;
      const double length = std::max(distance(before.model->atom(before.stub(1)), before.model->atom(ta)),
                                     distance(f.model->atom(f.stub(0)), f.model->atom(tb)));
      EXPECT_NEAR(distance(join.atom(0), join.atom(1)), length, 1e-6) << k;
      // The new atom stands where each side's stub stood: the angles at both ends are the files'.
      const QV::Atom& chain_ta = model->atom(before.place[ta]);
      const QV::Atom& chain_tb = model->atom(f.place[tb]);
      struct Side {
        File& file;
        int terminal, stub;
        const QV::Atom &here, &there;
      };
      for (const Side& side : {Side{before, ta, before.stub(1), chain_ta, chain_tb}, Side{f, tb, f.stub(0), chain_tb, chain_ta}}) {
        const QV::Atom& t = side.file.model->atom(side.terminal);
        const QV::Atom& stub = side.file.model->atom(side.stub);
        for (int x = 0; x < t.bound_count(); ++x) {
          const int xi = index_in(*side.file.model, t.bound(x));
          if (xi == side.stub || !side.file.place.count(xi)) continue;
          EXPECT_NEAR(angle(model->atom(side.file.place[xi]), side.here, side.there), angle(t.bound(x), t, stub), 1e-4) << k;
        }
      }
    }
    EXPECT_EQ(b, model->bond_count());

    // Every bond angle inside a file is the file's: the joins and torsions turn whole sides.
    for (int k = 0; k < n; ++k) {
      File& f = files[static_cast<std::size_t>(k)];
      for (int i : f.kept) {
        const QV::Atom& centre = f.model->atom(i);
        for (int x = 0; x < centre.bound_count(); ++x)
          for (int y = x + 1; y < centre.bound_count(); ++y) {
            const int p = index_in(*f.model, centre.bound(x)), q = index_in(*f.model, centre.bound(y));
            if (!f.place.count(p) || !f.place.count(q)) continue;
            EXPECT_NEAR(angle(model->atom(f.place[p]), model->atom(f.place[i]), model->atom(f.place[q])),
                        angle(centre.bound(x), centre, centre.bound(y)), 1e-4)
                << k << " " << p << "-" << i << "-" << q;
          }
      }
    }
  }
}

}  // namespace
