#include "ChemTools/Force_field.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

// Building the AMBER94 force field from its definition and tables, and deleting it, does not
// fail. There is nothing to compare, and the run is not marked untested either.
class Covalent_interactions_test : public Test {
 public:
  Covalent_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Force_field> field(new Force_field("AMBER94"));
    field.reset();
  }
};

Covalent_interactions_test the_covalent_interactions_test;

}  // namespace QV
