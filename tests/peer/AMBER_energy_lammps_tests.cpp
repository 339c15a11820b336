/*
 * Checks the AMBER energy terms against LAMMPS by writing one molecule as a LAMMPS data file and
 * input script and comparing four sums. Each test fills the fixture's Built_molecule. compare then
 * evaluates AMBER_energy, calls write_input to turn every bond, angle, torsion term and type pair
 * into LAMMPS coefficients, and calls run_lammps to read the printed energies. SetUp must run
 * first: it loads AMBER94 and makes the temporary folder that both helpers write into and TearDown
 * removes.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/AMBER_energy.h"
#include "Factory/Default_prototypes.h"
#include "support/Built_molecule.h"
#include "support/Chem_data_fixture.h"
#include "support/Lammps_run.h"
#include "support/Installed.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// This is 180 / pi. The force field keeps angles and phases in radians, while the harmonic angle
// and CHARMM dihedral coefficients are written in degrees.
const double degrees_per_radian = 57.29577951308232;

// The four energy sums in kcal/mol, in the column order of LAMMPS's thermo line: bond, angle,
// dihedral, pair.
struct Sums {
  double bond, angle, torsion, pair;
};

// Seventeen significant digits let a double be read back unchanged, so LAMMPS gets the same
// coefficients and coordinates as the C++ side.
std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// An ethyl methyl ether: two- and three-term torsions with dividers 1, 3 and 9, three hydrogen
// and heavy-atom types, plain pairs beyond three bonds (Angstrom).
const km_test::Atom_row ether_atoms[12] = {
    {"C", "CT", 0.0000, 0.0000, 0.0000},    {"C", "CT", 1.5300, 0.0000, 0.0000},
    {"O", "OS", 1.9923, -1.3426, 0.0000},   {"C", "CT", 3.3957, -1.4180, -0.1139},
    {"H", "HC", -0.3817, -0.5105, 0.8842},  {"H", "HC", -0.3817, 1.0210, 0.0000},
    {"H", "HC", -0.3817, -0.5105, -0.8842}, {"H", "H1", 1.9034, 0.5056, -0.8966},
    {"H", "H1", 1.9034, 0.5056, 0.8966},    {"H", "H1", 3.8619, -0.9788, 0.7680},
    {"H", "H1", 3.7037, -2.4601, -0.1995},  {"H", "H1", 3.7239, -0.8745, -0.9999},
};
// Index pairs into ether_atoms: the C-C, C-O and O-C backbone first, then the hydrogens of each
// carbon.
const int ether_bonds[11][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {0, 5}, {0, 6},
                                {1, 7}, {1, 8}, {3, 9}, {3, 10}, {3, 11}};

}  // namespace

// The AMBER energy terms of the shipped AMBER94 against LAMMPS (units real, no periodic
// boundary) given the same coordinates, topology and parameters. LAMMPS's harmonic bond and
// angle styles carry no factor 1/2, like the AMBER terms; the torsions are CHARMM-style cosine
// terms without 1-4 weighting, one LAMMPS dihedral per Fourier term; the Lennard-Jones pairs
// are given explicitly from the force field's A and B, and the 1-4 pairs scaled through
// special_bonds.
class AMBER_energy_against_LAMMPS : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    lmp = km_test::lammps_program();
    if (lmp.isEmpty()) KM_SKIP_MISSING("LAMMPS (lmp) is not installed");
    QV::register_default_prototypes();
    ff = std::make_unique<QV::Force_field>(QV::Text("AMBER94"));
    ff->reset_errors(true);
    molecule = std::make_unique<km_test::Built_molecule>();
    folder = km_test::make_temp_folder("km-lammps-");
  }
  // Releases the molecule and force field, then deletes the folder only if SetUp got as far as
  // making it.
  void TearDown() override {
    molecule.reset();
    ff.reset();
    if (!folder.empty()) km_test::remove_tree(folder);
    Chem_data_fixture::TearDown();
  }

  // Every parameter lookup and LAMMPS type below is keyed by this force-field type index taken
  // from the atom's kit.
  static int type_of(const QV::Atom& a) { return a.kit().mot_type_index(); }

  // Writes the data file and the input script for the molecule into the folder.
  void write_input() {
    const km_test::Built_molecule& m = *molecule;
    const int n = m.atom_count();
    // Maps each atom's address to its position, since bonds name atoms by reference and LAMMPS
    // lines need 1-based indices.
    std::map<const QV::Atom*, int> index;
    for (int i = 0; i < n; ++i) index[&m.atom(i)] = i;
    std::vector<std::vector<int>> neighbours(n);
    std::vector<std::pair<int, int>> bonds;
    for (int i = 0; i < m.bond_count(); ++i) {
      const int a = index.at(&m.bonds().bond(i).atom(0)), b = index.at(&m.bonds().bond(i).atom(1));
      bonds.emplace_back(a, b);
      neighbours[a].push_back(b);
      neighbours[b].push_back(a);
    }
    // LAMMPS atom types are numbered from 1 in order of first appearance. For the ether, CT
    // becomes 1, OS 2, HC 3 and H1 4.
    std::map<int, int> lammps_type;  // force-field type -> LAMMPS atom type
    std::vector<int> types;
    for (int i = 0; i < n; ++i) {
      if (!lammps_type.count(type_of(m.atom(i)))) {
        types.push_back(type_of(m.atom(i)));
        lammps_type[types.back()] = static_cast<int>(types.size());
      }
    }

    // One bond, angle and dihedral type per term, carrying its own coefficients.
    std::ostringstream bond_lines, bond_coeffs, angle_lines, angle_coeffs, dihedral_lines, dihedral_coeffs;
    int bond_count = 0, angle_count = 0, dihedral_count = 0;
    for (const auto& b : bonds) {
      double k = 0, r0 = 0;
      ff->bond_parameters(type_of(m.atom(b.first)), type_of(m.atom(b.second)), k, r0);
      ++bond_count;
      // Each line is id, type and two 1-based atoms; the type equals the id, so every bond carries
      // its own coefficients.
      bond_lines << bond_count << " " << bond_count << " " << b.first + 1 << " " << b.second + 1 << "\n";
      bond_coeffs << "bond_coeff " << bond_count << " " << number(k) << " " << number(r0) << "\n";
    }
    // Every unordered pair of neighbours around a centre c is one angle, so a carbon with four
    // neighbours gives six.
    for (int c = 0; c < n; ++c) {
      for (std::size_t i = 0; i < neighbours[c].size(); ++i) {
        for (std::size_t j = i + 1; j < neighbours[c].size(); ++j) {
          const int a = neighbours[c][i], b = neighbours[c][j];
          double k = 0, theta0 = 0;
          ff->angle_parameters(type_of(m.atom(a)), type_of(m.atom(c)), type_of(m.atom(b)), k, theta0);
          ++angle_count;
          angle_lines << angle_count << " " << angle_count << " " << a + 1 << " " << c + 1 << " " << b + 1 << "\n";
          angle_coeffs << "angle_coeff " << angle_count << " " << number(k) << " " << number(theta0 * degrees_per_radian)
                       << "\n";
        }
      }
    }
    // Each bond b-c is the middle of a torsion for every neighbour a of b other than c and every
    // neighbour d of c other than b. An ethane C-C bond gives 3 x 3 = 9 quadruples.
    for (const auto& bc : bonds) {
      for (int a : neighbours[bc.first]) {
        if (a == bc.second) continue;
        for (int d : neighbours[bc.second]) {
          if (d == bc.first) continue;
          const QV::Torsion_terms* terms = ff->torsion_terms(type_of(m.atom(a)), type_of(m.atom(bc.first)),
                                                             type_of(m.atom(bc.second)), type_of(m.atom(d)));
          if (!terms) continue;
          for (const QV::Torsion_term& t : *terms) {
            const double phase = t.phase * degrees_per_radian;
            // The CHARMM style takes whole degrees; AMBER phases are 0 or 180.
            ASSERT_NEAR(phase, std::round(phase), 1e-9);
            ++dihedral_count;
            dihedral_lines << dihedral_count << " " << dihedral_count << " " << a + 1 << " " << bc.first + 1 << " "
                           << bc.second + 1 << " " << d + 1 << "\n";
            // K is the barrier divided by its divider. The final weight 0.0 keeps the CHARMM style
            // from adding 1-4 pairs of its own, since those come through special_bonds.
            dihedral_coeffs << "dihedral_coeff " << dihedral_count << " " << number(t.barrier / t.divider) << " "
                            << t.periodicity << " " << static_cast<int>(std::round(phase)) << " 0.0\n";
          }
        }
      }
    }

    std::ofstream data(folder + "molecule.data");
    data << "molecule\n\n"
         << n << " atoms\n"
         << bond_count << " bonds\n"
         << angle_count << " angles\n"
         << dihedral_count << " dihedrals\n\n"
         << types.size() << " atom types\n"
         << bond_count << " bond types\n"
         << angle_count << " angle types\n"
         << dihedral_count << " dihedral types\n\n"
         << "-30 30 xlo xhi\n-30 30 ylo yhi\n-30 30 zlo zhi\n\nMasses\n\n";
    for (std::size_t i = 0; i < types.size(); ++i)
      data << i + 1 << " " << number(Micro_object_type::instance().mass(types[i])) << "\n";
    data << "\nAtoms # full\n\n";
    for (int i = 0; i < n; ++i) {
      const QV::Atom& a = m.atom(i);
      // Full-style atom lines are id, molecule, type, charge, x, y, z. Every charge is 0.0, so
      // LAMMPS computes no Coulomb energy and none is compared.
      data << i + 1 << " 1 " << lammps_type[type_of(a)] << " 0.0 " << number(a.x()) << " " << number(a.y()) << " "
           << number(a.z()) << "\n";
    }
    data << "\nBonds\n\n" << bond_lines.str() << "\nAngles\n\n" << angle_lines.str() << "\nDihedrals\n\n"
         << dihedral_lines.str();
    ASSERT_TRUE(data.good());

    std::ofstream script(folder + "in.molecule");
    script << "units real\natom_style full\nboundary f f f\nread_data molecule.data\n"
           << "bond_style harmonic\nangle_style harmonic\ndihedral_style charmm\npair_style lj/cut 25.0\n"
           << "special_bonds lj 0.0 0.0 " << number(ff->scale_14_van_der_Waals) << " coul 0.0 0.0 0.0\n";
    for (std::size_t i = 0; i < types.size(); ++i) {
      // j starts at i, so each unordered type pair gets exactly one pair_coeff line.
      for (std::size_t j = i; j < types.size(); ++j) {
        // A / r^12 - B / r^6 as 4 eps ((sigma / r)^12 - (sigma / r)^6).
        const QV::Van_der_Waals_pair p = ff->pair_table[types[i]][types[j]];
        ASSERT_GT(p.a, 0);
        ASSERT_GT(p.b, 0);
        // epsilon = B^2 / (4A) and sigma = (A / B)^(1/6). With A = 4 and B = 4 both are 1, and 4
        // epsilon sigma^12 gives back A = 4.
        script << "pair_coeff " << i + 1 << " " << j + 1 << " " << number(p.b * p.b / (4 * p.a)) << " "
               << number(std::pow(p.a / p.b, 1.0 / 6)) << "\n";
      }
    }
    script << bond_coeffs.str() << angle_coeffs.str() << dihedral_coeffs.str()
           << "thermo_style custom ebond eangle edihed evdwl\nthermo_modify format float %.15g\nrun 0\n";
    ASSERT_TRUE(script.good());
  }

  // Runs LAMMPS on the folder's input and reads its four energies.
  void run_lammps(Sums& out) {
    const std::string output = km_test::run_lammps(lmp, folder, "in.molecule", 120000);
    ASSERT_FALSE(HasFailure());
    std::istringstream lines(output);
    std::string line;
    // Looks for the header line of the four energy columns, then reads the values from the line
    // after it; any other line is skipped.
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string w[4];
      if (words >> w[0] >> w[1] >> w[2] >> w[3] && w[0] == "E_bond" && w[1] == "E_angle" && w[2] == "E_dihed" &&
          w[3] == "E_vdwl") {
        ASSERT_TRUE(std::getline(lines, line)) << output;
        std::istringstream values(line);
        ASSERT_TRUE(values >> out.bond >> out.angle >> out.torsion >> out.pair) << line;
        return;
      }
    }
    FAIL() << "no energies in the LAMMPS output:\n" << output;
  }

  void compare(const char* name) {
    // The energy is built before write_input, and the missing-parameter count is checked after
    // each, since write_input asks the force field for every parameter again.
    const QV::AMBER_energy energy(molecule->atoms(), molecule->bonds(), *ff);
    ASSERT_EQ(ff->missing_count, 0);
    // An ASSERT inside write_input or run_lammps returns only from that helper;
    // ASSERT_NO_FATAL_FAILURE stops compare as well.
    ASSERT_NO_FATAL_FAILURE(write_input());
    ASSERT_EQ(ff->missing_count, 0);
    Sums lammps{};
    ASSERT_NO_FATAL_FAILURE(run_lammps(lammps));
    const Sums ours{energy.bond_sum(), energy.angle_sum(), energy.torsion_sum(), energy.pair_sum()};
    std::printf("%s, kcal/mol:\n", name);
    std::printf("  C++    bond %.12g  angle %.12g  torsion %.12g  pair %.12g\n", ours.bond, ours.angle, ours.torsion,
                ours.pair);
    std::printf("  LAMMPS bond %.12g  angle %.12g  torsion %.12g  pair %.12g\n", lammps.bond, lammps.angle,
                lammps.torsion, lammps.pair);
    // Both sides use the same parameters in double precision, so each term must agree to 1e-6
    // kcal/mol.
    EXPECT_NEAR(ours.bond, lammps.bond, 1e-6);
    EXPECT_NEAR(ours.angle, lammps.angle, 1e-6);
    EXPECT_NEAR(ours.torsion, lammps.torsion, 1e-6);
    EXPECT_NEAR(ours.pair, lammps.pair, 1e-6);
  }

  QString lmp;
  std::unique_ptr<QV::Force_field> ff;
  std::unique_ptr<km_test::Built_molecule> molecule;
  std::string folder;
};

TEST_F(AMBER_energy_against_LAMMPS, ethane) {
  km_test::build_ethane(*molecule);
  compare("ethane");
}

TEST_F(AMBER_energy_against_LAMMPS, ethane_pulled_out_of_shape) {
  // Every coordinate moved by up to 0.12 A, so that every angle and bond is off its minimum.
  int i = 0;
  for (const km_test::Atom_row& a : km_test::ethane_atoms) {
    // The offsets are sines with phases stepping 1.7 per atom and 2.3 per axis, so each coordinate
    // moves by a different amount of at most 0.12 A.
    molecule->add_atom(a.symbol, a.type, a.x + 0.12 * std::sin(1.7 * i), a.y + 0.12 * std::sin(1.7 * i + 2.3),
                       a.z + 0.12 * std::sin(1.7 * i + 4.6));
    ++i;
  }
  for (const auto& b : km_test::ethane_bonds) molecule->add_bond(b[0], b[1]);
  compare("distorted ethane");
}

TEST_F(AMBER_energy_against_LAMMPS, ethyl_methyl_ether) {
  for (const km_test::Atom_row& a : ether_atoms) molecule->add_atom(a.symbol, a.type, a.x, a.y, a.z);
  for (const auto& b : ether_bonds) molecule->add_bond(b[0], b[1]);
  const QV::AMBER_energy energy(molecule->atoms(), molecule->bonds(), *ff);
  // The ether has atom pairs more than three bonds apart, so the pair term is compared over a
  // non-empty set.
  EXPECT_GT(energy.van_der_Waals_terms().size(), 0);
  compare("ethyl methyl ether");
}
