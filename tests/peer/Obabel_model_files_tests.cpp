// Files that Open Babel writes from Debian's sample structures, in PDB, XYZ, HyperChem and Mol2,
// read into the same atoms at the same places as the sample itself; Mol2 and HyperChem files read
// with the atom and bond counts Open Babel finds in them.
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "support/Log_capture.h"
#include "support/User_tree.h"
#include "support/Installed.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Open_babel_files : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    obabel = QStandardPaths::findExecutable("obabel");
    if (obabel.isEmpty()) KM_SKIP_MISSING("Open Babel (obabel) is not installed");
    QV::register_default_prototypes();
  }
  void TearDown() override {
    // Clearing first destroys every loaded model before the base fixture's own teardown runs.
    models.clear();
    User_tree::TearDown();
  }
  // Open Babel's conversion of the sample into the named file below the tree.
  std::string converted(const std::string& sample, const std::string& name) {
    // Open Babel chooses the output format from the extension of the name given after -O, so
    // "babel.xyz" yields an XYZ file.
    const std::string out = root() + "Work/" + name;
    QProcess process;
    process.start(obabel, QStringList{QString::fromStdString(sample), "-O", QString::fromStdString(out)});
    // A timeout or a non-zero exit only records a failure: the path is still returned, and the
    // caller goes on to load whatever the file holds.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return out;
  }
  QV::Model& loaded(const std::string& file) {
    // Each model is cloned from the registered prototype and owned by the fixture until TearDown,
    // so the returned reference stays valid; the vector holds pointers, so its growth never moves
    // a model.
    models.emplace_back(QV::prototype<QV::Model>().clone());
    models.back()->load(file.c_str(), "auto detect");
    return *models.back();
  }
  // Compares atoms by index, with equal elements and each coordinate within the tolerance; a
  // tolerance of 0 demands exact equality. A count mismatch ends the comparison through ASSERT_EQ.
  static void expect_same_atoms(const QV::Model& a, const QV::Model& b, double tolerance, const std::string& what) {
    ASSERT_EQ(a.atom_count(), b.atom_count()) << what;
    int differences = 0;
    // Reporting stops after five differing atoms, so a wholesale mismatch of a large protein gives
    // five messages, not thousands.
    for (int i = 0; i < a.atom_count() && differences < 5; ++i) {
      const QV::Atom& p = a.atom(i);
      const QV::Atom& q = b.atom(i);
      const bool same = p.element() == q.element() && std::fabs(p.x() - q.x()) <= tolerance &&
                        std::fabs(p.y() - q.y()) <= tolerance && std::fabs(p.z() - q.z()) <= tolerance;
      if (!same) {
        ++differences;
        ADD_FAILURE() << what << ": atom " << i << " " << p.element().symbol() << " (" << p.x() << ", " << p.y() << ", "
                      << p.z() << ") against " << q.element().symbol() << " (" << q.x() << ", " << q.y() << ", "
                      << q.z() << ")";
      }
    }
  }

  // Open Babel's atom and bond count of each molecule of the file, in file order.
  std::vector<std::pair<int, int>> counts(const std::string& file) {
    QProcess process;
    // Each output line is taken to end with the atom and bond counts that --append adds after the
    // molecule's title.
    process.start(obabel, QStringList{QString::fromStdString(file), "-otxt", "--append", "atoms bonds"});
    EXPECT_TRUE(process.waitForFinished(60000));
    std::vector<std::pair<int, int>> out;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      // Only the last two words are read, so a title with spaces still parses: "my ligand 12 11"
      // gives (12, 11); lines of fewer than two words are skipped.
      if (w.size() >= 2) out.emplace_back(std::stoi(w[w.size() - 2]), std::stoi(w.back()));
    }
    return out;
  }
  // Sums the per-molecule counts into the whole file's (atoms, bonds), which is what the model
  // reports once every molecule is read into it.
  static std::pair<int, int> total(const std::vector<std::pair<int, int>>& c) {
    std::pair<int, int> sum{0, 0};
    for (const auto& p : c) {
      sum.first += p.first;
      sum.second += p.second;
    }
    return sum;
  }

  QString obabel;
  km_test::Log_capture log;
  std::vector<std::unique_ptr<QV::Model>> models;
};

// Each sample is loaded, then converted by Open Babel to PDB and to XYZ; both conversions must
// load as the same atoms, exactly for PDB and within 1e-9 A for XYZ.
TEST_F(Open_babel_files, pdb_and_xyz_files_written_by_open_babel_read_with_the_samples_atoms) {
  // A peptide with element columns, and a protein with a ligand whose columns 77-78 hold
  // sequence numbers instead, so the names give the elements.
  for (const char* sample : {"/usr/share/pymol/data/demo/pept.pdb", "/usr/share/pymol/data/tut/1hpv.pdb"}) {
    if (!std::filesystem::exists(sample)) KM_SKIP_MISSING(sample << " is missing (pymol-data)");
    const QV::Model& original = loaded(sample);
    // Guards against a sample that loads to almost nothing and would pass the comparisons
    // trivially.
    EXPECT_GT(original.atom_count(), 100) << sample;
    expect_same_atoms(original, loaded(converted(sample, "babel.pdb")), 0, std::string(sample) + " as PDB");
    expect_same_atoms(original, loaded(converted(sample, "babel.xyz")), 1e-9, std::string(sample) + " as XYZ");
  }
}

}  // namespace

namespace {

TEST_F(Open_babel_files, mol2_samples_read_with_open_babels_counts_and_each_bond_in_its_own_molecule) {
  // Open Babel must find 16 molecules in small03.mol2 and one in dioxin.mol2; the model must hold
  // their summed atoms and bonds.
  for (const char* sample : {"/usr/share/pymol/test/dat/small03.mol2", "/usr/share/doc/openbabel/examples/dioxin.mol2"}) {
    if (!std::filesystem::exists(sample)) KM_SKIP_MISSING(sample << " is missing (pymol-data, openbabel)");
    const std::vector<std::pair<int, int>> expected = counts(sample);
    ASSERT_EQ(expected.size(), std::string(sample).find("small03") != std::string::npos ? 16u : 1u) << sample;
    // Cleared so that only the reports raised by this load are checked; each one must be a status
    // line.
    user.reports.clear();
    const QV::Model& m = loaded(sample);
    for (const std::string& r : user.reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << sample << ": " << r;
    EXPECT_EQ(std::make_pair(m.atom_count(), m.bond_count()), total(expected)) << sample;
    // The atoms of record k are the k-th run of the model's atoms: a bond never leaves its run.
    std::vector<int> record_of;
    // Maps each model atom to its molecule by repeating k as many times as molecule k has atoms:
    // counts {(3,2),(2,1)} give {0,0,0,1,1}.
    for (std::size_t k = 0; k < expected.size(); ++k) record_of.insert(record_of.end(), expected[k].first, static_cast<int>(k));
    ASSERT_EQ(static_cast<int>(record_of.size()), m.atom_count());
    std::map<const QV::Atom*, int> index;
    // Bonds name their atoms by reference, so atom addresses are mapped back to indices; at()
    // throws if a bond's atom is not one of the model's.
    for (int a = 0; a < m.atom_count(); ++a) index[&m.atom(a)] = a;
    std::vector<int> bonds_in(expected.size(), 0);
    for (int i = 0; i < m.bond_count(); ++i) {
      const QV::Bond& b = m.bond(i);
      const int first = index.at(&b.atom(0));
      const int second = index.at(&b.atom(1));
      EXPECT_EQ(record_of[static_cast<std::size_t>(first)], record_of[static_cast<std::size_t>(second)])
          << sample << ": bond " << i;
      // Each bond is credited to its first atom's molecule, and the tally must equal Open Babel's
      // bond count for that molecule.
      ++bonds_in[static_cast<std::size_t>(record_of[static_cast<std::size_t>(first)])];
    }
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(bonds_in[k], expected[k].second) << sample << ": molecule " << k;
  }
}

// Each PDB sample is converted to HyperChem and to Mol2; the loaded file must carry Open Babel's
// own counts for it and the sample's atoms within 1e-9 A.
TEST_F(Open_babel_files, hyperchem_and_mol2_files_written_by_open_babel_read_with_its_counts_and_the_samples_atoms) {
  for (const char* sample : {"/usr/share/pymol/data/demo/pept.pdb", "/usr/share/pymol/data/tut/1hpv.pdb"}) {
    if (!std::filesystem::exists(sample)) KM_SKIP_MISSING(sample << " is missing (pymol-data)");
    const QV::Model& original = loaded(sample);
    for (const char* name : {"babel.hin", "babel.mol2"}) {
      const std::string file = converted(sample, name);
      user.reports.clear();
      const QV::Model& m = loaded(file);
      for (const std::string& r : user.reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << file << ": " << r;
      EXPECT_EQ(std::make_pair(m.atom_count(), m.bond_count()), total(counts(file))) << sample << " as " << name;
      expect_same_atoms(original, m, 1e-9, std::string(sample) + " as " + name);
    }
  }
}

}  // namespace
