// Fractional coordinates of triclinic cells turned into Cartesian ones by the crystal builder,
// compared with gemmi's orthogonalisation of the same cells (a along x, b in the x-y plane).
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Crystal_builder_impl.h"
#include "Factory/Prototype_repository.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "support/Child_program.h"
#include "support/Engine_prototypes.h"
#include "support/Gemmi_peer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Crystal_fractional_gemmi : public km_test::Engine_prototypes {
 protected:
  void SetUp() override {
    KM_SKIP_WITHOUT_GEMMI();
  }
};

TEST_F(Crystal_fractional_gemmi, triclinic_cells_agree_with_gemmi) {
  // Each cell is a, b, c in A, then alpha, beta, gamma in degrees; the last has equal edges and
  // all angles 60.
  const std::vector<std::array<double, 6>> cells = {
      {4, 5, 6, 80, 95, 105}, {10.2, 7.3, 12.9, 62.5, 101.25, 118.0}, {5.64, 5.64, 5.64, 60, 60, 60}};
  // Cell corners along each axis, an interior point, and points outside the cell (negative or
  // beyond 1), which the transformation must handle just the same.
  const std::vector<std::array<double, 3>> fractions = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.1, 0.2, 0.3}, {0.75, -0.5, 1.25}, {-0.33, 0.91, 0.47}};
  for (const auto& cell : cells) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    model->kit().box().set_lattice_parameters(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    for (const auto& f : fractions) {
      QV::Atom* atom = model->atom_prototype().clone(QV::Element("C"));
      // The fractional coordinates go in as the atom's position; fractional_to_cartesian then
      // rewrites them in place.
      atom->set_position(f[0], f[1], f[2]);
      model->add_atom(atom);
    }
    QV::Crystal_builder_impl builder(*model);
    builder.fractional_to_cartesian();

    std::ostringstream script;
    // Seventeen significant digits hand gemmi the same doubles the builder saw.
    script.precision(17);
    script << "import gemmi\nc = gemmi.UnitCell(" << cell[0] << "," << cell[1] << "," << cell[2] << "," << cell[3]
           << "," << cell[4] << "," << cell[5] << ")\n";
    for (const auto& f : fractions)
      script << "p = c.orthogonalize(gemmi.Fractional(" << f[0] << "," << f[1] << "," << f[2]
             << "))\nprint(repr(p.x), repr(p.y), repr(p.z))\n";
    // gemmi prints one x y z line per point, in the order the atoms were added, which the loop
    // below relies on.
    const km_test::Child_run run = km_test::run_child("/usr/bin/python3", {"-c", script.str()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream out(run.out);
    for (int i = 0; i < model->atom_count(); ++i) {
      double x, y, z;
      ASSERT_TRUE(out >> x >> y >> z) << run.out;
      const QV::Atom& atom = model->atom(i);
      // A tolerance of 1e-9 A leaves room only for rounding differences between the two
      // transformations.
      EXPECT_NEAR(atom.x(), x, 1e-9) << "cell " << cell[0] << " point " << i;
      EXPECT_NEAR(atom.y(), y, 1e-9) << "cell " << cell[0] << " point " << i;
      EXPECT_NEAR(atom.z(), z, 1e-9) << "cell " << cell[0] << " point " << i;
    }
  }
}

}  // namespace
