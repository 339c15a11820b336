#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/List_interactions.h"
#include "Energy/Pair_terms.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "support/Chem_data_fixture.h"
#include "support/Random_rotation.h"
#include "support/Lammps_run.h"
#include "support/Installed.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// One atom of a small rigid molecule: element, AMBER94 type, charge, place (A).
struct Site {
  const char* element;
  const char* type;
  double charge;
  double x, y, z;
};

struct Liquid_recipe {
  std::vector<Site> sites;
  std::vector<std::pair<int, int>> bonds;
  double spacing;  // of the molecules' lattice, A
  int side;        // molecules along each edge
};

// TIP3P water and a methanol with charges of its usual size (neutral).
const Liquid_recipe water{{{"O", "OW", -0.834, 0, 0, 0},
                           {"H", "HW", 0.417, 0.7570, 0, 0.5859},
                           {"H", "HW", 0.417, -0.7570, 0, 0.5859}},
                          {{0, 1}, {0, 2}},
                          3.104,
                          8};
const Liquid_recipe methanol{{{"C", "CT", 0.116, 0, 0, 0},
                              {"O", "OH", -0.6, 1.43, 0, 0},
                              {"H", "HO", 0.394, 1.75, 0.905, 0},
                              {"H", "H1", 0.03, -0.36, 1.03, 0},
                              {"H", "H1", 0.03, -0.36, -0.51, 0.89},
                              {"H", "H1", 0.03, -0.36, -0.51, -0.89}},
                             {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}},
                             4.07,
                             5};

}  // namespace

// The nonbonded energy of the pair-list terms in a periodic liquid against LAMMPS given the same
// pair potential: the Van der Waals pairs A/r^12 - B/r^6 and the damped Coulomb
// k q_i q_j (1/r - 3/(2R) + r^2/(2R^3)), both cut at R (half the cell or the force field's
// cut-off), are written for LAMMPS as a pair table per type pair, with the Coulomb constant
// and the charges in it; bonded neighbours (every intramolecular pair of these molecules) are
// left out on both sides, so LAMMPS's pair energy is our intermolecular energy.
class List_interactions_against_LAMMPS : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    lmp = km_test::lammps_program();
    if (lmp.isEmpty()) KM_SKIP_MISSING("LAMMPS (lmp) is not installed");
    QV::register_default_prototypes();
    folder = km_test::make_temp_folder("km-lists-lammps-");
  }
  void TearDown() override {
    if (!folder.empty()) km_test::remove_tree(folder);
    Chem_data_fixture::TearDown();
  }

  // The molecules on a cubic lattice in random orientations, none closer than 1.8 A to an atom
  // of another, in the periodic cube of the lattice.
  std::unique_ptr<QV::Model> build(const Liquid_recipe& recipe) {
    std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
    m->kit().replica().replace(new QV::Force_field(QV::Text("AMBER94")), [](QV::Force_field* f) { delete f; });
    const double edge = recipe.spacing * recipe.side;
    std::mt19937 random(2024);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<std::array<double, 3>> placed;
    QV::Default_builder builder;
    for (int n = 0; n < recipe.side * recipe.side * recipe.side; ++n) {
      const double centre[3] = {recipe.spacing * (n % recipe.side), recipe.spacing * ((n / recipe.side) % recipe.side),
                                recipe.spacing * (n / (recipe.side * recipe.side))};
      std::vector<std::array<double, 3>> atoms;
      for (int attempt = 0;; ++attempt) {
        EXPECT_LT(attempt, 1000) << "no room for molecule " << n;
        if (attempt == 1000) return m;
        const km_test::Rotation r = km_test::random_rotation(random, gauss);
        atoms.clear();
        for (const Site& s : recipe.sites) {
          std::array<double, 3> p;
          for (int k = 0; k < 3; ++k) p[k] = centre[k] + r[k][0] * s.x + r[k][1] * s.y + r[k][2] * s.z;
          atoms.push_back(p);
        }
        bool clear = true;
        for (const auto& p : atoms)
          for (const auto& o : placed) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k) {
              const double d = p[k] - o[k];
              const double image = d - edge * std::round(d / edge);
              d2 += image * image;
            }
            clear = clear && d2 > 1.8 * 1.8;
          }
        if (clear) break;
      }
      const int first = m->atom_count();
      for (std::size_t i = 0; i < atoms.size(); ++i) {
        const Site& s = recipe.sites[i];
        QV::Atom& a = builder.add_atom(*m, QV::Element(s.element));
        a.set_position(atoms[i][0], atoms[i][1], atoms[i][2]);
        a.set_charge(s.charge);
        a.kit().set_mot_type_index(::Micro_object_type::instance().index_of(s.type));
        placed.push_back(atoms[i]);
      }
      for (const auto& b : recipe.bonds)
        builder.add_bond(*m, m->atom(first + b.first), m->atom(first + b.second), QV::Order::Single);
    }
    m->detect_molecules();
    m->kit().boundary_conditions().use_model_box();
    EXPECT_TRUE(m->kit().boundary_conditions().box().set_lengths(edge, edge, edge));
    return m;
  }

  // Writes the model and its pair tables, runs LAMMPS and returns its pair energy.
  double lammps_pair_energy(const QV::Model& m, const Liquid_recipe& recipe, double cut) {
    QV::Force_field& field = const_cast<QV::Model&>(m).kit().replica().force_field();
    const int per = static_cast<int>(recipe.sites.size());
    const double edge = recipe.spacing * recipe.side;
    std::ofstream data(folder + "liquid.data");
    const int molecules = m.atom_count() / per;
    const int bonds = molecules * static_cast<int>(recipe.bonds.size());
    data << "liquid\n\n" << m.atom_count() << " atoms\n" << bonds << " bonds\n" << per << " atom types\n1 bond types\n\n0 "
         << number(edge) << " xlo xhi\n0 "
         << number(edge) << " ylo yhi\n0 " << number(edge) << " zlo zhi\n\nMasses\n\n";
    for (int t = 0; t < per; ++t) data << t + 1 << " " << number(QV::Element(recipe.sites[t].element).mass()) << "\n";
    data << "\nAtoms # full\n\n";
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      data << i + 1 << " " << i / per + 1 << " " << i % per + 1 << " 0 " << number(a.x()) << " " << number(a.y()) << " "
           << number(a.z()) << "\n";
    }
    // The bonds only tell LAMMPS which pairs are bonded neighbours.
    data << "\nBonds\n\n";
    for (int n = 0, id = 0; n < molecules; ++n)
      for (const auto& b : recipe.bonds)
        data << ++id << " 1 " << n * per + b.first + 1 << " " << n * per + b.second + 1 << "\n";
    data.close();

    // Points equally spaced in r^2, as LAMMPS interpolates them.
    const int points = 20000;
    const double low = 1.0;
    const double k = QV::coulomb_constant / field.dielectric;
    std::ofstream table(folder + "liquid.table");
    std::ostringstream coefficients;
    for (int i = 0; i < per; ++i)
      for (int j = i; j < per; ++j) {
        const ::Micro_object_type& types = ::Micro_object_type::instance();
        const QV::Van_der_Waals_pair p =
            field.pair_table[types.index_of(recipe.sites[i].type)][types.index_of(recipe.sites[j].type)];
        const double qq = k * recipe.sites[i].charge * recipe.sites[j].charge;
        const std::string key = "P" + std::to_string(i + 1) + "_" + std::to_string(j + 1);
        table << key << "\nN " << points << " RSQ " << number(low) << " " << number(cut) << "\n\n";
        for (int n = 0; n < points; ++n) {
          const double r = std::sqrt(low * low + (cut * cut - low * low) * n / (points - 1));
          const double r6 = std::pow(r, 6);
          const double e = p.a / (r6 * r6) - p.b / r6 + qq * (1 / r - 1.5 / cut + r * r / (2 * cut * cut * cut));
          const double f = 12 * p.a / (r6 * r6 * r) - 6 * p.b / (r6 * r) + qq * (1 / (r * r) - r / (cut * cut * cut));
          table << n + 1 << " " << number(r) << " " << number(e) << " " << number(f) << "\n";
        }
        table << "\n";
        coefficients << "pair_coeff " << i + 1 << " " << j + 1 << " liquid.table " << key << " " << number(cut) << "\n";
      }
    table.close();

    std::ofstream script(folder + "in.liquid");
    script << "units real\natom_style full\nboundary p p p\nread_data liquid.data\npair_style table spline " << points
           << "\n"
           << coefficients.str() << "bond_style zero\nbond_coeff *\nspecial_bonds lj/coul 0.0 0.0 0.0\nneighbor 2.0 bin\nthermo_style custom evdwl\nthermo_modify format float %.15g\nrun 0\n";
    script.close();

    const std::string output = km_test::run_lammps(lmp, folder, "in.liquid", 300000);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string word;
      if (words >> word && word == "E_vdwl" && std::getline(lines, line)) return std::stod(line);
    }
    ADD_FAILURE() << "no energy in the LAMMPS output:\n" << output;
    return 0;
  }

  // With a turn, the atoms and the cell are turned together once LAMMPS has the model as built
  // (LAMMPS takes a cell only with a along x and b in the x-y plane): a turned cell is the same
  // periodic liquid, with the same energy.
  void compare(const Liquid_recipe& recipe, const char* name, const km_test::Rotation* turn = nullptr) {
    std::unique_ptr<QV::Model> m = build(recipe);
    ASSERT_FALSE(HasFailure());
    const double edge = recipe.spacing * recipe.side;
    const double cut = std::min(m->kit().replica().force_field().nonbonded_cut_off(), edge / 2);
    const double theirs = lammps_pair_energy(*m, recipe, cut);
    if (turn) {
      const km_test::Rotation& r = *turn;
      const auto turned = [&r](double x, double y, double z) {
        return std::array<double, 3>{r[0][0] * x + r[0][1] * y + r[0][2] * z, r[1][0] * x + r[1][1] * y + r[1][2] * z,
                                     r[2][0] * x + r[2][1] * y + r[2][2] * z};
      };
      for (int i = 0; i < m->atom_count(); ++i) {
        QV::Atom& a = m->atom(i);
        const std::array<double, 3> p = turned(a.x(), a.y(), a.z());
        a.set_position(p[0], p[1], p[2]);
      }
      QV::Box& box = m->kit().boundary_conditions().box();
      std::array<double, 3> v[3];
      int k = 0;
      for (const QV::Vector_3D* e : {&box.a(), &box.b(), &box.c()}) v[k++] = turned(e->x(), e->y(), e->z());
      ASSERT_TRUE(box.set_vectors(QV::Vector_3D_impl(v[0][0], v[0][1], v[0][2]),
                                  QV::Vector_3D_impl(v[1][0], v[1][1], v[1][2]),
                                  QV::Vector_3D_impl(v[2][0], v[2][1], v[2][2])));
    }
    QV::List_interactions lists(*m);
    lists.set_locked(true);
    lists.make_own_list(0);  // the pairs within the cut-off, as LAMMPS takes them
    lists.energy();
    lists.set_locked(false);
    const double ours = lists.intermolecular_van_der_Waals_energy() + lists.intermolecular_electrostatic_energy();
    const double scale = std::fabs(lists.intermolecular_van_der_Waals_energy()) +
                         std::fabs(lists.intermolecular_electrostatic_energy());
    // The same terms over all pairs in double precision, without the lists' softening.
    QV::Yakub_Ronchi_interactions plain(*m);
    plain.energy();
    const double exact = plain.intermolecular_van_der_Waals_energy() + plain.intermolecular_electrostatic_energy();
    std::printf("%s, %d atoms, R %.4g A, kcal/mol: lists %.10g, all pairs %.10g, LAMMPS %.10g\n", name, m->atom_count(),
                cut, ours, exact, theirs);
    EXPECT_GT(std::fabs(lists.intermolecular_electrostatic_energy()), 1.0);
    EXPECT_NEAR(exact, theirs, 1e-7 * scale);
    // The lists hold A and C6 in single precision.
    EXPECT_NEAR(ours, theirs, 1e-5 * scale);
  }

  QString lmp;
  std::string folder;
};

TEST_F(List_interactions_against_LAMMPS, the_pair_energy_of_a_periodic_water_box_agrees) { compare(water, "water"); }

TEST_F(List_interactions_against_LAMMPS, the_pair_energy_of_periodic_liquid_methanol_agrees) {
  compare(methanol, "methanol");
}

// The turns: 30 degrees about z, and one about a slanted axis, which moves every vector off its
// axis.
TEST_F(List_interactions_against_LAMMPS, a_water_box_turned_with_its_cell_keeps_its_pair_energy) {
  const double t = 30 * M_PI / 180;
  const km_test::Rotation about_z{{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
  std::mt19937 random(11);
  std::normal_distribution<double> gauss(0, 1);
  const km_test::Rotation slanted = km_test::random_rotation(random, gauss);
  for (const km_test::Rotation* turn : {&about_z, &slanted}) {
    SCOPED_TRACE(turn == &about_z ? "about z" : "about a slanted axis");
    compare(water, "turned water", turn);
  }
}
