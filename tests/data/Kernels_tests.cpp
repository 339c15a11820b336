// The fragment kernels of data/Kernels: read with the native reader, they hold the experimental
// geometries listed in data/PROVENANCE.md, the central atom first, aromatic rings marked, and
// the committed files are what tools/make_kernels writes.
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Quelvane_file.h"
#include "support/Child_program.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The kernels are read from the source tree itself, so the test checks the committed files.
const std::string kernels = std::string(KM_SOURCE_DIR) + "/data/Kernels/";

// The file is read in binary, so the byte comparison of generated and committed kernels also sees
// line ends.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A bond length or an angle the source gives, by atom indices of the file.
struct Length {
  // a and b are atom indices in the order the file lists them. The check passes when the distance
  // is within tolerance of value.
  int a, b;
  double value;
  double tolerance;
};
struct Angle {
  // centre is the vertex; the angle is measured between the bonds centre-a and centre-b, in
  // degrees.
  int a, centre, b;
  double degrees;
  double tolerance;
};

// elements joins each atom's symbol in file order, so the central atom's symbol comes first: water
// is "OHH".
struct Kernel {
  const char* file;
  const char* elements;
  // "i-j" and the order's letter, for every bond.
  std::set<std::string> bonds;
  std::vector<Length> lengths;
  std::vector<Angle> angles;
};

const std::vector<Kernel>& table() {
  // Built once on the first call. Inside this function the name refers to this table, not to the
  // folder path.
  static const std::vector<Kernel> kernels = {
      {"CH4.qvl", "CHHHH", {"0-1 s", "0-2 s", "0-3 s", "0-4 s"},
       {{0, 1, 1.087, 1e-4}, {0, 2, 1.087, 1e-4}, {0, 3, 1.087, 1e-4}, {0, 4, 1.087, 1e-4}},
       {{1, 0, 2, 109.4712, 0.01}, {1, 0, 3, 109.4712, 0.01}, {1, 0, 4, 109.4712, 0.01}, {2, 0, 3, 109.4712, 0.01},
        {2, 0, 4, 109.4712, 0.01}, {3, 0, 4, 109.4712, 0.01}}},
      {"H2O.qvl", "OHH", {"0-1 s", "0-2 s"}, {{0, 1, 0.958, 1e-4}, {0, 2, 0.958, 1e-4}}, {{1, 0, 2, 104.48, 0.01}}},
      {"NH3.qvl", "NHHH", {"0-1 s", "0-2 s", "0-3 s"},
       {{0, 1, 1.012, 1e-4}, {0, 2, 1.012, 1e-4}, {0, 3, 1.012, 1e-4}},
       {{1, 0, 2, 106.7, 0.01}, {1, 0, 3, 106.7, 0.01}, {2, 0, 3, 106.7, 0.01}}},
      {"H2S.qvl", "SHH", {"0-1 s", "0-2 s"}, {{0, 1, 1.336, 1e-4}, {0, 2, 1.336, 1e-4}}, {{1, 0, 2, 92.11, 0.01}}},
      {"C2H4.qvl", "CCHHHH", {"0-1 d", "0-2 s", "0-3 s", "1-4 s", "1-5 s"},
       {{0, 1, 1.339, 1e-4}, {0, 2, 1.086, 1e-4}, {0, 3, 1.086, 1e-4}, {1, 4, 1.086, 1e-4}, {1, 5, 1.086, 1e-4}},
       {{2, 0, 3, 117.6, 0.01}, {4, 1, 5, 117.6, 0.01}, {2, 0, 1, 121.2, 0.01}}},
      {"HCHO.qvl", "COHH", {"0-1 d", "0-2 s", "0-3 s"},
       {{0, 1, 1.205, 1e-4}, {0, 2, 1.111, 1e-4}, {0, 3, 1.111, 1e-4}},
       {{2, 0, 3, 116.1, 0.01}, {1, 0, 2, 121.95, 0.01}}},
      {"Furan.qvl", "OCCCCHHHH",
       {"0-1 a", "1-2 a", "2-3 a", "3-4 a", "0-4 a", "1-5 s", "2-6 s", "3-7 s", "4-8 s"},
       {{0, 1, 1.3621, 1e-4}, {0, 4, 1.3621, 1e-4}, {1, 2, 1.3609, 1e-4}, {3, 4, 1.3609, 1e-4},
        {2, 3, 1.4309, 0.002},  // the ring closes within the source's rounding
        {1, 5, 1.0750, 1e-4}, {2, 6, 1.0768, 1e-4}},
       {{4, 0, 1, 106.55, 0.01}, {0, 1, 2, 110.65, 0.01}, {1, 2, 3, 106.07, 0.05}, {0, 1, 5, 115.92, 0.01},
        {1, 2, 6, 126.07, 0.01}}},
      {"Benzene.qvl", "CCCCCCHHHHHH",
       {"0-1 a", "1-2 a", "2-3 a", "3-4 a", "4-5 a", "0-5 a", "0-6 s", "1-7 s", "2-8 s", "3-9 s", "4-10 s", "5-11 s"},
       {{0, 1, 1.397, 1e-4}, {2, 3, 1.397, 1e-4}, {5, 0, 1.397, 1e-4}, {0, 6, 1.084, 1e-4}, {4, 10, 1.084, 1e-4}},
       {{0, 1, 2, 120, 0.01}, {5, 0, 1, 120, 0.01}, {6, 0, 1, 120, 0.01}}},
  };
  return kernels;
}

double distance(const QV::Atom& a, const QV::Atom& b) {
  // Plain Euclidean distance between the two atoms' coordinates.
  return std::sqrt(std::pow(a.x() - b.x(), 2) + std::pow(a.y() - b.y(), 2) + std::pow(a.z() - b.z(), 2));
}

double angle(const QV::Atom& a, const QV::Atom& centre, const QV::Atom& b) {
  const double u[3] = {a.x() - centre.x(), a.y() - centre.y(), a.z() - centre.z()};
  const double v[3] = {b.x() - centre.x(), b.y() - centre.y(), b.z() - centre.z()};
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  // The cosine is the dot product divided by both bond lengths. acos(-1) is π, used to convert
  // radians to degrees. For methane the cosine is -1/3, which gives 109.4712°.
  return std::acos(dot / distance(a, centre) / distance(b, centre)) * 180 / std::acos(-1.0);
}

class Kernel_files : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    QV::register_default_prototypes();
  }
  // Each call reads into a fresh clone of the model prototype.
  std::unique_ptr<QV::Model> read(const std::string& file) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Quelvane_file reader(*model);
    reader.set_builder(new QV::Default_builder);
    reader.read((kernels + file).c_str());
    return model;
  }
  // Finds an atom by its address, not by comparing values; returns -1 if the atom is not in the
  // model.
  static int index(const QV::Model& model, const QV::Atom& atom) {
    for (int i = 0; i < model.atom_count(); ++i)
      if (&model.atom(i) == &atom) return i;
    return -1;
  }
};

TEST_F(Kernel_files, each_kernel_holds_its_experimental_geometry_central_atom_first) {
  for (const Kernel& kernel : table()) {
    SCOPED_TRACE(kernel.file);
    std::unique_ptr<QV::Model> model = read(kernel.file);
    std::string elements;
    for (int i = 0; i < model->atom_count(); ++i) elements += model->atom(i).element().symbol();
    EXPECT_EQ(elements, kernel.elements);
    std::set<std::string> bonds;
    for (int i = 0; i < model->bond_count(); ++i) {
      const QV::Bond& bond = model->bond(i);
      QV::Order order;
      // Sorting the pair makes the key match the table whichever way round the bond stores its
      // atoms.
      int a = index(*model, bond.atom(0)), b = index(*model, bond.atom(1));
      if (a > b) std::swap(a, b);
      bonds.insert(std::to_string(a) + "-" + std::to_string(b) + " " + bond.order(order).letter());
    }
    EXPECT_EQ(bonds, kernel.bonds);
    EXPECT_EQ(model->molecule_count(), 1);
    // Skips lengths and angles when the atoms came back in another order, since the table's
    // indices would then name the wrong atoms.
    if (elements != kernel.elements) continue;
    for (const Length& l : kernel.lengths)
      EXPECT_NEAR(distance(model->atom(l.a), model->atom(l.b)), l.value, l.tolerance) << l.a << "-" << l.b;
    for (const Angle& a : kernel.angles)
      EXPECT_NEAR(angle(model->atom(a.a), model->atom(a.centre), model->atom(a.b)), a.degrees, a.tolerance)
          << a.a << "-" << a.centre << "-" << a.b;
  }
  // The reads may report nothing, or only empty status lines.
  EXPECT_TRUE(user.reports.empty() || user.reports == std::vector<std::string>(user.reports.size(), "status: "));
}

// The hydrogen completion lays these kernels over atoms by turning them; a bond along an axis
// would make some of its turns degenerate.
TEST_F(Kernel_files, no_bond_of_methane_or_water_lies_along_a_coordinate_axis) {
  // Methane and water are the two kernels that the hydrogen completion turns over atoms.
  for (const char* file : {"CH4.qvl", "H2O.qvl"}) {
    std::unique_ptr<QV::Model> model = read(file);
    ASSERT_GT(model->bond_count(), 0) << file;
    for (int i = 0; i < model->bond_count(); ++i) {
      const QV::Bond& bond = model->bond(i);
      const double d[3] = {bond.atom(1).x() - bond.atom(0).x(), bond.atom(1).y() - bond.atom(0).y(),
                           bond.atom(1).z() - bond.atom(0).z()};
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (int k = 0; k < 3; ++k)
        EXPECT_LT(std::fabs(d[k]) / length, std::cos(5 * std::acos(-1.0) / 180)) << file << " bond " << i << " axis " << k;
    }
  }
}

TEST_F(Kernel_files, the_committed_kernels_are_what_the_generator_writes) {
  // The generator writes into a folder under the test root, so the committed kernels are never
  // overwritten.
  const std::string out = root() + "Kernels";
  std::filesystem::create_directories(out);
  const km_test::Child_run run = km_test::run_child(KM_MAKE_KERNELS, {out});
  // A nonzero exit fails the test and shows the generator's error output.
  ASSERT_EQ(run.status, 0) << run.err;
  for (const Kernel& kernel : table())
    EXPECT_EQ(contents(out + "/" + kernel.file), contents(kernels + kernel.file)) << kernel.file;
}

}  // namespace
