#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.ChemCon/Energy/Covalent_interactions_test";

const double degree = M_PI / 180;

// The published AMBER94 covalent parameters (Cornell et al., J. Am. Chem. Soc. 117, 5179 (1995),
// parm94), in the force field's units: E = k (r - r0)^2 (kcal/(mol A^2), A), k (theta -
// theta0)^2 (kcal/(mol rad^2), degrees), torsion rows V/divider (1 + cos(n phi - gamma)).
struct Bond_row {
  const char* a;
  const char* b;
  double k, r0;
};
const Bond_row bonds[] = {{"CT", "CT", 310, 1.526}, {"C", "N", 490, 1.335}, {"C", "O", 570, 1.229}, {"CT", "HC", 340, 1.09}};

struct Angle_row {
  const char* a;
  const char* b;
  const char* c;
  double k, theta0;
};
const Angle_row angles[] = {{"CT", "CT", "CT", 40, 109.5}, {"HC", "CT", "HC", 35, 109.5}, {"CT", "C", "N", 70, 116.6}};

struct Torsion_row {
  const char* t[4];
  int periodicity;
  double barrier, phase;  // kcal/mol (over the divider), degrees
};
// The backbone's phi (C-N-CT-C) and the three terms of CT-CT-N-C.
const Torsion_row torsions[] = {{{"C", "N", "CT", "C"}, 2, 0.20, 180},
                                {{"CT", "CT", "N", "C"}, 1, 0.53, 0},
                                {{"CT", "CT", "N", "C"}, 3, 0.15, 180},
                                {{"CT", "CT", "N", "C"}, 4, 0.50, 180}};

}  // namespace

// The AMBER94 force field built from its definition and tables answers the published covalent
// parameters through the lookups the energy terms use: bonds, angles, torsion terms and the
// carbonyl improper. Without the definition file (the build then only warns) every lookup
// misses and every check fails.
class Covalent_interactions_test : public Test {
 public:
  Covalent_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Force_field> field(new Force_field("AMBER94"));
    Force_field& f = field();
    f.reset_errors(false);
    const Micro_object_type& types = Micro_object_type::instance();
    const auto type = [&](const char* name) { return types.index_of(name); };
    for (const Bond_row& b : bonds) {
      double k = 0, r0 = 0;
      f.bond_parameters(type(b.a), type(b.b), k, r0);
      const Text name = Text("bond ") + b.a + "-" + b.b;
      QV_CHECK_EQUAL_OF(name + " k", k, b.k, 1e-9);
      QV_CHECK_EQUAL_OF(name + " r0", r0, b.r0, 1e-9);
    }
    for (const Angle_row& a : angles) {
      double k = 0, theta0 = 0;
      f.angle_parameters(type(a.a), type(a.b), type(a.c), k, theta0);
      const Text name = Text("angle ") + a.a + "-" + a.b + "-" + a.c;
      QV_CHECK_EQUAL_OF(name + " k", k, a.k, 1e-9);
      QV_CHECK_EQUAL_OF(name + " theta0", theta0 / degree, a.theta0, 1e-9);
    }
    for (const Torsion_row& t : torsions) {
      const Text name = Text("torsion ") + t.t[0] + "-" + t.t[1] + "-" + t.t[2] + "-" + t.t[3] + " n=" + Text(t.periodicity);
      const Torsion_terms* terms = f.torsion_terms(type(t.t[0]), type(t.t[1]), type(t.t[2]), type(t.t[3]));
      const Torsion_term* found = nullptr;
      if (terms)
        for (const Torsion_term& term : *terms)
          if (term.periodicity == t.periodicity) found = &term;
      if (!found) {
        QV_CHECK(name + " has a term.", false);
        continue;
      }
      QV_CHECK_EQUAL_OF(name + " barrier", found->barrier / found->divider, t.barrier, 1e-9);
      QV_CHECK_EQUAL_OF(name + " phase", found->phase / degree, t.phase, 1e-9);
    }
    // The carbonyl's improper, X-X-C-O: 10.5 kcal/mol, twofold, centred on C.
    int p1 = 0, p2 = 0, p4 = 0;
    const Improper_record* improper = f.improper_parameters(type("CT"), type("N"), type("C"), type("O"), p1, p2, p4);
    QV_CHECK("The carbonyl has an improper term.", improper != nullptr);
    if (improper) {
      QV_CHECK_EQUAL_OF("improper C=O barrier", improper->barrier, 10.5, 1e-9);
      QV_CHECK("The improper C=O is twofold.", improper->periodicity == 2);
    }
  }
};

Covalent_interactions_test the_covalent_interactions_test;

}  // namespace QV
