/*
 * Checks that the model's own conjugate-gradient minimisation of the capped dipeptide reaches the
 * same minimum energy as LAMMPS, after first checking that both give the same energy terms at the
 * start. The fixture turns the model into LAMMPS input: a data file in which every atom, bond,
 * angle, dihedral and improper has its own type, one spline table per atom pair, and a script that
 * prints the start energies and then minimises. The calls must run in order: read_impropers fills
 * impropers, then write_input writes the folder's files, then run_lammps reads the program's text
 * output for the start terms and the final energy.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/List_interactions.h"
#include "Interaction/Common_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "support/Gromacs_peptide.h"
#include "support/Lammps_run.h"
#include "support/Typed_models.h"
#include "support/Installed.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns the force field's radians into the degrees that LAMMPS angle and dihedral coefficients
// expect.
const double degrees_per_radian = 57.29577951308232;
// The Coulomb constant of the force-field terms, kcal A / (mol e^2).
const double coulomb_constant = 332.0636;

// Prints with 17 significant digits so a double written into the LAMMPS files reads back as the
// same value.
std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                   (a.z() - b.z()) * (a.z() - b.z()));
}

// One energy breakdown in kcal/mol, used both for our terms and for the columns parsed from
// LAMMPS.
struct Energies {
  double total, bond, angle, dihedral, improper;
};

}  // namespace

// The capped dipeptide ACE-ALA-NME under the shipped AMBER94 minimised by our conjugate
// gradients and by LAMMPS (units real, min_style cg) from the same start, with the same terms
// and parameters: harmonic bonds and angles (no factor 1/2 in either), the proper torsions as
// CHARMM dihedrals without 1-4 weighting, the impropers of pdb2gmx's topology as cvff impropers
// K (1 - cos n phi), and each atom pair's nonbonded energy as it is evaluated here -- Lennard-
// Jones from the force field's A and B plus Coulomb damped to zero at the 12 A cut-off, with
// the squared distance softened by 1e-6 A^2; the 1-4 pairs scaled Lennard-Jones and plain
// Coulomb -- tabulated for LAMMPS with every atom its own type.
class Minimisation_against_LAMMPS : public km_test::Typed_models {
 protected:
  // When LAMMPS is missing the test is skipped before any temporary folder is made.
  void SetUp() override {
    Typed_models::SetUp();
    lmp = km_test::lammps_program();
    if (lmp.isEmpty()) KM_SKIP_MISSING("LAMMPS (lmp) is not installed");
    folder = km_test::make_temp_folder("km-lammps-min-");
  }
  // The folder stays empty when SetUp skipped early, so nothing is removed then.
  void TearDown() override {
    if (!folder.empty()) km_test::remove_tree(folder);
    Typed_models::TearDown();
  }

  // Our own energy terms of the model where it stands.
  static Energies ours(QV::Model& model) {
    // The total comes from the composite, while the split into terms needs its member to be
    // Common_interactions; if the cast fails, a failure is recorded and the parts are reported as
    // zero.
    QV::Composite_interaction& interactions = model.kit().interactions();
    const double total = interactions.energy();
    const auto* terms = dynamic_cast<const QV::Common_interactions*>(interactions.member());
    EXPECT_NE(terms, nullptr);
    if (!terms) return {total, 0, 0, 0, 0};
    return {total, terms->bond_energy(), terms->angle_energy(), terms->torsion_energy(), terms->improper_energy()};
  }

  // Writes the data file, the pair tables and the input script for the model.
  void write_input(QV::Model& model, const km_test::Gromacs_peptide& peptide) {
    // Every per-atom lookup goes through the atom's type index, which is also the key for all
    // parameter queries below.
    QV::Force_field& ff = QV::force_field(model.kit());
    const int n = model.atom_count();
    auto type = [&](int i) { return model.atom(i).kit().mot_type_index(); };
    // Bonds name atoms by reference, so atom addresses are mapped back to their 0-based position
    // in the model.
    std::map<const QV::Atom*, int> index;
    for (int i = 0; i < n; ++i) index[&model.atom(i)] = i;
    std::vector<std::vector<int>> neighbours(n);
    std::vector<std::pair<int, int>> bonds;
    for (int i = 0; i < model.bond_count(); ++i) {
      const int a = index.at(&model.bond(i).atom(0)), b = index.at(&model.bond(i).atom(1));
      bonds.emplace_back(a, b);
      neighbours[a].push_back(b);
      neighbours[b].push_back(a);
    }
    // Graph distances up to 3: 1-2 and 1-3 pairs are excluded, 1-4 pairs scaled.
    std::vector<std::vector<int>> hops(n, std::vector<int>(n, 99));
    // Breadth-first search from each atom up to three bonds away; the test hops[i][b] > h keeps
    // the shortest distance and stops revisits, since hops[i][i] is already 0. Atoms farther than
    // three bonds keep 99, which counts as a full nonbonded pair.
    for (int i = 0; i < n; ++i) {
      hops[i][i] = 0;
      std::vector<int> front{i};
      for (int h = 1; h <= 3; ++h) {
        std::vector<int> next;
        for (int a : front)
          for (int b : neighbours[a])
            if (hops[i][b] > h) {
              hops[i][b] = h;
              next.push_back(b);
            }
        front = next;
      }
    }

    std::ostringstream bond_lines, angle_lines, dihedral_lines, improper_lines, coeffs;
    int bond_count = 0, angle_count = 0, dihedral_count = 0, improper_count = 0;
    // Each bond gets its own bond type equal to its 1-based number, so its coefficients can be
    // written exactly, with no sharing between bonds.
    for (const auto& b : bonds) {
      double k = 0, r0 = 0;
      ff.bond_parameters(type(b.first), type(b.second), k, r0);
      ++bond_count;
      bond_lines << bond_count << " " << bond_count << " " << b.first + 1 << " " << b.second + 1 << "\n";
      coeffs << "bond_coeff " << bond_count << " " << number(k) << " " << number(r0) << "\n";
    }
    // Every unordered pair of neighbours of a centre c forms one angle a-c-b; a centre with three
    // neighbours gives three angles.
    for (int c = 0; c < n; ++c) {
      for (std::size_t i = 0; i < neighbours[c].size(); ++i) {
        for (std::size_t j = i + 1; j < neighbours[c].size(); ++j) {
          const int a = neighbours[c][i], b = neighbours[c][j];
          double k = 0, theta0 = 0;
          ff.angle_parameters(type(a), type(c), type(b), k, theta0);
          ++angle_count;
          angle_lines << angle_count << " " << angle_count << " " << a + 1 << " " << c + 1 << " " << b + 1 << "\n";
          coeffs << "angle_coeff " << angle_count << " " << number(k) << " " << number(theta0 * degrees_per_radian) << "\n";
        }
      }
    }
    // Each bond is taken as the central pair, joined to every outer neighbour of either end except
    // the other end. A null term list means there is no torsion for those types, and each term of
    // a list becomes its own CHARMM dihedral.
    for (const auto& bc : bonds) {
      for (int a : neighbours[bc.first]) {
        if (a == bc.second) continue;
        for (int d : neighbours[bc.second]) {
          if (d == bc.first) continue;
          const QV::Torsion_terms* terms = ff.torsion_terms(type(a), type(bc.first), type(bc.second), type(d));
          if (!terms) continue;
          for (const QV::Torsion_term& t : *terms) {
            const double phase = t.phase * degrees_per_radian;
            // The CHARMM style takes an integer phase in degrees, so a phase that is not a whole
            // number of degrees stops the test rather than being rounded.
            ASSERT_NEAR(phase, std::round(phase), 1e-9);
            ++dihedral_count;
            dihedral_lines << dihedral_count << " " << dihedral_count << " " << a + 1 << " " << bc.first + 1 << " "
                           << bc.second + 1 << " " << d + 1 << "\n";
            // K is the barrier over the divider; the trailing weight of 0.0 turns off CHARMM 1-4
            // weighting, since the 1-4 pairs are already in the tables.
            coeffs << "dihedral_coeff " << dihedral_count << " " << number(t.barrier / t.divider) << " "
                   << t.periodicity << " " << static_cast<int>(std::round(phase)) << " 0.0\n";
          }
        }
      }
    }
    // pdb2gmx's impropers, the centre third; their parameters from our force field.
    for (const auto& four : impropers) {
      int p1 = 0, p2 = 0, p4 = 0;
      const QV::Improper_record* row =
          ff.improper_parameters(type(four[0]), type(four[1]), type(four[2]), type(four[3]), p1, p2, p4);
      // On failure, the centre atom's index is printed.
      ASSERT_NE(row, nullptr) << four[2];
      ++improper_count;
      improper_lines << improper_count << " " << improper_count << " " << four[0] + 1 << " " << four[1] + 1 << " "
                     << four[2] + 1 << " " << four[3] + 1 << "\n";
      // cvff takes K, d, n for K[1 + d cos(n phi)], so d = -1 gives K(1 - cos n phi).
      coeffs << "improper_coeff " << improper_count << " " << number(row->barrier) << " -1 " << row->periodicity << "\n";
    }
    // Any parameter lookup the force field could not satisfy fails the test here, after all terms
    // were asked for.
    ASSERT_EQ(ff.missing_count, 0);

    // One table per pair that is not excluded, from 1 A to the table's end.
    // Fine enough that the splines stay within 1e-5 kcal/mol of the pairs' energy at the start.
    const int points = 4000;
    const double r_low = 1.5, r_high = table_end;
    const double coulomb = coulomb_constant / ff.dielectric;
    const double cut = ff.nonbonded_cut_off();
    // The ZERO table, with two points of zero energy and force, serves self pairs and excluded 1-2
    // and 1-3 pairs, which LAMMPS still needs a pair_coeff for.
    std::ofstream tables(folder + "pairs.table");
    tables << "# nonbonded pairs of the model\n\nZERO\nN 2 R " << r_low << " " << r_high << "\n\n1 " << r_low
           << " 0 0\n2 " << r_high << " 0 0\n\n";
    std::ostringstream pair_coeffs;
    for (int i = 0; i < n; ++i) {
      for (int j = i; j < n; ++j) {
        if (i == j || hops[i][j] < 3) {
          pair_coeffs << "pair_coeff " << i + 1 << " " << j + 1 << " pairs.table ZERO\n";
          continue;
        }
        // Every pair lies within the tables, whose end is the pair cut-off for LAMMPS.
        const double r_ij = distance(model.atom(i), model.atom(j));
        EXPECT_GT(r_ij, r_low + 0.3) << i << " " << j;
        EXPECT_LT(r_ij, r_high - 3) << i << " " << j;
        const QV::Van_der_Waals_pair p = ff.pair_table[type(i)][type(j)];
        const double qq = coulomb * model.atom(i).charge() * model.atom(j).charge();
        const bool one_four = hops[i][j] == 3;
        // The pair lists keep A and C6 in single precision.
        const double a = one_four ? p.a : static_cast<float>(p.a), b = one_four ? p.b : static_cast<float>(p.b);
        const std::string name = "P_" + std::to_string(i + 1) + "_" + std::to_string(j + 1);
        tables << name << "\nN " << points << " R " << r_low << " " << r_high << "\n\n";
        for (int k = 0; k < points; ++k) {
          // Uniform grid from r_low to r_high: k = 0 gives 1.5 A, k = 3999 gives 16 A, with a
          // spacing of 14.5 / 3999, about 0.0036 A.
          const double r = r_low + (r_high - r_low) * k / (points - 1);
          double e = 0, f = 0;  // f = -dE/dr
          if (one_four) {
            const double r2 = r * r, r6 = r2 * r2 * r2;
            // Unsoftened 1-4 energy A/r^12 - B/r^6 plus qq/r, each with its own scale; the force
            // is (12A/r^12 - 6B/r^6)/r plus qq/r^2.
            e = ff.scale_14_van_der_Waals * (a / (r6 * r6) - b / r6) + ff.scale_14_electrostatic * qq / r;
            f = ff.scale_14_van_der_Waals * (12 * a / (r6 * r6) - 6 * b / r6) / r + ff.scale_14_electrostatic * qq / r2;
          } else {
            // Energy is taken at the softened distance s = sqrt(r^2 + softening), so the chain
            // rule brings in r/s for the force.
            const double s2 = r * r + QV::List_interactions::softening, s = std::sqrt(s2), s6 = s2 * s2 * s2;
            // dE/dr = dE/ds * r / s
            double de_ds = -(12 * a / (s6 * s6) - 6 * b / s6) / s;
            e = a / (s6 * s6) - b / s6;
            if (s < cut) {
              const double x = s / cut;
              // Damped Coulomb qq(1 - 3x/2 + x^3/2)/s: at x = 1 the energy is 1 - 1.5 + 0.5 = 0,
              // and its derivative qq(-1/s^2 + s/cut^3) is also zero there, so both vanish at the
              // cut-off.
              e += qq * (1 + x * (x * x - 3) / 2) / s;
              de_ds += qq * (-1 / s2 + x / (cut * cut));
            }
            f = -de_ds * r / s;
          }
          char row[120];
          // Each table row holds index, r, energy and force; 120 characters is enough for these
          // formats.
          std::snprintf(row, sizeof row, "%d %.15g %.13g %.13g\n", k + 1, r, e, f);
          tables << row;
        }
        tables << "\n";
        pair_coeffs << "pair_coeff " << i + 1 << " " << j + 1 << " pairs.table " << name << "\n";
      }
    }
    ASSERT_TRUE(tables.good());

    // Masses are taken from the GROMACS peptide by the same index as the model's atoms.
    std::ofstream data(folder + "model.data");
    data << "dipeptide\n\n"
         << n << " atoms\n" << bond_count << " bonds\n" << angle_count << " angles\n" << dihedral_count
         << " dihedrals\n" << improper_count << " impropers\n\n"
         << n << " atom types\n" << bond_count << " bond types\n" << angle_count << " angle types\n"
         << dihedral_count << " dihedral types\n" << improper_count << " improper types\n\n"
         << "-50 50 xlo xhi\n-50 50 ylo yhi\n-50 50 zlo zhi\n\nMasses\n\n";
    for (int i = 0; i < n; ++i) data << i + 1 << " " << number(peptide.atoms[i].mass) << "\n";
    data << "\nAtoms # full\n\n";
    // Every atom is in molecule 1 with its own type and charge 0.0, since the Coulomb energy is
    // carried by the pair tables.
    for (int i = 0; i < n; ++i) {
      const QV::Atom& at = model.atom(i);
      data << i + 1 << " 1 " << i + 1 << " 0.0 " << number(at.x()) << " " << number(at.y()) << " " << number(at.z())
           << "\n";
    }
    data << "\nBonds\n\n" << bond_lines.str() << "\nAngles\n\n" << angle_lines.str() << "\nDihedrals\n\n"
         << dihedral_lines.str() << "\nImpropers\n\n" << improper_lines.str();
    ASSERT_TRUE(data.good());

    // special_bonds zeroes 1-2 and 1-3 pairs and keeps 1-4 pairs at full weight, because their
    // scaling is already in the tables. run 0 prints the start energies; the minimisation then
    // stops only on force tolerance 1e-8 or on the iteration and evaluation limits.
    std::ofstream script(folder + "in.model");
    script << "units real\natom_style full\nboundary f f f\nread_data model.data\n"
           << "bond_style harmonic\nangle_style harmonic\ndihedral_style charmm\nimproper_style cvff\n"
           << "pair_style table spline " << points << "\n"
           << "special_bonds lj 0.0 0.0 1.0 coul 0.0 0.0 1.0\n"
           << pair_coeffs.str() << coeffs.str()
           << "neighbor 2.0 bin\nneigh_modify every 1 delay 0 check yes\n"
           << "thermo_style custom pe ebond eangle edihed eimp evdwl\nthermo_modify format float %.15g\n"
           << "run 0\nmin_style cg\nminimize 0.0 1.0e-8 100000 1000000\n";
    ASSERT_TRUE(script.good());
  }

  // Runs LAMMPS on the folder's input: the energies at the start and the final energy of the
  // minimisation.
  void run_lammps(Energies& start, double& minimum) {
    const std::string output = km_test::run_lammps(lmp, folder, "in.model", 300000);
    // The helper records its own failures, so a failed run stops here before any parsing.
    ASSERT_FALSE(HasFailure());
    std::istringstream lines(output);
    std::string line;
    bool have_start = false, have_minimum = false;
    while (std::getline(lines, line)) {
      // Only the first thermo header, from run 0, is read; the header that the minimisation prints
      // later is skipped by have_start.
      if (!have_start && line.find("PotEng") != std::string::npos && line.find("E_impro") != std::string::npos) {
        // LAMMPS may print warning lines between a header and its values, so those are skipped.
        do {
          ASSERT_TRUE(std::getline(lines, line)) << output;
        } while (line.rfind("WARNING", 0) == 0);
        std::istringstream values(line);
        double vdw = 0;
        ASSERT_TRUE(values >> start.total >> start.bond >> start.angle >> start.dihedral >> start.improper >> vdw) << line;
        have_start = true;
      }
      if (line.find("Energy initial, next-to-last, final") != std::string::npos) {
        do {
          ASSERT_TRUE(std::getline(lines, line)) << output;
        } while (line.rfind("WARNING", 0) == 0);
        std::istringstream values(line);
        double initial = 0, next_to_last = 0;
        // The minimisation summary lists initial, next-to-last and final energies; the third is
        // the minimum.
        ASSERT_TRUE(values >> initial >> next_to_last >> minimum) << line;
        have_minimum = true;
      }
    }
    ASSERT_TRUE(have_start && have_minimum) << "no energies in the LAMMPS output:\n" << output;
  }

  // pdb2gmx's improper dihedrals (function 4), 0-based atoms.
  static std::vector<std::vector<int>> read_impropers(const std::string& top) {
    std::vector<std::vector<int>> found;
    std::ifstream in(top);
    std::string line, section;
    while (std::getline(in, line)) {
      // Text after ';' is a comment in the topology, and a line opening with '[' names the section
      // for the lines that follow.
      line = line.substr(0, line.find(';'));
      std::istringstream words(line);
      std::string first;
      if (!(words >> first)) continue;
      if (first == "[") {
        words >> section;
        continue;
      }
      if (section != "dihedrals") continue;
      std::istringstream row(line);
      int a, b, c, d, function;
      // Only function-4 rows of any dihedrals section are kept, with their 1-based atom numbers
      // made 0-based.
      if (row >> a >> b >> c >> d >> function && function == 4) found.push_back({a - 1, b - 1, c - 1, d - 1});
    }
    return found;
  }

  QString lmp;
  std::string folder;
  std::vector<std::vector<int>> impropers;
  // The tables' outer end, which is also the pair cut-off LAMMPS takes from them.
  const double table_end = 16.0;
};

TEST_F(Minimisation_against_LAMMPS, the_capped_dipeptide_reaches_the_same_minimum_energy) {
  const km_test::Gromacs_peptide peptide = km_test::read_gromacs_peptide("ace_ala_nme", "amber94");
  impropers = read_impropers(km_test::peptide_fixture("ace_ala_nme", "amber94", ".top"));
  // write_input needs the impropers, and an empty list would leave the improper term untested.
  ASSERT_FALSE(impropers.empty());
  std::unique_ptr<QV::Model> model = dipeptide();
  const Energies start = ours(*model);
  ASSERT_NO_FATAL_FAILURE(write_input(*model, peptide));

  Energies lammps_start{};
  double lammps_minimum = 0;
  ASSERT_NO_FATAL_FAILURE(run_lammps(lammps_start, lammps_minimum));
  std::printf("start, kcal/mol:   total %.6f  bond %.6f  angle %.6f  torsion %.6f  improper %.6f\n", start.total,
              start.bond, start.angle, start.dihedral, start.improper);
  std::printf("LAMMPS, kcal/mol:  total %.6f  bond %.6f  angle %.6f  dihedral %.6f  improper %.6f\n",
              lammps_start.total, lammps_start.bond, lammps_start.angle, lammps_start.dihedral,
              lammps_start.improper);
  // The same energy function at the start.
  EXPECT_NEAR(start.bond, lammps_start.bond, 1e-6);
  EXPECT_NEAR(start.angle, lammps_start.angle, 1e-6);
  // Our torsions take closed forms of cos n phi; LAMMPS the angle: they part in the 7th digit.
  EXPECT_NEAR(start.dihedral, lammps_start.dihedral, 1e-5);
  EXPECT_NEAR(start.improper, lammps_start.improper, 1e-6);
  EXPECT_NEAR(start.total, lammps_start.total, 1e-4);
  // Minima are compared only when both programs agree on the energy function at the start.
  if (HasFailure()) return;

  QV::Model_adapter adapter(*model);
  QV::Gradient_minimizer m(adapter, adapter, 1.0, 1.0, 1.0, 2.0, 5000, 1, -1, -1, 1e-5);
  m.set_bracketing_factor(1.618034);
  m.conjugate_gradient(QV::Minimizer::PR, 0);
  const double minimum = m.func_val();
  std::printf("minimum, kcal/mol: Kestrane %.6f (%d iterations)  LAMMPS %.6f\n", minimum, m.iterations(),
              lammps_minimum);
  EXPECT_EQ(m.stop_reasons(), "Gradient tolerance reached, ");
  // The minimiser has to stop on its gradient tolerance, lower the energy by more than 10
  // kcal/mol, and land within 0.01 kcal/mol of LAMMPS.
  EXPECT_LT(minimum, start.total - 10);
  EXPECT_NEAR(minimum, lammps_minimum, 0.01);
}
