/*
 * Compares the Conventional_interactions energies and forces of GROMACS-prepared peptides with
 * those OpenMM computes from the same topology and coordinates. compare reads the peptide and
 * types a model with the named force field. It collects our terms through ours and runs
 * tools/openmm_terms.py through openmm with the matching options. It then checks each energy term
 * and force component against its tolerance. SetUp first checks for python3, an importable OpenMM
 * module and GROMACS's force-field folders.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Conventional_interactions.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "support/Gromacs_peptide.h"
#include "support/Installed.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const python = "/usr/bin/python3";

// One engine's results: energies by term name, and forces flattened as x, y, z per atom in atom
// order.
struct Engine_terms {
  std::map<std::string, double> energy;
  std::vector<double> forces;  // x, y, z per atom
};

// The energy terms of the peptides under the shipped force fields against OpenMM (Reference
// platform, no cut-off) on the topologies GROMACS pdb2gmx made from the same coordinates, so
// that typing, charges and parameters come from GROMACS's own files. The 1-4 Coulomb factor of
// OpenMM is set to ours (GROMACS's amber94.ff prints it rounded to 0.8333); the OPLS torsions
// get back the constants our rows leave out (tools/openmm_terms.py --rb-constants).
class Conventional_against_OpenMM : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    if (!QFileInfo::exists(python)) KM_SKIP_MISSING(python << " is missing");
    QProcess probe;
    probe.start(python, {"-c", "import openmm"});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) KM_SKIP_MISSING("OpenMM (python3-simtk) is missing");
    if (!QFileInfo::exists("/usr/share/gromacs/top/amber94.ff/forcefield.itp"))
      KM_SKIP_MISSING("GROMACS's force-field folders (gromacs-data) are missing");
  }

  // Runs the script on the peptide's .top and .pdb. In its output, a word named force is followed
  // by an index and three components, and any other word by that term's energy. A failed or
  // timed-out run adds a failure and returns empty terms.
  Engine_terms openmm(const std::string& name, const std::string& force_field, const QStringList& options) {
    QProcess run;
    QStringList arguments{QString::fromStdString(std::string(KM_SOURCE_DIR) + "/tools/openmm_terms.py"),
                          QString::fromStdString(km_test::peptide_fixture(name, force_field, ".top")),
                          QString::fromStdString(km_test::peptide_fixture(name, force_field, ".pdb"))};
    run.start(python, arguments + options);
    Engine_terms terms;
    // QProcess waits in milliseconds, so the script gets five minutes.
    if (!run.waitForFinished(300000) || run.exitCode() != 0) {
      ADD_FAILURE() << "openmm_terms.py failed: " << run.readAllStandardError().toStdString();
      return terms;
    }
    std::istringstream out(run.readAllStandardOutput().toStdString());
    std::string word;
    while (out >> word) {
      if (word == "force") {
        int i;
        double x, y, z;
        out >> i >> x >> y >> z;
        terms.forces.insert(terms.forces.end(), {x, y, z});
      } else {
        out >> terms.energy[word];
      }
    }
    return terms;
  }

  // The per-term energies are read first. After compute(), the forces are read from each atom's
  // kit in atom order.
  Engine_terms ours(QV::Model& model) {
    QV::Conventional_interactions c(model);
    Engine_terms terms;
    terms.energy["total"] = c.energy();
    terms.energy["bond"] = c.bond_energy();
    terms.energy["angle"] = c.angle_energy();
    terms.energy["torsion"] = c.torsion_energy();
    terms.energy["improper"] = c.improper_energy();
    terms.energy["van_der_Waals"] = c.van_der_Waals_energy();
    terms.energy["electrostatic"] = c.electrostatic_energy();
    c.compute();
    for (int i = 0; i < model.atom_count(); ++i) {
      const QV::Vector_3D_impl& f = model.atom(i).kit().force();
      terms.forces.insert(terms.forces.end(), {f.x(), f.y(), f.z()});
    }
    return terms;
  }

  void compare(const std::string& name, const std::string& force_field, const char* ours_name, const QStringList& options) {
    const km_test::Gromacs_peptide peptide = km_test::read_gromacs_peptide(name, force_field);
    std::unique_ptr<QV::Model> model = typed_model(peptide, ours_name);
    QV::Force_field& field = QV::force_field(model->kit());
    field.reset_errors(false);
    const Engine_terms mine = ours(*model);
    EXPECT_EQ(field.missing_count, 0) << "parameters missing";
    QStringList with = options;
    // Only the AMBER run passes our 1-4 Coulomb scale, printed with 17 digits so that OpenMM uses
    // our exact value.
    if (force_field == "amber94") with << "--fudge-qq" << QString::number(field.scale_14_electrostatic, 'g', 17);
    const Engine_terms theirs = openmm(name, force_field, with);
    // Equal lengths mean both engines produced forces for the same number of atoms; the index loop
    // below relies on it.
    ASSERT_EQ(theirs.forces.size(), mine.forces.size());

    // Per-term tolerances are in kcal/mol. Each name must be a key in both maps, since at() throws
    // on a missing term.
    const struct {
      const char* term;
      double tolerance;
    } tolerances[] = {{"bond", 1e-4},          {"angle", 1e-4},         {"torsion", 1e-4}, {"improper", 1e-4},
                      {"van_der_Waals", 1e-3}, {"electrostatic", 0.01}, {"total", 0.011}};
    std::printf("%s under %s (kcal/mol)\n%-14s %16s %16s %12s\n", name.c_str(), ours_name, "term", "Kestrane", "OpenMM",
                "difference");
    for (const auto& t : tolerances) {
      const double a = mine.energy.at(t.term), b = theirs.energy.at(t.term);
      std::printf("%-14s %16.6f %16.6f %12.2e\n", t.term, a, b, a - b);
      EXPECT_NEAR(a, b, t.tolerance) << name << " " << t.term;
    }
    // The largest absolute force difference is only printed; each component is still checked
    // against 1e-3.
    double largest = 0;
    for (std::size_t i = 0; i < mine.forces.size(); ++i) {
      largest = std::max(largest, std::fabs(mine.forces[i] - theirs.forces[i]));
      // i / 3 is the atom and i % 3 the axis, so i = 7 is atom 2, axis 1 (y).
      EXPECT_NEAR(mine.forces[i], theirs.forces[i], 1e-3) << name << " atom " << i / 3 << " axis " << i % 3;
    }
    std::printf("%-14s %16s %16s %12.2e\n", "force (max)", "", "", largest);
  }
};

TEST_F(Conventional_against_OpenMM, capped_alanine_under_amber94) {
  compare("ace_ala_nme", "amber94", "AMBER94", {});
}

TEST_F(Conventional_against_OpenMM, capped_ten_residues_with_proline_aromatics_charges_and_histidine_under_amber94) {
  compare("ace_10mer_nme", "amber94", "AMBER94", {});
}

// The NH2 groups of Arg, Gln and Asn: their impropers match rows with wildcards, whose outer
// atoms go in the building blocks' order (the heavy atom first).
TEST_F(Conventional_against_OpenMM, capped_arginine_glutamine_and_asparagine_under_amber94) {
  compare("ace_rqn_nme", "amber94", "AMBER94", {});
}

TEST_F(Conventional_against_OpenMM, capped_alanine_under_opls) {
  compare("ace_ala_nme", "oplsaa", "OPLS", {"--rb-constants"});
}

// The side-chain dihedrals that oplsaa.ff's building blocks give per residue.
TEST_F(Conventional_against_OpenMM, capped_ten_residues_under_opls) {
  compare("ace_10mer_nme", "oplsaa", "OPLS", {"--rb-constants"});
}

}  // namespace
