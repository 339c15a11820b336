#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.ChemCon/Energy/AMBER_interactions_test";

// The published AMBER94 values (Cornell et al., J. Am. Chem. Soc. 117, 5179 (1995), parm94):
// R* (A) and well depth (kcal/mol) of three types.
struct Published_type {
  const char* name;
  double r_star, epsilon;
};
const Published_type published_types[] = {{"CT", 1.9080, 0.1094}, {"HC", 1.4870, 0.0157}, {"O", 1.6612, 0.2100}};

}  // namespace

// The AMBER94 force field built from its definition and tables holds the published nonbonded
// values: the types' R* and well depths, the pairs combined by AMBER's rules (R* added, well
// depths by their geometric mean, energy e ((R/r)^12 - 2 (R/r)^6)), the dielectric and the 1-4
// scales. Without the definition file (the build then only warns) every check fails.
class AMBER_interactions_test : public Test {
 public:
  AMBER_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Force_field> field(new Force_field("AMBER94"));
    const Force_field& f = field();
    QV_CHECK("The AMBER94 definition file was read.", f.nonbonded_cut_off() > 0);
    QV_CHECK_EQUAL_OF("cut-off", f.nonbonded_cut_off(), 12.0, 1e-12);
    QV_CHECK_EQUAL_OF("dielectric", f.dielectric, 1.0, 1e-12);
    QV_CHECK_EQUAL_OF("1-4 electrostatic scale", f.scale_14_electrostatic, 1 / 1.2, 1e-6);
    QV_CHECK_EQUAL_OF("1-4 Van der Waals scale", f.scale_14_van_der_Waals, 0.5, 1e-12);
    const Micro_object_type& types = Micro_object_type::instance();
    for (const Published_type& p : published_types) {
      const int t = types.index_of(p.name);
      const Text name(p.name);
      if (t <= 0 || t >= static_cast<int>(f.type_van_der_Waals.size())) {
        QV_CHECK(name + " is an atom type of the force field.", false);
        continue;
      }
      QV_CHECK_EQUAL_OF(name + " R*", f.type_van_der_Waals[t].r_star, p.r_star, 1e-9);
      QV_CHECK_EQUAL_OF(name + " well depth", f.type_van_der_Waals[t].epsilon, p.epsilon, 1e-9);
    }
    for (const Published_type& p : published_types)
      for (const Published_type& q : published_types) {
        const int i = types.index_of(p.name), j = types.index_of(q.name);
        if (i <= 0 || j <= 0) continue;
        const double r = p.r_star + q.r_star, e = std::sqrt(p.epsilon * q.epsilon);
        const Van_der_Waals_pair& c = f.pair_table[i][j];
        const Text pair = Text(p.name) + "-" + q.name;
        QV_CHECK_EQUAL_OF(pair + " repulsion", c.a / (e * std::pow(r, 12)), 1.0, 1e-9);
        QV_CHECK_EQUAL_OF(pair + " dispersion", c.b / (2 * e * std::pow(r, 6)), 1.0, 1e-9);
      }
  }
};

AMBER_interactions_test the_amber_interactions_test;

}  // namespace QV
