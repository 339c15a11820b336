#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/AMBER_energy.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Model/Torsion_setter.h"
#include "Storable/Storable.h"
#include "support/Gromacs_peptide.h"
#include "support/Residue_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Typed models written and opened again as a user would: File > Open reads into a scratch model
// and hands its contents over, so what the file says of types and charges must reach the model
// opened, not the scratch one.
namespace {

class Typed_reopen : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    QV::install_build_prototypes();
  }
  // A nine-residue chain in the extended conformation, typed under AMBER94.
  std::unique_ptr<QV::Model> chain() {
    std::unique_ptr<QV::Model> m;
    QV::Torsion_setter extended;
    km_test::build_chain(m, "ACDEFGHIK", extended);
    QV::set_force_field(m->kit(), "AMBER94");
    return m;
  }
  static std::unique_ptr<QV::Model> opened(const std::string& file) {
    std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
    m->kit().storable().open(file.c_str(), "auto detect");
    return m;
  }
  static std::string force_field_of(QV::Model& m) {
    return m.kit().replica().has_force_field() ? m.kit().replica().force_field().name.c_str() : "";
  }
  std::string reports() const {
    std::string all;
    for (const std::string& r : user.reports)
      if (r.rfind("status: ", 0) != 0) all += r + "\n";
    return all;
  }
};

struct Terms {
  int bonds, angles, torsions;
  double energy;
};

Terms terms_of(QV::Model& m) {
  QV::Force_field ff{QV::Text("AMBER94")};
  ff.reset_errors(true);
  const QV::AMBER_energy e(m, m, ff);
  return Terms{e.bond_terms().size(), e.angle_terms().size(), e.torsion_terms().size(), e.energy()};
}

TEST_F(Typed_reopen, a_typed_chain_saved_as_hyperchem_opens_typed_with_the_same_energy) {
  std::unique_ptr<QV::Model> built = chain();
  ASSERT_EQ(reports(), "");
  const Terms before = terms_of(*built);
  ASSERT_GT(before.bonds, 100);
  const std::string file = root() + "Work/chain.hin";
  ASSERT_TRUE(built->kit().storable().save(file.c_str(), "auto detect")) << reports();

  std::unique_ptr<QV::Model> back = opened(file);
  ASSERT_EQ(back->atom_count(), built->atom_count()) << reports();
  EXPECT_EQ(force_field_of(*back), "AMBER94");
  // The writer orders the atoms by residue: each model's types and charges as sorted lists.
  auto typed = [](QV::Model& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      out.push_back(std::string(a.kit().mot_type_index() == 0 ? "untyped" : a.kit().mot_type().c_str()) + " " +
                    std::to_string(a.charge()));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(typed(*back), typed(*built));
  const Terms after = terms_of(*back);
  EXPECT_EQ(after.bonds, before.bonds);
  EXPECT_EQ(after.angles, before.angles);
  EXPECT_EQ(after.torsions, before.torsions);
  EXPECT_NEAR(after.energy, before.energy, 1e-6 * std::fabs(before.energy));

  // Saved again from the model opened: the types go on as they came.
  const std::string again = root() + "Work/again.hin";
  ASSERT_TRUE(back->kit().storable().save(again.c_str(), "auto detect")) << reports();
  EXPECT_NEAR(terms_of(*opened(again)).energy, before.energy, 1e-6 * std::fabs(before.energy));
}

// Charges edited on a typed model stay what the native file holds when it is opened again; the
// force field's charges come back when the types are assigned again.
TEST_F(Typed_reopen, a_native_file_opens_with_the_charges_it_holds) {
  std::unique_ptr<QV::Model> built = chain();
  std::vector<double> assigned;
  for (int i = 0; i < built->atom_count(); ++i) {
    assigned.push_back(built->atom(i).charge());
    built->atom(i).set_charge(i % 2 == 0 ? 0.1 : assigned.back());
  }
  const std::string file = root() + "Work/chain.qvl";
  ASSERT_TRUE(built->kit().storable().save(file.c_str(), "auto detect")) << reports();

  std::unique_ptr<QV::Model> back = opened(file);
  ASSERT_EQ(back->atom_count(), built->atom_count()) << reports();
  EXPECT_EQ(force_field_of(*back), "AMBER94");
  for (int i = 0; i < back->atom_count(); ++i) {
    EXPECT_NEAR(back->atom(i).charge(), built->atom(i).charge(), 1e-4) << i;
    EXPECT_NE(back->atom(i).kit().mot_type_index(), 0) << i;
  }
  QV::set_force_field(back->kit(), "AMBER94");
  for (int i = 0; i < back->atom_count(); ++i) EXPECT_DOUBLE_EQ(back->atom(i).charge(), assigned[i]) << i;
}

// Names read from HyperChem files went to PDB as element symbols (C20.hin lost 62 of 62,
// B_DNA_6.hin 359 of 384).
TEST_F(Typed_reopen, the_shipped_hyperchem_files_keep_every_atom_name_through_pdb) {
  for (const char* name : {"C20", "B_DNA_6"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<QV::Model> hin = opened(std::string(KM_SOURCE_DIR) + "/data/Tests/" + name + ".hin");
    ASSERT_GT(hin->atom_count(), 0) << reports();
    const std::string pdb = root() + "Work/" + name + ".pdb";
    ASSERT_TRUE(hin->kit().storable().save(pdb.c_str(), "auto detect")) << reports();
    std::unique_ptr<QV::Model> back = opened(pdb);
    ASSERT_EQ(back->atom_count(), hin->atom_count());
    int named = 0;
    for (int i = 0; i < hin->atom_count(); ++i) {
      const std::string given = hin->atom(i).kit().hyperchem().name().c_str();
      if (given == "-") continue;
      ++named;
      EXPECT_EQ(back->atom(i).kit().pdb().name().c_str(), given.substr(0, 4)) << i;
      EXPECT_STREQ(back->atom(i).element().symbol(), hin->atom(i).element().symbol()) << i;
    }
    EXPECT_EQ(named, hin->atom_count());
  }
}

}  // namespace
