/*
 * Checks unit conversions against reference figures in four groups: AKMA lengths; pressure,
 * length, charge and mass names within one kind; AKMA units read back in SI; and a six-by-six
 * table of energy units. A single global instance of the test class is defined. Its body runs the
 * four groups in turn, calling mark_if_untested after each.
 */
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Charge_unit.h"
#include "Measures/Duration_unit.h"
#include "Measures/Energy_unit.h"
#include "Measures/Force_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Mass_unit.h"
#include "Measures/Pressure_unit.h"
#include "Measures/SI_System_of_Units.h"
#include "Test/Test.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Measures/System_of_Units_test";

}  // namespace

class System_of_Units_test : public Test {
 public:
  System_of_Units_test() : Test("correctness") {}

 protected:
  void body() override {
    akma_system();
    mark_if_untested();
    units_against_references();
    mark_if_untested();
    akma_against_si();
    mark_if_untested();
    energy_units();
    mark_if_untested();
  }

 private:
  void akma_system() {
    const AKMA_System_of_Units akma;
    Length_unit length;
    length.set_display_unit("A");
    // One angstrom is expected to be exactly one AKMA length unit.
    length.set_value(1, "A");
    QV_CHECK_EQUAL(akma.to_system(length), 1, 1e-6);
    Duration_unit duration;
    duration.value = 0.04888;
    QV_CHECK_EQUAL(akma.to_system(duration), 1, 1e-6);
  }

  void units_against_references() {
    Pressure_unit pressure;
    pressure.set_display_unit("Pa");
    pressure.set_value(1, "atm");
    // The pressure table stores 1 atm as 101325.335… Pa, inside the tolerance of 1. It stores 1
    // torr as 133.32267 Pa, within 0.001 of the reference.
    QV_CHECK_EQUAL(pressure.value_in("Pa"), 101325, 1);
    pressure.set_value(1, "bar");
    QV_CHECK_EQUAL(pressure.value_in("Pa"), 100000, 1);
    pressure.set_value(1, "torr");
    QV_CHECK_EQUAL(pressure.value_in("Pa"), 133.322, 0.001);
    Length_unit length;
    length.set_display_unit("A");
    length.set_value(1, "bohr");
    QV_CHECK_EQUAL(length.value_in("m"), 5.29177249e-11, 1e-19);
    // One coulomb is c / (10 m/s) = 2997924580 franklin (statcoulomb), c = 299792458 m/s exactly.
    Charge_unit charge;
    charge.set_value(1, "C");
    QV_CHECK_EQUAL(charge.value_in("Fr"), 2997924580.0, 1);
    Mass_unit mass;
    mass.set_value(1, "amu");
    QV_CHECK_EQUAL(mass.value_in("kg"), 1.6605402e-27, 1e-17);
  }

  void akma_against_si() {
    const AKMA_System_of_Units akma;
    const SI_System_of_Units si;
    Length_unit length;
    // Each check makes one AKMA unit with from_system and reads it in SI. The expected pressure,
    // 6.951e9 Pa, equals the pressure table's factor for kcal/mol*A3.
    QV_CHECK_EQUAL(si.to_system(akma.from_system(length, 1)), 1e-10, 1e-10);
    Energy_unit energy;
    // Checks the SI factor of 4184 J/mol per kcal/mol, to within 1.
    QV_CHECK_EQUAL(si.to_system(akma.from_system(energy, 1)), 4184, 1);
    Mass_unit mass;
    QV_CHECK_EQUAL(si.to_system(akma.from_system(mass, 1)), 1.661e-27, 1e-30);
    Charge_unit charge;
    QV_CHECK_EQUAL(si.to_system(akma.from_system(charge, 1)), 1.602e-19, 1e-22);
    Duration_unit duration;
    QV_CHECK_EQUAL(si.to_system(akma.from_system(duration, 1, 1)), 4.888e-14, 1e-17);
    Force_unit force;
    QV_CHECK_EQUAL(si.to_system(akma.from_system(force, 1)), 6.951e-11, 1e-14);
    Pressure_unit pressure;
    QV_CHECK_EQUAL(si.to_system(akma.from_system(pressure, 1)), 6951000000, 1000000);
  }

  void energy_units() {
    static const char* const names[] = {"Hartrees", "eV", "kJ/mol", "kcal/mol", "cm-1", "K"};
    // Row: the unit set to 1; columns: its value in each unit of `names`, with its tolerance.
    static const struct {
      double value, tolerance;
    } table[6][6] = {
        {{1, 1e-5}, {27.211399, 1e-5}, {2625.5002, 0.001}, {627.509608, 1e-4}, {219474.63, 0.1}, {315777.09, 0.1}},
        {{0.036749305, 1e-8}, {1, 1e-5}, {96.4853075, 1e-6}, {23.0605419, 1e-6}, {8065.54011, 1e-4}, {11604.5886, 0.001}},
        {{0.00038088, 1e-7}, {0.010364272, 1e-8}, {1, 1e-6}, {0.239005736, 1e-8}, {83.5934539, 1e-6}, {120.273116, 1e-5}},
        {{0.001593601, 1e-8}, {0.043364115, 1e-8}, {4.184, 1e-6}, {1, 1e-6}, {349.755011, 1e-5}, {503.222717, 1e-5}},
        {{4.55634e-6, 1e-10}, {0.000123984, 1e-8}, {0.011962659, 1e-8}, {0.002859144, 1e-8}, {1, 1e-4}, {1.4387863, 1e-6}},
        {{3.16679e-6, 1e-10}, {8.61728e-5, 1e-9}, {0.00831441, 1e-7}, {0.001987192, 1e-8}, {0.695030251, 1e-8}, {1, 0.001}},
    };
    Energy_unit energy;
    // Each row sets the unit to 1 in that row's name and reads it in all six names: the kcal/mol
    // row expects 4.184 in kJ/mol, and the diagonal expects 1.
    for (int row = 0; row < 6; ++row) {
      energy.set_value(1, names[row]);
      for (int column = 0; column < 6; ++column)
        QV_CHECK_EQUAL(energy.value_in(names[column]), table[row][column].value, table[row][column].tolerance);
    }
  }
};

System_of_Units_test the_system_of_units_test;

}  // namespace QV
