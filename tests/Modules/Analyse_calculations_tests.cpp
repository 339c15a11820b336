#include "Analyse_calculations.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Modules/Charged_pair_fixture.h"
#include "core/Model/Model_fixture.h"
#include "support/Installed.h"
#include "support/Rdf_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using km_test::Charged_pair;

class Analyse_calculations : public km_test::Model_fixture {
 protected:
  Analyse_calculations() {
    folder = fs::temp_directory_path() / ("km_analyse_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  ~Analyse_calculations() override { fs::remove_all(folder); }

  void cube(double a) {
    QV::Model_kit& kit = model->kit();
    ASSERT_TRUE(kit.box().set_lattice_parameters(a, a, a, 90, 90, 90));
    kit.boundary_conditions().use_model_box();
  }
  QV::Atom& typed(int type, double x, double y, double z) {
    QV::Atom& a = atom("O", x, y, z);
    a.kit().set_fine_type_id(type);
    return a;
  }
  static std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string s; std::getline(in, s);) out.push_back(s);
    return out;
  }
  // Runs the NumPy script on the arguments and compares the 100 "centre g" lines it prints with
  // the file written; the pairs should spread over many bins.
  void expect_numpy_distribution(const std::string& script, const std::string& arguments, const fs::path& ours_file) {
    const fs::path script_file = folder / "rdf.py", expected = folder / "numpy.txt";
    std::ofstream(script_file) << script;
    const std::string command = "/usr/bin/python3 " + script_file.string() + " " + arguments + " > " + expected.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto ours = lines_of(ours_file);
    const auto theirs = lines_of(expected);
    ASSERT_EQ(ours.size(), 100u);
    ASSERT_EQ(theirs.size(), 100u);
    int filled = 0;
    for (int k = 0; k < 100; ++k) {
      double c1, g1, c2, g2;
      std::istringstream(ours[k]) >> c1 >> g1;
      std::istringstream(theirs[k]) >> c2 >> g2;
      EXPECT_NEAR(c1, c2, 1e-9) << k;
      EXPECT_NEAR(g1, g2, 1e-5 * std::max(1.0, std::abs(g2))) << "bin " << k;
      if (g2 > 0) ++filled;
    }
    EXPECT_GT(filled, 20) << "the box should spread its pairs over many bins";
  }

  fs::path folder;
};

TEST_F(Analyse_calculations, the_distribution_needs_a_periodic_box_and_one_or_two_selected_atoms) {
  QV::Atom& a = typed(1, 0, 0, 0);
  QV::Atom& b = typed(1, 3, 0, 0);
  QV::Atom& c = typed(2, 6, 0, 0);
  a.kit().set_selected(true);
  EXPECT_EQ(std::string(QV::rdf_refusal(*model).c_str()), "Periodic box should be defined.");
  cube(20);
  EXPECT_EQ(std::string(QV::rdf_refusal(*model).c_str()), "");
  b.kit().set_selected(true);
  EXPECT_EQ(std::string(QV::rdf_refusal(*model).c_str()), "");
  c.kit().set_selected(true);
  EXPECT_EQ(std::string(QV::rdf_refusal(*model).c_str()), "To calculate RDF select one or two appropriate atoms.");
  for (QV::Atom* x : {&a, &b, &c}) x->kit().set_selected(false);
  EXPECT_EQ(std::string(QV::rdf_refusal(*model).c_str()), "To calculate RDF select one or two appropriate atoms.");
}

TEST_F(Analyse_calculations, two_atoms_of_one_type_fill_one_bin_twice_and_the_file_has_a_hundred_lines) {
  cube(20);
  typed(1, 0, 0, 0).kit().set_selected(true);
  typed(1, 3.05, 0, 0);
  typed(2, 1, 1, 1);  // another type takes no part
  const QV::Rdf_histogram h = QV::rdf_histogram(*model);
  EXPECT_EQ(h.pairs, 2);
  EXPECT_EQ(h.bins[30], 2);
  long total = 0;
  for (long b : h.bins) total += b;
  EXPECT_EQ(total, 2);
  // N = 1, rho = 1 / 8000: g_30 = 2 / (1/8000 * 4.18879 * (3.1^3 - 3^3)).
  EXPECT_NEAR(QV::rdf_value(h, 30), 2 / (1.0 / 8000 * 4.1887902047863905 * (3.1 * 3.1 * 3.1 - 27)), 1e-9);
  const fs::path file = folder / "RDF.xls";
  ASSERT_TRUE(QV::write_rdf(h, file.string().c_str()));
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0], "0.05\t0");
  EXPECT_EQ(lines[99].substr(0, 5), "9.95\t");
  EXPECT_EQ(lines[30].substr(0, 5), "3.05\t");
}

TEST_F(Analyse_calculations, distances_are_taken_at_the_minimum_image) {
  cube(20);
  typed(1, 0, 0, 0).kit().set_selected(true);
  typed(1, 19, 0, 0);
  typed(1, -10.5, 0, 0);  // 9.5 from either at their images
  const QV::Rdf_histogram h = QV::rdf_histogram(*model);
  EXPECT_EQ(h.pairs, 6);
  EXPECT_EQ(h.bins[10], 2) << "19 apart along x in a 20 box is 1 apart";
  EXPECT_EQ(h.bins[95], 4) << "-10.5 is 9.5 from 0 and from 19";
}

TEST_F(Analyse_calculations, without_a_pair_nothing_is_divided_by_zero) {
  cube(10);
  typed(1, 0, 0, 0).kit().set_selected(true);  // the only atom of its type
  const QV::Rdf_histogram h = QV::rdf_histogram(*model);
  EXPECT_EQ(h.pairs, 0);
  for (int k = 0; k < QV::Rdf_histogram::bin_count; ++k) {
    ASSERT_TRUE(std::isfinite(QV::rdf_value(h, k))) << k;
    EXPECT_EQ(QV::rdf_value(h, k), 0);
  }
}

TEST_F(Analyse_calculations, a_file_that_can_not_be_written_is_no_success) {
  cube(10);
  typed(1, 0, 0, 0).kit().set_selected(true);
  EXPECT_FALSE(QV::write_rdf(QV::rdf_histogram(*model), (folder / "missing" / "RDF.xls").string().c_str()));
}

// The same atoms through NumPy: ordered pairs of types A and B at their minimum image, binned by
// numpy.histogram, normalised as g = n_k / (N rho 4/3 pi (r2^3 - r1^3)).
TEST_F(Analyse_calculations, a_periodic_box_of_two_types_agrees_with_a_numpy_histogram) {
  if (!fs::exists("/usr/bin/python3")) KM_SKIP_MISSING("/usr/bin/python3 is missing");
  const double edge = 14.0;
  cube(edge);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-2, edge + 2);  // some outside the cell
  const fs::path positions = folder / "atoms.txt";
  {
    std::ofstream out(positions);
    out.precision(17);
    for (int i = 0; i < 60; ++i) {
      const int type = 1 + i % 3;  // three types, 1 and 2 measured
      const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
      QV::Atom& a = typed(type, x, y, z);
      if (i == 4 || i == 5) a.kit().set_selected(true);  // types 2 and 3
      out << type << ' ' << x << ' ' << y << ' ' << z << '\n';
    }
  }
  const fs::path file = folder / "RDF.xls";
  ASSERT_TRUE(QV::write_rdf(QV::rdf_histogram(*model), file.string().c_str()));
  const std::string script =
      "import numpy as np, sys\n"
      "d = np.loadtxt(sys.argv[1]); L = float(sys.argv[2])\n"
      "a = d[d[:,0] == 2][:,1:]; b = d[d[:,0] == 3][:,1:]\n"
      "v = a[:,None,:] - b[None,:,:]\n"
      "v -= L * np.where(v / L > 0, np.trunc(v / L + 0.5), np.trunc(v / L - 0.5))\n"
      "r = np.sqrt((v * v).sum(-1)).ravel()\n"
      "n, edges = np.histogram(r, bins=100, range=(0.0, 10.0))\n"
      "N = int(np.sqrt(r.size)); rho = N / L**3\n"
      "g = n / (N * rho * 4.0 / 3.0 * np.pi * (edges[1:]**3 - edges[:-1]**3))\n"
      "for c, x in zip(edges[:-1] + 0.05, g): print('%.17g %.17g' % (c, x))\n";
  expect_numpy_distribution(script, positions.string() + " 14", file);
}

// Untyped atoms (as read from PDB) in a box of three different edges, against NumPy: a selected
// oxygen stands for the oxygens alone, and each axis wraps with its own edge.
TEST_F(Analyse_calculations, untyped_atoms_pair_by_element_and_each_axis_wraps_with_its_own_edge) {
  if (!fs::exists("/usr/bin/python3")) KM_SKIP_MISSING("/usr/bin/python3 is missing");
  const double edge[3] = {13.0, 17.0, 23.0};
  ASSERT_TRUE(model->kit().box().set_lattice_parameters(edge[0], edge[1], edge[2], 90, 90, 90));
  model->kit().boundary_conditions().use_model_box();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-0.1, 1.1);  // some outside the cell
  const fs::path positions = folder / "atoms.txt";
  {
    std::ofstream out(positions);
    out.precision(17);
    for (int i = 0; i < 90; ++i) {
      const bool oxygen = i % 3 == 0;
      const double x = edge[0] * unit(random), y = edge[1] * unit(random), z = edge[2] * unit(random);
      QV::Atom& a = atom(oxygen ? "O" : "H", x, y, z);
      if (i == 6) a.kit().set_selected(true);
      out << (oxygen ? 8 : 1) << ' ' << x << ' ' << y << ' ' << z << '\n';
    }
  }
  const QV::Rdf_histogram h = QV::rdf_histogram(*model);
  EXPECT_EQ(std::string(h.counted.c_str()), "O-O pairs (by element: these atoms have no force-field type)");
  EXPECT_EQ(h.pairs, 30 * 29);
  const fs::path file = folder / "RDF.xls";
  ASSERT_TRUE(QV::write_rdf(h, file.string().c_str()));
  const std::string script =
      "import numpy as np, sys\n"
      "d = np.loadtxt(sys.argv[1]); L = np.array([float(x) for x in sys.argv[2:5]])\n"
      "o = d[d[:,0] == 8][:,1:]\n"
      "v = o[:,None,:] - o[None,:,:]\n"
      "s = v / L\n"
      "v -= L * np.where(s > 0, np.trunc(s + 0.5), np.trunc(s - 0.5))\n"
      "r = np.sqrt((v * v).sum(-1))[~np.eye(len(o), dtype=bool)]\n"
      "n, edges = np.histogram(r, bins=100, range=(0.0, 10.0))\n"
      "N = int(np.sqrt(r.size)); rho = N / L.prod()\n"
      "g = n / (N * rho * 4.0 / 3.0 * np.pi * (edges[1:]**3 - edges[:-1]**3))\n"
      "for c, x in zip(edges[:-1] + 0.05, g): print('%.17g %.17g' % (c, x))\n";
  expect_numpy_distribution(script, positions.string() + " 13 17 23", file);
}

// Cells of every kind against NumPy, which takes every pair's nearest image by trying the
// lattice translations around it one by one: a triclinic cell (80, 95, 105 degrees), a
// 20 x 22 x 24 cell with right angles turned 30 degrees about z (and its atoms with it), and
// a triclinic cell turned about a slanted axis. Atoms lie in and about the cell.
TEST_F(Analyse_calculations, every_cell_takes_the_nearest_image_over_its_lattice_as_numpy_does) {
  if (!fs::exists("/usr/bin/python3")) KM_SKIP_MISSING("/usr/bin/python3 is missing");
  struct Cell {
    const char* name;
    double lengths[3], angles[3];
    double axis[3], degrees;  // the turn of the cell in standard orientation
  };
  const Cell cells[] = {
      {"triclinic", {14, 15, 16}, {80, 95, 105}, {0, 0, 1}, 0},
      {"right angles turned about z", {20, 22, 24}, {90, 90, 90}, {0, 0, 1}, 30},
      {"triclinic turned about a slanted axis", {14, 15, 16}, {80, 95, 105}, {1, 2, 2}, 50},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    model->clear();
    QV::Box& box = model->kit().box();
    ASSERT_TRUE(box.set_lattice_parameters(cell.lengths[0], cell.lengths[1], cell.lengths[2], cell.angles[0],
                                           cell.angles[1], cell.angles[2]));
    // Rodrigues' turn about the unit axis.
    const double norm = std::sqrt(cell.axis[0] * cell.axis[0] + cell.axis[1] * cell.axis[1] + cell.axis[2] * cell.axis[2]);
    const double u[3] = {cell.axis[0] / norm, cell.axis[1] / norm, cell.axis[2] / norm};
    const double t = cell.degrees * M_PI / 180, c = std::cos(t), s = std::sin(t);
    const auto turned = [&](const QV::Vector_3D& v) {
      const double p[3] = {v.x(), v.y(), v.z()};
      const double along = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
      const double cross[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
      return QV::Vector_3D_impl(p[0] * c + cross[0] * s + u[0] * along * (1 - c),
                                p[1] * c + cross[1] * s + u[1] * along * (1 - c),
                                p[2] * c + cross[2] * s + u[2] * along * (1 - c));
    };
    ASSERT_TRUE(box.set_vectors(turned(box.a()), turned(box.b()), turned(box.c())));
    model->kit().boundary_conditions().use_model_box();
    ASSERT_FALSE(box.is_rectangular());
    const QV::Vector_3D* lattice[3] = {&box.a(), &box.b(), &box.c()};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> fraction(-0.2, 1.2);
    for (int i = 0; i < 120; ++i) {
      const double f[3] = {fraction(random), fraction(random), fraction(random)};
      double p[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        p[0] += f[k] * lattice[k]->x();
        p[1] += f[k] * lattice[k]->y();
        p[2] += f[k] * lattice[k]->z();
      }
      QV::Atom& a = atom(i % 2 == 0 ? "O" : "H", p[0], p[1], p[2]);
      if (i == 10) a.kit().set_selected(true);
    }
    const QV::Rdf_histogram h = QV::rdf_histogram(*model);
    EXPECT_EQ(h.pairs, 60 * 59);
    const fs::path file = folder / "RDF.xls";
    ASSERT_TRUE(QV::write_rdf(h, file.string().c_str()));
    const int oxygen = model->atom(10).element().number();
    km_test::expect_reference_rdf(*model, oxygen, oxygen, file.string(), folder.string());
  }
}

TEST_F(Analyse_calculations, a_model_at_rest_has_no_temperature) {
  atom("C", 0, 0, 0);
  atom("C", 1.5, 0, 0);
  EXPECT_EQ(std::string(QV::temperature_text(*model).c_str()), "temperature 0 K    -273.15 degrees");
}

TEST_F(Analyse_calculations, the_dipole_moment_of_a_point_charge_and_of_a_water_model) {
  QV::Atom& lone = atom("Na", 1, 0, 0);
  lone.set_charge(1);
  EXPECT_EQ(std::string(QV::dipole_moment_text(*model).c_str()), "Dipole_moment 4.80321 Debye  X 4.80321  Y 0  Z 0");
  lone.set_charge(0);
  // TIP3P water: r(OH) 0.9572, HOH 104.52 degrees, q(H) 0.417, q(O) -0.834; its dipole moment
  // is 2.347 D (Jorgensen et al. 1983) along the bisector, here +y.
  const double half = 104.52 / 2 * M_PI / 180;
  atom("O", 0, 0, 0).set_charge(-0.834);
  atom("H", 0.9572 * std::sin(half), 0.9572 * std::cos(half), 0).set_charge(0.417);
  atom("H", -0.9572 * std::sin(half), 0.9572 * std::cos(half), 0).set_charge(0.417);
  const std::string text = QV::dipole_moment_text(*model).c_str();
  double size = 0, x = 1, y = 0, z = 1;
  ASSERT_EQ(std::sscanf(text.c_str(), "Dipole_moment %lg Debye  X %lg  Y %lg  Z %lg", &size, &x, &y, &z), 4) << text;
  EXPECT_NEAR(size, 2.347, 1e-3);
  EXPECT_NEAR(y, size, 1e-9);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_EQ(z, 0);
}

// The pair at rest in a 20 A cube: its virial is W = -r F (the pull, against the separation) and
// its pressure W / (3 V), in kcal/(mol A^3); such a unit is 4184 J / 6.02214076e23 per 1e-30 m^3
// in Pa, and an atmosphere is 101325 Pa. The program's factor, 6.951e9 Pa, is within 5e-4 of
// that; a bar is 1.3 % less than an atmosphere.
TEST_F(Charged_pair, the_pressure_of_a_pair_at_rest_is_its_virial_over_three_volumes_in_atm_and_Pa) {
  ASSERT_TRUE(model->kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90));
  model->kit().boundary_conditions().use_model_box();
  const std::string text = QV::pressure_text(*model).c_str();
  double atm = 0, pa = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "pressure %lg atm    %lg Pa", &atm, &pa), 2) << text;
  const double expected = -r * pull() / (3 * 20.0 * 20 * 20) * 4184 / 6.02214076e23 / 1e-30;
  EXPECT_NEAR(pa, expected, 1e-3 * std::fabs(expected)) << text;
  EXPECT_NEAR(atm, expected / 101325, 1e-3 * std::fabs(expected / 101325)) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << "every atom is typed: " << text;
}

}  // namespace
