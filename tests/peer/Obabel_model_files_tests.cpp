// Files that Open Babel writes from Debian's sample structures, in PDB and in XYZ, read into the
// same atoms at the same places as the sample itself.
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "support/Log_capture.h"
#include "support/User_tree.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class Open_babel_files : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    obabel = QStandardPaths::findExecutable("obabel");
    if (obabel.isEmpty()) GTEST_SKIP() << "Open Babel (obabel) is not installed";
    QV::register_default_prototypes();
  }
  void TearDown() override {
    models.clear();
    User_tree::TearDown();
  }
  // Open Babel's conversion of the sample into the named file below the tree.
  std::string converted(const std::string& sample, const std::string& name) {
    const std::string out = root() + "Work/" + name;
    QProcess process;
    process.start(obabel, QStringList{QString::fromStdString(sample), "-O", QString::fromStdString(out)});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return out;
  }
  QV::Model& loaded(const std::string& file) {
    models.emplace_back(QV::prototype<QV::Model>().clone());
    models.back()->load(file.c_str(), "auto detect");
    return *models.back();
  }
  static void expect_same_atoms(const QV::Model& a, const QV::Model& b, double tolerance, const std::string& what) {
    ASSERT_EQ(a.atom_count(), b.atom_count()) << what;
    int differences = 0;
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

  QString obabel;
  km_test::Log_capture log;
  std::vector<std::unique_ptr<QV::Model>> models;
};

TEST_F(Open_babel_files, pdb_and_xyz_files_written_by_open_babel_read_with_the_samples_atoms) {
  // A peptide with element columns, and a protein with a ligand whose columns 77-78 hold
  // sequence numbers instead, so the names give the elements.
  for (const char* sample : {"/usr/share/pymol/data/demo/pept.pdb", "/usr/share/pymol/data/tut/1hpv.pdb"}) {
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << sample << " is missing (pymol-data)";
    const QV::Model& original = loaded(sample);
    EXPECT_GT(original.atom_count(), 100) << sample;
    expect_same_atoms(original, loaded(converted(sample, "babel.pdb")), 0, std::string(sample) + " as PDB");
    expect_same_atoms(original, loaded(converted(sample, "babel.xyz")), 1e-9, std::string(sample) + " as XYZ");
  }
}

}  // namespace
