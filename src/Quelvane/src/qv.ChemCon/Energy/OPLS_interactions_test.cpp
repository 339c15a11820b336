#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Conventional_interactions.h"
#include "Energy/Residue_terms.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cfloat>
#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/OPLS_interactions_test";

// The numeric step: the square root of ten machine epsilons, in angstrom.
const double h = std::sqrt(10 * DBL_EPSILON);

// The terms each amino-acid file compares.
enum : unsigned { bond = 1, angle = 2, torsion = 4, van_der_Waals = 8, electrostatic = 16, all = 31 };
const unsigned compared[residue_file_count] = {
    all, all & ~torsion, all, all, all, all, all, all, torsion, all,
    all, all, all, angle | torsion, all, all & ~bond, all & ~bond, torsion, angle | torsion, all};

// The force on atom 0 of "HNCCO.hin" under OPLS by OpenMM with the same coordinates, charges,
// parameter tables and Coulomb constant: tools/HNCCO_reference.py prints it.
const double hnccO_force[3] = {-2.7926203758739714, 11.745051873879298, 5.6743261259061502};

}  // namespace

// The energy terms of the amino-acid files under OPLS against OpenMM's on GROMACS's typing of
// the same atoms (Tests/residue_terms.txt), then the force on an atom of a small fragment
// against OpenMM's and against a finite difference of the energy.
class OPLS_interactions_test : public Test {
 public:
  OPLS_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    amino_acids();
    mark_if_untested();
    force();
    mark_if_untested();
  }

 private:
  void amino_acids() {
    // The residue files name their atoms by fine types, which the console modes do not read.
    if (!Fine_type::read_shipped_table()) throw Text("The fine atom types \"FineType.qvl\" are missing.");
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), "OPLS");
    Conventional_interactions interaction(model());
    for (int i = 0; i < residue_file_count; ++i) {
      const Residue_terms reference = residue_terms("OPLS", residue_files[i]);
      model().load_replacing(Program_folders::amino_acids() + residue_files[i], "auto detect");
      set_force_field(model().kit(), "OPLS");
      interaction.energy();
      const unsigned c = compared[i];
      if (c & bond) QV_CHECK_EQUAL(interaction.bond_energy(), reference.bond, 1e-4);
      if (c & angle) QV_CHECK_EQUAL(interaction.angle_energy(), reference.angle, 1e-4);
      if (c & torsion) QV_CHECK_EQUAL(interaction.torsion_energy(), reference.torsion, 1e-4);
      if (c & van_der_Waals) QV_CHECK_EQUAL(interaction.van_der_Waals_energy(), reference.van_der_Waals, 1e-4);
      if (c & electrostatic) QV_CHECK_EQUAL(interaction.electrostatic_energy(), reference.electrostatic, 0.1);
    }
  }

  void force() {
    Own<Model> model(prototype<Model>().clone());
    Conventional_interactions interaction(model());
    model().load_replacing(Program_folders::tests() + "HNCCO.hin", "auto detect");
    set_force_field(model().kit(), "OPLS");
    interaction.energy();
    interaction.compute();
    const Atom& first = model().atom(0);
    QV_CHECK_EQUAL(hnccO_force[0], first.kit().force().x(), 1e-6);
    QV_CHECK_EQUAL(hnccO_force[1], first.kit().force().y(), 1e-6);
    QV_CHECK_EQUAL(hnccO_force[2], first.kit().force().z(), 1e-6);
    const double e0 = interaction.energy();
    const double x0 = model().atom(0).x();
    model().atom(0).set_x(x0 + h);
    interaction.rebuild();
    const double e1 = interaction.energy();
    model().atom(0).set_x(x0);
    QV_CHECK_EQUAL(hnccO_force[0], (e0 - e1) / h, 1e-4);
  }
};

OPLS_interactions_test the_opls_interactions_test;

}  // namespace QV
