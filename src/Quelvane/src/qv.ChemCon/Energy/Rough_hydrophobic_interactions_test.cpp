#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Residue_terms.h"
#include "Energy/Rough_hydrophobic_interactions.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cfloat>
#include <cmath>
#include <iostream>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/Rough_hydrophobic_interactions_test";

const double h = std::sqrt(10 * DBL_EPSILON);

// The shipped force fields leave the hydrophobic term off (strength 0): the force check gives
// its model's force field a strength of its own (kcal A/mol), so that the term's force is
// compared with its energy too.
const double checked_strength = 2;

// Each residue's row of the hydration tables: its name and three measured values (transfer from
// cyclohexane and from octanol to water, and a solvation energy), then, per force field, the
// rough hydrophobic energy computed here.
const char* const amber94_rows[residue_file_count] = {
    "Ala   1.81   0.52  -12.3860 ", "Arg+ -14.92 -1.32  -75.5872 ", "Asn  -6.64  -0.01  -27.3687 ",
    "Asp- -8.72   ----  -79.7101 ", "Cys   1.28   ----  -13.4418 ", "Gln  -5.54  -0.07  -24.9896 ",
    "Glu- -6.81  -0.79  -88.1826 ", "Gly   0.94   0.00  -13.2011 ", "His+ -4.66   0.95  -74.4488 ",
    "Ile   4.92   2.04  -10.9896 ", "Leu   4.92   1.76  -10.7380 ", "Lys+ -5.55   0.08  -84.4491 ",
    "Met   2.35   1.32  -14.1034 ", "Phe   2.98   2.09  -11.4356 ", "Pro   ---    ----  -11.7816 ",
    "Ser  -3.40   0.04  -16.8811 ", "Thr  -2.57   0.27  -15.0150 ", "Trp   2.33   2.51  -14.8535 ",
    "Tyr  -0.14   1.63  -16.2236 ", "Val   4.04   1.18  -11.7038 "};
const char* const opls_rows[residue_file_count] = {
    "Ala   1.81   0.52  -13.0805 ", "Arg+ -14.92 -1.32  -80.5023 ", "Asn  -6.64  -0.01  -28.4528 ",
    "Asp- -8.72   ----  -84.6869 ", "Cys   1.28   ----  -15.2745 ", "Gln  -5.54  -0.07  -24.3874 ",
    "Glu- -6.81  -0.79  -94.5898 ", "Gly   0.94   0.00  -13.7098 ", "His+ -4.66   0.95  -76.6452 ",
    "Ile   4.92   2.04  -12.0019 ", "Leu   4.92   1.76  -11.8656 ", "Lys+ -5.55   0.08  -95.8007 ",
    "Met   2.35   1.32  -17.8222 ", "Phe   2.98   2.09  -11.8131 ", "Pro   ---    ----  -12.7124 ",
    "Ser  -3.40   0.04  -17.6971 ", "Thr  -2.57   0.27  -16.4848 ", "Trp   2.33   2.51  -15.5688 ",
    "Tyr  -0.14   1.63  -17.5330 ", "Val   4.04   1.18  -12.5206 "};

}  // namespace

// The force of the interaction with the rough hydrophobic term equals minus the derivative of
// its energy on two charged hydrogens, under both force fields; the rough hydrophobic energy of
// every amino-acid file under each force field goes to the standard output, beside measured
// hydration values. The tables are for reading: they check nothing.
class Rough_hydrophobic_interactions_test : public Test {
 public:
  Rough_hydrophobic_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    force_check("AMBER94");
    hydration_table("AMBER94", "\n\n####### AMBER94 ##############\n", amber94_rows);
    force_check("OPLS");
    hydration_table("OPLS", "\n\n########  OPLS  ##############\n", opls_rows);
  }

 private:
  void force_check(const char* force_field) {
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), force_field);
    Rough_hydrophobic_interactions interaction(model());
    model().load_replacing(Program_folders::tests() + "HH.hin", "auto detect");
    if (model().atom_count() < 2) {
      QV_CHECK("", model().atom_count() >= 2);
      return;
    }
    QV::force_field(model().kit()).rough_hydrophobic[3] = checked_strength;
    const double x0 = model().atom(0).x();
    model().atom(0).set_charge(1);
    model().atom(1).set_charge(1);
    interaction.energy();
    interaction.compute();
    const double f = model().atom(0).kit().force().x();
    const double e0 = interaction.energy();
    model().atom(0).set_x(x0 + h);
    const double e1 = interaction.energy();
    model().atom(0).set_x(x0);
    QV_CHECK_EQUAL((e0 - e1) / h, f, 1e-5);
  }

  void hydration_table(const char* force_field, const char* head, const char* const rows[]) {
    // The residue files name their atoms by fine types, which the console modes do not read.
    if (!Fine_type::read_shipped_table()) throw Text("The fine atom types \"FineType.qvl\" are missing.");
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), force_field);
    Rough_hydrophobic_interactions interaction(model());
    std::cout << head << "res chx-wat oct-wat still   rough\n";
    for (int i = 0; i < residue_file_count; ++i) {
      model().load_replacing(Program_folders::amino_acids() + residue_files[i], "auto detect");
      set_force_field(model().kit(), force_field);
      interaction.energy();
      std::cout << rows[i] << interaction.hydrophobic_energy() << "\n";
    }
    std::cout << "##############################\n";
  }
};

Rough_hydrophobic_interactions_test the_rough_hydrophobic_interactions_test;

// Four comparisons of whole numbers with themselves.
class Anint_test : public Test {
 public:
  Anint_test() : Test("correctness") {}

 protected:
  void body() override {
    QV_CHECK_EQUAL(3, 3, 1e-7);
    QV_CHECK_EQUAL(-3, -3, 1e-7);
    QV_CHECK_EQUAL(4, 4, 1e-7);
    QV_CHECK_EQUAL(-4, -4, 1e-7);
    mark_if_untested();
  }
};

Anint_test the_anint_test;

}  // namespace QV
