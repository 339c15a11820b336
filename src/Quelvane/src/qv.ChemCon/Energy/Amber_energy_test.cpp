/*
 * Checks the AMBER energies in layers: the hand-written reference terms against precomputed
 * values, the generic terms given the same constants against the same values, and the distance,
 * angle and dihedral measures beneath them. The ethane part then builds eight typed atoms and
 * seven bonds, hands them with the AMBER94 force field to AMBER_energy, and compares each partial
 * sum and the total with external references.
 */
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Arbitrary_bond_group.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Force_field.h"
#include "Energy/AMBER_Van_der_Waals_energy.h"
#include "Energy/AMBER_angle_energy.h"
#include "Energy/AMBER_bond_energy.h"
#include "Energy/AMBER_energy.h"
#include "Energy/AMBER_reference_terms.h"
#include "Energy/Energy.h"
#include "Measures/Angle.h"
#include "Measures/Bond_length.h"
#include "Measures/Dihedral_angle.h"
#include "Measures/Length.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Text.h"

#include <memory>
#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.ChemCon/Energy/Amber_energy_test";

// A term switched off counts nothing.
double energy_of(const Energy& term) { return term.enabled() ? term.energy() : 0; }

// Makes a free-standing atom of the element with its micro-object type set through its kit; the
// caller owns it, and any term or bond keeping references to it must be gone first.
std::unique_ptr<Atom_impl> typed_atom(const char* element, const char* type, double x, double y, double z) {
  auto atom = std::make_unique<Atom_impl>(Element(element));
  atom->kit().set_mot_type(type);
  atom->set_x(x);
  atom->set_y(y);
  atom->set_z(z);
  return atom;
}

}  // namespace

// The AMBER terms with their constants written out against the expected energies, the generic
// terms given the same constants, the measures under them, and ethane under the force field.
class Amber_energy_test : public Test {
 public:
  Amber_energy_test() : Test("correctness") {}

 protected:
  void body() override {
    bond();
    mark_if_untested();
    angle();
    mark_if_untested();
    torsion();
    mark_if_untested();
    van_der_Waals();
    mark_if_untested();
    ethane();
    mark_if_untested();
  }

 private:
  // Expected energies are the terms' formulas at the placed geometry: 310 (1 - 1.526)^2,
  // 50 (pi/2 - theta0)^2, (1.4/9)(1 + cos 3 * 45 deg), A - B at r = 1.
  void bond() {
    auto a1 = typed_atom("C", "CT", 0, 0, 0);
    // The two carbons lie 1 apart along x, 0.526 short of the CT-CT rest length.
    auto a2 = typed_atom("C", "CT", 1, 0, 0);
    QV_CHECK_EQUAL(85.76956, energy_of(Bond_energy_CT_CT_amber(*a1, *a2)), 1e-6);
    // Both distance measures must give 1, so a mismatch in the energies would lie in the formula,
    // not the distance.
    QV_CHECK_EQUAL(1, Length(a1->position(), a2->position()).value(), 1e-6);
    QV_CHECK_EQUAL(1, Bond_length(*a1, *a2).value(), 1e-6);
    QV_CHECK_EQUAL(85.76956, energy_of(AMBER_bond_energy(*a1, *a2, 310.0, 1.526)), 1e-6);
  }

  void angle() {
    auto a1 = typed_atom("C", "CT", 0, 0, 0);
    auto a2 = typed_atom("C", "CT", 1, 0, 0);
    // From a2 the arms point along -x and +y: a right angle.
    auto a3 = typed_atom("H", "HC", 1, 1, 0);
    QV_CHECK_EQUAL(5.79153869369479, energy_of(Angle_energy_CT_CT_HC_amber(*a1, *a2, *a3)), 1e-6);
    QV_CHECK_EQUAL(1.57079632679489, Angle(a1->position(), a2->position(), a3->position()).value(), 1e-6);
    // This theta0 agrees with the reference term's constant to about 6e-12, well inside the
    // tolerance.
    QV_CHECK_EQUAL(5.79153869369479, energy_of(AMBER_angle_energy(*a1, *a2, *a3, 50.0, 1.9111355309278335)), 1e-6);
  }

  void torsion() {
    auto a1 = typed_atom("H", "HC", 0, 1, 0);
    auto a2 = typed_atom("C", "CT", 0, 0, 0);
    auto a3 = typed_atom("C", "CT", 1, 0, 0);
    // Seen along the x axis, a1 sits toward +y and a4 toward +y+z, 45 degrees apart.
    auto a4 = typed_atom("H", "HC", 1, 1, 1);
    QV_CHECK_EQUAL(0.0455611665950794, energy_of(Torsion_energy_HC_CT_CT_HC_amber(*a1, *a2, *a3, *a4)), 1e-6);
    QV_CHECK_EQUAL(0.785398163395,
                   Dihedral_angle(a1->position(), a2->position(), a3->position(), a4->position()).value(), 1e-6);
  }

  void van_der_Waals() {
    auto a1 = typed_atom("C", "CT", 0, 0, 0);
    auto a2 = typed_atom("C", "CT", 1, 0, 0);
    QV_CHECK_EQUAL(1042404.618455812, energy_of(Van_der_Waals_energy_CT_CT_amber(*a1, *a2)), 1e-6);
    // These are 0.1094 x 3.816^12 and 0.2188 x 3.816^6, the reference term's coefficients.
    QV_CHECK_EQUAL(1042404.618455812,
                   energy_of(AMBER_Van_der_Waals_energy(*a1, *a2, 1043080.2307033, 675.61224748799)), 1e-6);
  }

  // References by LAMMPS on the same coordinates and tables (tools/ethane_reference.py).
  void ethane() {
    std::vector<std::unique_ptr<Atom_impl>> atoms;
    // Two CT carbons first, then the three hydrogens on atom 0 and the three on atom 1.
    atoms.push_back(typed_atom("C", "CT", -0.7810696, -0.6815369, -0.02689989));
    atoms.push_back(typed_atom("C", "CT", -0.7810696, 0.8584631, -0.02689989));
    atoms.push_back(typed_atom("H", "HC", 0.006169164, -1.044866, -0.6874654));
    atoms.push_back(typed_atom("H", "HC", -0.602613, -1.044866, 0.98515));
    atoms.push_back(typed_atom("H", "HC", -1.746755, -1.044874, -0.3783805));
    atoms.push_back(typed_atom("H", "HC", -1.808733, 1.221792, -0.02689989));
    atoms.push_back(typed_atom("H", "HC", -0.2672464, 1.221792, 0.8630875));
    atoms.push_back(typed_atom("H", "HC", -0.2672352, 1.2218, -0.9168776));
    Arbitrary_atom_group group;
    for (auto& a : atoms) group.add(*a);
    std::vector<std::unique_ptr<Default_bond>> bonds;
    // The C-C bond and each hydrogen to its carbon.
    const int pairs[7][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}};
    Arbitrary_bond_group bond_group;
    for (const auto& p : pairs) {
      bonds.push_back(std::make_unique<Default_bond>(*atoms[p[0]], *atoms[p[1]], Order(Order::Single)));
      bond_group.add(*bonds.back());
    }
    Own<Force_field> field(new Force_field("AMBER94"));
    {
      // The block ends the energy object before the bonds are cleared below.
      AMBER_energy energy(group, bond_group, field());
      QV_CHECK_EQUAL(0.06076000006, energy.bond_sum(), 1e-5);
      QV_CHECK_EQUAL(2.100017349, energy.torsion_sum(), 1e-5);
      // The angle sum is about 1e-4, so it gets a tighter tolerance.
      QV_CHECK_EQUAL(0.0001288270347, energy.angle_sum(), 1e-7);
      QV_CHECK_EQUAL(0.2663716561, energy.pair_sum(), 1e-5);
      // The total is the four sums added: 0.06076 + 2.10002 + 0.00013 + 0.26637 = 2.42728.
      QV_CHECK_EQUAL(2.427277832, energy.energy(), 1e-5);
    }
    // The bonds go before their atoms.
    bonds.clear();
  }
};

Amber_energy_test the_amber_energy_test;

}  // namespace QV
