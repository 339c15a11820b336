/*
 * Checks a radial distribution file written by the program against a Python reference script. The
 * model's atoms are written as "element x y z" lines, and the script gets the two atomic numbers
 * and the nine box vector components. Both outputs must then match line by line over 100 bins.
 */
#include "support/Rdf_reference.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Geometry/Vector_3D.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "support/Child_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace km_test {

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string s; std::getline(in, s);) out.push_back(s);
  return out;
}

// Seventeen significant digits let a double pass through text and back unchanged, so the script
// sees exactly the coordinates and box the model holds.
std::string number(double x) {
  std::ostringstream out;
  out.precision(17);
  out << x;
  return out.str();
}

}  // namespace

void expect_reference_rdf(const QV::Model& model, int element_a, int element_b, const std::string& ours,
                          const std::string& folder) {
  const std::string atoms = folder + "/rdf_atoms.txt";
  {
    std::ofstream out(atoms);
    for (int i = 0; i < model.atom_count(); ++i) {
      const QV::Atom& a = model.atom(i);
      out << a.element().number() << ' ' << number(a.x()) << ' ' << number(a.y()) << ' ' << number(a.z()) << '\n';
    }
  }
  std::vector<std::string> arguments = {std::string(KM_SOURCE_DIR) + "/tests/support/rdf_reference.py", atoms,
                                        std::to_string(element_a), std::to_string(element_b)};
  // The box vectors follow the atomic numbers as a, b, c, each as x y z: nine numbers in all.
  const QV::Box& box = model.kit().boundary_conditions().current_box();
  for (const QV::Vector_3D* v : {&box.a(), &box.b(), &box.c()})
    for (double x : {v->x(), v->y(), v->z()}) arguments.push_back(number(x));
  const Child_run run = run_child("/usr/bin/python3", arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream file(ours);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> mine = lines_of(written), theirs = lines_of(run.out);
  ASSERT_EQ(mine.size(), 100u);
  ASSERT_EQ(theirs.size(), 100u);
  int filled = 0;
  for (int k = 0; k < 100; ++k) {
    // The two sides start from different defaults, so a line that fails to parse shows as a
    // mismatch instead of a false match.
    double c1 = -1, g1 = -1, c2 = -2, g2 = -2;
    std::istringstream(mine[k]) >> c1 >> g1;
    std::istringstream(theirs[k]) >> c2 >> g2;
    EXPECT_NEAR(c1, c2, 1e-9) << k;
    // Bin centres must agree to 1e-9. g is allowed 1e-5 times its own size but never less than
    // 1e-5, so g = 3.2 may differ by 3.2e-5.
    EXPECT_NEAR(g1, g2, 1e-5 * std::max(1.0, std::abs(g2))) << "bin " << k;
    if (g2 > 0) ++filled;
  }
  EXPECT_GT(filled, 20) << "the cell should spread its pairs over many bins";
}

}  // namespace km_test
