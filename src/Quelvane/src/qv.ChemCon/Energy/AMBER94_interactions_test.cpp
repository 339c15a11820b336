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

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/AMBER94_interactions_test";

// What each file compares: the improper terms of Asn, Gln and Pro are left out, and the
// torsions of Pro and Thr get a wider tolerance.
struct Compared {
  bool improper;
  double torsion_tolerance;
};

const Compared compared[residue_file_count] = {
    {true, 1e-4}, {true, 1e-4},  {false, 1e-4}, {true, 1e-4}, {true, 1e-4},  {false, 1e-4}, {true, 1e-4},
    {true, 1e-4}, {true, 1e-4},  {true, 1e-4},  {true, 1e-4}, {true, 1e-4},  {true, 1e-4},  {true, 1e-4},
    {false, 0.03}, {true, 1e-4}, {true, 0.001}, {true, 1e-4}, {true, 1e-4}, {true, 1e-4}};

}  // namespace

// The six energy terms of every amino-acid file under AMBER94, against OpenMM's on GROMACS's
// typing of the same atoms and coordinates (Tests/residue_terms.txt).
class AMBER94_interactions_test : public Test {
 public:
  AMBER94_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    // The residue files name their atoms by fine types, which the console modes do not read.
    if (!Fine_type::read_shipped_table()) throw Text("The fine atom types \"FineType.qvl\" are missing.");
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), "AMBER94");
    Conventional_interactions interaction(model());
    for (int i = 0; i < residue_file_count; ++i) {
      const Residue_terms reference = residue_terms("AMBER94", residue_files[i]);
      model().load_replacing(Program_folders::amino_acids() + residue_files[i], "auto detect");
      interaction.energy();
      const Text file(residue_files[i]);
      QV_CHECK_EQUAL_OF(file + ", bond", interaction.bond_energy(), reference.bond, 1e-4);
      QV_CHECK_EQUAL_OF(file + ", angle", interaction.angle_energy(), reference.angle, 1e-4);
      if (compared[i].improper)
        QV_CHECK_EQUAL_OF(file + ", improper", interaction.improper_energy(), reference.improper, 1e-4);
      QV_CHECK_EQUAL_OF(file + ", torsion", interaction.torsion_energy(), reference.torsion,
                        compared[i].torsion_tolerance);
      QV_CHECK_EQUAL_OF(file + ", van der Waals", interaction.van_der_Waals_energy(), reference.van_der_Waals, 1e-4);
      QV_CHECK_EQUAL_OF(file + ", electrostatic", interaction.electrostatic_energy(), reference.electrostatic, 0.1);
    }
    mark_if_untested();
  }
};

AMBER94_interactions_test the_amber94_interactions_test;

}  // namespace QV
