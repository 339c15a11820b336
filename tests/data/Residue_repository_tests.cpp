#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/AMBER_energy.h"
#include "Factory/Prototype_repository.h"
#include "Measures/Dihedral_angle.h"
#include "Model/Default_builder.h"
#include "Model/Joint.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Sequence_editor.h"
#include "Model/Torsion_setter.h"
#include "Storable/Aminoacid_name.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"
#include "support/Gromacs_peptide.h"
#include "support/Installed.h"
#include "support/Residue_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const sequence = "ARNDCEQGHILKMFPSTWYV";

std::string residue_file(char letter) { return km_test::amino_acid_file(letter); }

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) + (a.z() - b.z()) * (a.z() - b.z()));
}

double angle(const QV::Atom& a, const QV::Atom& b, const QV::Atom& c) {
  const double u[3] = {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
  const double v[3] = {c.x() - b.x(), c.y() - b.y(), c.z() - b.z()};
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return std::acos(dot / (distance(a, b) * distance(c, b))) * 180 / M_PI;
}

double dihedral(const QV::Atom& a, const QV::Atom& b, const QV::Atom& c, const QV::Atom& d) {
  return QV::Dihedral_angle(a.position(), b.position(), c.position(), d.position()).value() * 180 / M_PI;
}

// The difference of two angles in degrees, folded into [-180, 180).
double turn(double a, double b) { return std::remainder(a - b, 360.0); }

// The shipped fine types and force fields, and the building library's sequence editor.
class Residue_repository : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    QV::install_build_prototypes();
    model.reset(QV::prototype<QV::Model>().clone());
  }
  void TearDown() override {
    model.reset();
    Peptide_fixture::TearDown();
  }

  QV::Sequence_editor& editor() { return model->kit().sequence_editor(); }
  QV::Molecule& chain() { return static_cast<QV::Molecule&>(const_cast<QV::Molecular_group&>(editor().chains()).molecule(0)); }

  // The residues of the sequence, one by one, each after the last residue before the cap.
  void build_chain(const char* letters) {
    editor().start_chain(residue_file(letters[0]).c_str());
    for (const char* p = letters + 1; *p != '\0'; ++p) {
      const int last = chain().residue_count() - 1;
      ASSERT_EQ(editor().insert_residue(0, last, residue_file(*p).c_str()), 1) << *p;
    }
  }

  // The atom of the residue whose fine type names it ("ALA_CA" is CA).
  QV::Atom& atom(QV::Residue& residue, const char* name) {
    QV::Chemistry_link& link = QV::Chemistry_link::installed();
    for (int i = 0; i < residue.atom_count(); ++i) {
      QV::Atom& a = residue.atom(i);
      const std::string fine = link.fine_type_name(a.kit().fine_type_id()).c_str();
      if (fine.substr(fine.find('_') + 1) == name) return a;
    }
    ADD_FAILURE() << "no atom " << name << " in residue " << residue.alias().c_str();
    return residue.atom(0);
  }

  static std::string fine(const QV::Atom& a) {
    return QV::Chemistry_link::installed().fine_type_name(a.kit().fine_type_id()).c_str();
  }

  // What the user was told, the status lines left out.
  std::string reports() const {
    std::string all;
    for (const std::string& r : user.reports)
      if (r.rfind("status: ", 0) != 0) all += r + "\n";
    return all;
  }

  std::unique_ptr<QV::Model> model;
};

TEST_F(Residue_repository, every_amino_acid_file_loads_with_its_codes_caps_and_joints_and_adds_one_residue) {
  for (const char* p = sequence; *p != '\0'; ++p) {
    const std::string one(1, *p);
    std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
    m->load(residue_file(*p).c_str(), "auto detect");
    EXPECT_EQ(reports(), "") << one;
    EXPECT_STREQ(m->kit().alias.c_str(), QV::Aminoacid_name::three_letter(one.c_str()).c_str());
    EXPECT_STREQ(m->kit().short_alias.c_str(), one.c_str());
    ASSERT_EQ(m->residue_count(), 3) << one;
    EXPECT_EQ(m->residue(0).joint_count(), 1);
    EXPECT_EQ(m->residue(1).joint_count(), 2);
    EXPECT_EQ(m->residue(2).joint_count(), 1);
    EXPECT_STREQ(m->residue(1).alias().c_str(), QV::Aminoacid_name::three_letter(one.c_str()).c_str());
    EXPECT_EQ(m->molecule_count(), 1);
    for (int i = 0; i < m->atom_count(); ++i) EXPECT_NE(m->atom(i).kit().fine_type_id(), 0) << one << " atom " << i;

    model.reset(QV::prototype<QV::Model>().clone());
    editor().start_chain(residue_file('G').c_str());
    EXPECT_EQ(editor().insert_residue(0, 2, residue_file(*p).c_str()), 1) << one;
    EXPECT_EQ(chain().residue_count(), 4) << one;
    EXPECT_EQ(model->molecule_count(), 1) << one;
    EXPECT_EQ(reports(), "") << one;
  }
}

TEST_F(Residue_repository, a_chain_of_the_twenty_types_under_AMBER94_without_a_missing_parameter_and_a_finite_energy) {
  build_chain(sequence);
  ASSERT_EQ(reports(), "");
  ASSERT_EQ(model->molecule_count(), 1);
  QV::Molecule& c = chain();
  ASSERT_EQ(c.residue_count(), 22);
  for (int r = 1; r <= 20; ++r)
    EXPECT_STREQ(c.residue(r).alias().c_str(), QV::Aminoacid_name::three_letter(std::string(1, sequence[r - 1]).c_str()).c_str());

  QV::set_force_field(model->kit(), "AMBER94");
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_TRUE(model->atom(i).kit().has_mot_type()) << i;
  QV::Force_field ff{QV::Text("AMBER94")};
  ff.reset_errors(true);
  const QV::AMBER_energy energy(*model, *model, ff);
  EXPECT_EQ(ff.missing_count, 0);
  EXPECT_EQ(reports(), "");
  EXPECT_TRUE(std::isfinite(energy.energy())) << energy.energy();
  // Arg and Lys carry +1, Asp and Glu -1.
  double charge = 0;
  for (int i = 0; i < model->atom_count(); ++i) charge += model->atom(i).charge();
  EXPECT_NEAR(charge, 0, 1e-3);
  // Every join is a bond of a peptide's length; no two atoms of the chain overlap.
  for (int r = 0; r + 1 < c.residue_count(); ++r) {
    QV::Joint& j = c.residue(r).second_joint();
    EXPECT_TRUE(j.terminal().is_bound_to(j.stub())) << r;
    EXPECT_NEAR(distance(j.terminal(), j.stub()), 1.329, 0.01) << r;
  }
  for (int i = 0; i < model->atom_count(); ++i)
    for (int k = i + 1; k < model->atom_count(); ++k)
      if (!model->atom(i).is_bound_to(model->atom(k))) {
        EXPECT_GT(distance(model->atom(i), model->atom(k)), 1.2) << fine(model->atom(i)) << " " << fine(model->atom(k));
      }
}

// The conformation's torsions, read as the chain panel reads them.
using km_test::read_conformation;

struct Conformation {
  const char* file;
  double phi, psi;
};

TEST_F(Residue_repository, the_conformations_set_phi_psi_and_omega_that_measure_back) {
  for (const Conformation& conformation : {Conformation{"alpha-helix.conf", -63.8, -41.1}, Conformation{"beta-strand.conf", -120, 130},
                                           Conformation{"PPII.conf", -75, 145}}) {
    model.reset(QV::prototype<QV::Model>().clone());
    build_chain(sequence);
    QV::Torsion_setter setter;
    read_conformation(conformation.file, setter);
    ASSERT_EQ(reports(), "") << conformation.file;
    ASSERT_EQ(setter.type_count(), 1);
    QV::Molecule& c = chain();
    for (int r = 1; r <= 20; ++r) setter.apply_to_residue(*model, c, r, 0);
    // Proline's phi lies in its ring: it is refused and keeps the value the residue was built with.
    // The atoms carry no names: the refusal gives the element and place in the model of N and CA.
    QV::Residue& proline = c.residue(static_cast<int>(std::strchr(sequence, 'P') - sequence) + 1);
    auto place = [&](const QV::Atom& a) {
      for (int i = 0; i < model->atom_count(); ++i)
        if (&model->atom(i) == &a) return std::to_string(i + 1);
      return std::string("?");
    };
    EXPECT_EQ(reports(), "error: Can not rotate around the cyclic bond 'N " + place(atom(proline, "N")) + "'-'C " +
                             place(atom(proline, "CA")) + "'.\n")
        << conformation.file;
    user.reports.clear();
    for (int r = 1; r <= 20; ++r) {
      QV::Residue& before = c.residue(r - 1);
      QV::Residue& here = c.residue(r);
      QV::Residue& after = c.residue(r + 1);
      const double phi = dihedral(atom(before, "C"), atom(here, "N"), atom(here, "CA"), atom(here, "C"));
      const double psi = dihedral(atom(here, "N"), atom(here, "CA"), atom(here, "C"), atom(after, "N"));
      const double omega =
          dihedral(atom(before, r == 1 ? "CH3" : "CA"), atom(before, "C"), atom(here, "N"), atom(here, "CA"));
      const double wanted_phi = sequence[r - 1] == 'P' ? -65 : conformation.phi;
      EXPECT_NEAR(turn(phi, wanted_phi), 0, 1) << conformation.file << " " << sequence[r - 1];
      EXPECT_NEAR(turn(psi, conformation.psi), 0, 1) << conformation.file << " " << sequence[r - 1];
      EXPECT_NEAR(turn(omega, 180), 0, 1) << conformation.file << " " << sequence[r - 1];
    }
  }
}

// A residue inserted inside a real chain joins it on both sides as a trans peptide with the
// files' own phi and psi, and the rest of the chain stays clear of it: inside the chain, after
// the leading cap and before the trailing one.
TEST_F(Residue_repository, a_residue_inserted_inside_a_chain_joins_both_neighbours_without_a_clash) {
  struct Case {
    const char* chain;
    int after;  // the residue the new one follows; 0 is the leading cap
    char inserted;
  };
  const Case cases[] = {{"ACDE", 2, 'W'}, {"ACDE", 0, 'W'}, {"GSLF", 3, 'P'}, {"KLMN", 1, 'R'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chain) + " + " + c.inserted + " after " + std::to_string(c.after));
    model.reset(QV::prototype<QV::Model>().clone());
    build_chain(c.chain);
    ASSERT_EQ(editor().insert_residue(0, c.after, residue_file(c.inserted).c_str()), 1);
    ASSERT_EQ(reports(), "");
    std::string order = c.chain;
    order.insert(static_cast<std::size_t>(c.after), 1, c.inserted);
    QV::Molecule& m = chain();
    ASSERT_EQ(m.residue_count(), static_cast<int>(order.size()) + 2);
    for (int r = 1; r <= static_cast<int>(order.size()); ++r) {
      QV::Residue& before = m.residue(r - 1);
      QV::Residue& here = m.residue(r);
      QV::Residue& after = m.residue(r + 1);
      ASSERT_STREQ(QV::Aminoacid_name::one_letter(here.alias()).c_str(), std::string(1, order[r - 1]).c_str());
      const double phi = dihedral(atom(before, "C"), atom(here, "N"), atom(here, "CA"), atom(here, "C"));
      const double psi = dihedral(atom(here, "N"), atom(here, "CA"), atom(here, "C"), atom(after, "N"));
      const double omega = dihedral(atom(before, r == 1 ? "CH3" : "CA"), atom(before, "C"), atom(here, "N"), atom(here, "CA"));
      const double next_omega = dihedral(atom(here, "CA"), atom(here, "C"), atom(after, "N"),
                                         atom(after, r == static_cast<int>(order.size()) ? "CH3" : "CA"));
      EXPECT_NEAR(turn(phi, order[r - 1] == 'P' ? -65 : -120), 0, 1) << order[r - 1];
      EXPECT_NEAR(turn(psi, 130), 0, 1) << order[r - 1];
      EXPECT_NEAR(turn(omega, 180), 0, 1) << order[r - 1];
      EXPECT_NEAR(turn(next_omega, 180), 0, 1) << order[r - 1];
    }
    // Atoms not bonded to each other, nor through a common neighbour, are no closer than 2 A.
    for (int i = 0; i < model->atom_count(); ++i)
      for (int k = i + 1; k < model->atom_count(); ++k) {
        QV::Atom& a = model->atom(i);
        QV::Atom& b = model->atom(k);
        if (a.element().number() == 1 || b.element().number() == 1 || a.is_bound_to(b)) continue;
        bool common = false;
        for (int n = 0; n < a.bound_count() && !common; ++n) common = a.bound(n).is_bound_to(b);
        if (!common) { EXPECT_GT(distance(a, b), 2.0) << fine(a) << " " << fine(b); }
      }
  }
}

// Peptide joins of a real structure (the Debian biopython test corpus): the mean C-N length
// and the CA-C-N, O-C-N and C-N-CA angles over every pair of consecutive residues.
struct Join_geometry {
  double cn = 0, ca_c_n = 0, o_c_n = 0, c_n_ca = 0;
  int count = 0;
};

struct Place {
  double x, y, z;
};

double dist(const Place& a, const Place& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
double ang(const Place& a, const Place& b, const Place& c) {
  const double dot = (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) + (a.z - b.z) * (c.z - b.z);
  return std::acos(dot / (dist(a, b) * dist(c, b))) * 180 / M_PI;
}

Join_geometry corpus_joins(const char* path) {
  Join_geometry g;
  FILE* in = popen((std::string("gzip -dc '") + path + "'").c_str(), "r");
  if (in == nullptr) return g;
  std::map<std::string, std::map<std::string, Place>> residues;  // "chain number" → atoms
  std::vector<std::string> order;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
    const std::string line = buffer;
    if (line.rfind("ATOM  ", 0) != 0 || line.size() < 54) continue;
    if (line[16] != ' ' && line[16] != 'A') continue;  // first alternative only
    std::string name = line.substr(12, 4);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string key = line.substr(21, 1) + line.substr(22, 5);
    if (residues.find(key) == residues.end()) order.push_back(key);
    residues[key][name] = Place{std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))};
  }
  pclose(in);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    auto& a = residues[order[i]];
    auto& b = residues[order[i + 1]];
    if (!a.count("CA") || !a.count("C") || !a.count("O") || !b.count("N") || !b.count("CA")) continue;
    const double cn = dist(a["C"], b["N"]);
    if (cn > 1.5) continue;  // a chain break
    g.cn += cn;
    g.ca_c_n += ang(a["CA"], a["C"], b["N"]);
    g.o_c_n += ang(a["O"], a["C"], b["N"]);
    g.c_n_ca += ang(a["C"], b["N"], b["CA"]);
    ++g.count;
  }
  if (g.count > 0) {
    g.cn /= g.count;
    g.ca_c_n /= g.count;
    g.o_c_n /= g.count;
    g.c_n_ca /= g.count;
  }
  return g;
}

TEST_F(Residue_repository, the_joins_of_a_built_chain_have_the_peptide_geometry_of_a_real_structure) {
  const Join_geometry real = corpus_joins("/usr/share/doc/python-biopython-doc/Tests/PDB/1A8O.pdb.gz");
  if (real.count == 0) KM_SKIP_MISSING("the biopython test corpus (python-biopython-doc) is missing");
  ASSERT_GT(real.count, 50);
  build_chain(sequence);
  QV::Molecule& c = chain();
  for (int r = 0; r + 1 < c.residue_count(); ++r) {
    QV::Residue& a = c.residue(r);
    QV::Residue& b = c.residue(r + 1);
    QV::Atom& ca = atom(a, r == 0 ? "CH3" : "CA");
    QV::Atom& cb = atom(b, r + 1 == c.residue_count() - 1 ? "CH3" : "CA");
    const std::string where = std::to_string(r);
    EXPECT_NEAR(distance(atom(a, "C"), atom(b, "N")), real.cn, 0.05) << where;
    EXPECT_NEAR(angle(ca, atom(a, "C"), atom(b, "N")), real.ca_c_n, 5) << where;
    EXPECT_NEAR(angle(atom(a, "O"), atom(a, "C"), atom(b, "N")), real.o_c_n, 5) << where;
    EXPECT_NEAR(angle(atom(a, "C"), atom(b, "N"), cb), real.c_n_ca, 5) << where;
  }
}

}  // namespace

namespace {

std::string dna_file(const char* name) { return std::string(KM_SOURCE_DIR) + "/data/Repository/- B-DNA/" + name + ".qvl"; }

TEST_F(Residue_repository, a_strand_of_the_four_nucleotides_types_under_AMBER94_and_takes_its_joint_torsion) {
  const char* const bases[] = {"Adenine", "Cytosine", "Guanine", "Thymine"};
  const char* const codes[] = {"DA", "DC", "DG", "DT"};
  // The link from each file's nucleotide to its 3' end: the angles at O3' and P and the torsion
  // epsilon (C4'-C3'-O3'-P) that a strand's links must keep.
  double link[4][3] = {};
  for (int b = 0; b < 4; ++b) {
    std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
    m->load(dna_file(bases[b]).c_str(), "auto detect");
    EXPECT_EQ(reports(), "") << bases[b];
    EXPECT_STREQ(m->kit().alias.c_str(), codes[b]);
    EXPECT_EQ(m->kit().short_alias.c_str(), std::string(1, codes[b][1]));
    ASSERT_EQ(m->residue_count(), 3);
    EXPECT_EQ(m->residue(1).joint_count(), 2);
    QV::Residue& x = m->residue(1);
    QV::Residue& end = m->residue(2);
    link[b][0] = angle(atom(x, "C3p"), atom(x, "O3p"), atom(end, "P"));
    link[b][1] = angle(atom(x, "O3p"), atom(end, "P"), atom(end, "O5p"));
    link[b][2] = dihedral(atom(x, "C4p"), atom(x, "C3p"), atom(x, "O3p"), atom(end, "P"));
  }
  // 5'-ACGTA-3', each nucleotide after the last one: one nucleotide per file, the first a 5'
  // end (hydroxyl, no phosphate), the last a 3' end (hydroxyl), each typed as its block.
  editor().start_chain(dna_file("Adenine").c_str());
  for (int b : {1, 2, 3, 0}) ASSERT_EQ(editor().insert_residue(0, chain().residue_count() - 1, dna_file(bases[b]).c_str()), 1);
  ASSERT_EQ(reports(), "");
  ASSERT_EQ(model->molecule_count(), 1);
  QV::Molecule& c = chain();
  ASSERT_EQ(c.residue_count(), 5);
  const char* const blocks[] = {"DA5", "DC", "DG", "DT", "DA3"};
  double charge = 0;
  for (int r = 0; r < 5; ++r) {
    QV::Residue& here = c.residue(r);
    EXPECT_STREQ(here.name().c_str(), blocks[r]);
    int phosphates = 0, h5t = 0, h3t = 0;
    for (int i = 0; i < here.atom_count(); ++i) {
      const std::string type = fine(here.atom(i));
      EXPECT_EQ(type.substr(0, type.find('_')), blocks[r]) << r;
      phosphates += type.substr(type.find('_') + 1) == "P";
      h5t += type.substr(type.find('_') + 1) == "H5T";
      h3t += type.substr(type.find('_') + 1) == "H3T";
      charge += here.atom(i).charge();
    }
    EXPECT_EQ(phosphates, r == 0 ? 0 : 1) << r;
    EXPECT_EQ(h5t, r == 0 ? 1 : 0) << r;
    EXPECT_EQ(h3t, r == 4 ? 1 : 0) << r;
  }
  // amber94's charges: a 5' end -0.3079, a 3' end -0.6921, one inside -1: one per phosphate.
  EXPECT_NEAR(charge, -4, 1e-3);

  QV::Torsion_setter setter;
  std::unique_ptr<QV::Model> scratch(QV::prototype<QV::Model>().clone());
  QV::Quelvane_file file(*scratch);
  file.set_builder(new QV::Default_builder);
  file.read((std::string(KM_SOURCE_DIR) + "/data/Repository/- B-DNA/- default -.conf").c_str());
  ASSERT_EQ(file.torsions().size(), 1u);
  const double zeta = file.torsions()[0].angle * 180 / M_PI;
  for (const QV::Quelvane_file::Torsion& t : file.torsions()) setter.add_torsion_type(t.type, t.angle, t.residue);
  for (int r = 1; r < c.residue_count(); ++r) setter.apply_to_residue(*model, c, r, 0);
  EXPECT_EQ(reports(), "");
  for (int r = 1; r < c.residue_count(); ++r) {
    QV::Residue& before = c.residue(r - 1);
    QV::Residue& here = c.residue(r);
    EXPECT_NEAR(turn(dihedral(atom(before, "C3p"), atom(before, "O3p"), atom(here, "P"), atom(here, "O5p")), zeta), 0, 1) << r;
    EXPECT_NEAR(distance(atom(before, "O3p"), atom(here, "P")), 1.6, 0.05) << r;
    EXPECT_TRUE(atom(before, "O3p").is_bound_to(atom(here, "P"))) << r;
    // The strand is A C G T A: the link after nucleotide r - 1 is that of its base's file.
    const int base[] = {0, 1, 2, 3, 0};
    const double* want = link[base[r - 1]];
    EXPECT_NEAR(angle(atom(before, "C3p"), atom(before, "O3p"), atom(here, "P")), want[0], 1) << r;
    EXPECT_NEAR(angle(atom(before, "O3p"), atom(here, "P"), atom(here, "O5p")), want[1], 1) << r;
    EXPECT_NEAR(turn(dihedral(atom(before, "C4p"), atom(before, "C3p"), atom(before, "O3p"), atom(here, "P")), want[2]), 0, 1) << r;
  }
  for (int i = 0; i < model->atom_count(); ++i)
    for (int k = i + 1; k < model->atom_count(); ++k)
      if (!model->atom(i).is_bound_to(model->atom(k))) {
        EXPECT_GT(distance(model->atom(i), model->atom(k)), 1.2) << fine(model->atom(i)) << " " << fine(model->atom(k));
      }

  QV::set_force_field(model->kit(), "AMBER94");
  QV::Force_field ff{QV::Text("AMBER94")};
  ff.reset_errors(true);
  const QV::AMBER_energy energy(*model, *model, ff);
  EXPECT_EQ(ff.missing_count, 0);
  EXPECT_EQ(reports(), "");
  EXPECT_TRUE(std::isfinite(energy.energy())) << energy.energy();
}

// A nucleotide inserted inside a strand, after its 5' end or before its 3' end, takes its block
// inside the strand and is joined on both sides; the ends keep theirs.
TEST_F(Residue_repository, a_nucleotide_inserted_inside_a_strand_is_joined_on_both_sides) {
  editor().start_chain(dna_file("Adenine").c_str());
  for (const char* base : {"Cytosine", "Guanine", "Thymine"})
    ASSERT_EQ(editor().insert_residue(0, chain().residue_count() - 1, dna_file(base).c_str()), 1);
  ASSERT_EQ(editor().insert_residue(0, 0, dna_file("Guanine").c_str()), 1);
  ASSERT_EQ(editor().insert_residue(0, 3, dna_file("Thymine").c_str()), 1);
  ASSERT_EQ(reports(), "");
  ASSERT_EQ(model->molecule_count(), 1);
  QV::Molecule& c = chain();
  std::vector<std::string> names;
  for (int r = 0; r < c.residue_count(); ++r) names.push_back(c.residue(r).name().c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"DA5", "DG", "DC", "DG", "DT", "DT3"}));
  double charge = 0;
  for (int i = 0; i < model->atom_count(); ++i) charge += model->atom(i).charge();
  EXPECT_NEAR(charge, -5, 1e-3);
  for (int r = 1; r < c.residue_count(); ++r) {
    EXPECT_TRUE(atom(c.residue(r - 1), "O3p").is_bound_to(atom(c.residue(r), "P"))) << r;
    EXPECT_NEAR(distance(atom(c.residue(r - 1), "O3p"), atom(c.residue(r), "P")), 1.6, 0.05) << r;
  }
  // Each join takes the strand's torsion across it, as a strand built through the window does: a
  // join alone leaves it trans, where the bases of neighbours meet.
  QV::Torsion_setter setter;
  std::unique_ptr<QV::Model> scratch(QV::prototype<QV::Model>().clone());
  QV::Quelvane_file file(*scratch);
  file.set_builder(new QV::Default_builder);
  file.read((std::string(KM_SOURCE_DIR) + "/data/Repository/- B-DNA/- default -.conf").c_str());
  for (const QV::Quelvane_file::Torsion& t : file.torsions()) setter.add_torsion_type(t.type, t.angle, t.residue);
  for (int r = 1; r < c.residue_count(); ++r) setter.apply_joint_to_residue(*model, c, r, 0);
  EXPECT_EQ(reports(), "");
  for (int i = 0; i < model->atom_count(); ++i)
    for (int k = i + 1; k < model->atom_count(); ++k)
      if (!model->atom(i).is_bound_to(model->atom(k))) {
        EXPECT_GT(distance(model->atom(i), model->atom(k)), 1.2) << fine(model->atom(i)) << " " << fine(model->atom(k));
      }
}

// A strand whose 3' nucleotide was deleted ends in a nucleotide without a joint on its right: a
// nucleotide typed after it is refused with a message, and no nucleotide of the strand is taken
// for a cap and removed.
TEST_F(Residue_repository, a_strand_that_lost_its_3_end_keeps_its_nucleotides_when_another_is_typed) {
  editor().start_chain(dna_file("Adenine").c_str());
  for (const char* base : {"Cytosine", "Guanine"})
    ASSERT_EQ(editor().insert_residue(0, chain().residue_count() - 1, dna_file(base).c_str()), 1);
  QV::Cleaner cleaner(*model);
  cleaner.residues.append(&chain().residue(2));
  cleaner.clean();
  ASSERT_EQ(chain().residue_count(), 2);
  EXPECT_EQ(editor().insert_residue(0, 1, dna_file("Cytosine").c_str()), 0);
  EXPECT_NE(reports().find("no joint on its right side"), std::string::npos) << reports();
  ASSERT_EQ(model->molecule_count(), 1);
  std::vector<std::string> names;
  for (int r = 0; r < chain().residue_count(); ++r) names.push_back(chain().residue(r).name().c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"DA5", "DC"}));
}

}  // namespace

namespace {

// Each refusal the conformations give a chain: proline's phi lies in its ring and is not turned.
// Any other report is a fault.
std::string reports_besides_proline_phi(const std::vector<std::string>& reports) {
  std::string others;
  for (const std::string& r : reports)
    if (r.rfind("status: ", 0) != 0 && r.rfind("error: Can not rotate around the cyclic bond 'N ", 0) != 0) others += r + "\n";
  return others;
}

// Long chains of random sequence in every conformation the chain panel offers: no two atoms
// more than three bonds apart come closer than 2.5 A (heavy atoms) or 1.5 A (with a hydrogen).
// A regular alpha helix can not hold a proline (its ring carbon on N meets the carbonyl four
// residues back; real helices bend there), so the helix is built without one.
TEST_F(Residue_repository, long_random_chains_in_every_conformation_keep_atoms_apart) {
  const std::string all = sequence;
  std::string no_proline = all;
  no_proline.erase(no_proline.find('P'), 1);
  for (const char* name : {"- default -.conf", "alpha-helix.conf", "beta-strand.conf", "PPII.conf"})
    for (unsigned seed : {20240611u, 1u, 2u}) {
      const std::string& residues = std::string(name) == "alpha-helix.conf" ? no_proline : all;
      std::mt19937 random(seed);
      std::string letters;
      for (int i = 0; i < 300; ++i) letters += residues[random() % residues.size()];
      QV::Torsion_setter setter;
      km_test::read_conformation(name, setter);
      km_test::build_chain(model, letters, setter);
      ASSERT_EQ(chain().residue_count(), 302);
      const std::vector<std::string> found = km_test::close_contacts(*model);
      EXPECT_EQ(found.size(), 0u) << name << " " << seed << ": " << (found.empty() ? "" : found.front());
    }
  EXPECT_EQ(reports_besides_proline_phi(user.reports), "");
}

}  // namespace
