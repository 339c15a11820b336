/*
 * Checks Molecular_detector::detect on two models. The first is built by hand from ten carbons,
 * four bonds and four molecules whose memberships disagree with the bonds in each way detection
 * must handle: a molecule already right, one that must gain an atom, one left with nothing, one
 * that must split, and atoms in no molecule. The second loads a DNA file whose two strands are
 * already detected, so detection must change nothing. The mm type number is the witness: it
 * survives only on a molecule whose atom list detection leaves untouched.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Atom_groups/Molecular_detector_test";

// The charge carries the atom's name as digits (a1 is 11, b1 is 12), giving each of these
// otherwise alike carbons a value of its own.
Atom* carbon(double charge) {
  Atom* atom = new Atom_impl(Element("C"));
  atom->set_charge(charge);
  return atom;
}

}  // namespace

// Regrouping by bonds: which molecules survive, which are made, emptied and removed, in which
// order, and that a molecule keeps its type only while its membership is unchanged.
class Molecular_detector_test : public Test {
 public:
  Molecular_detector_test() : Test("correctness") {}

 protected:
  void body() override {
    regroup_built_model();
    mark_if_untested();
    keep_whole_strands();
    mark_if_untested();
  }

 private:
  void regroup_built_model() {
    Own<Model> model(prototype<Model>().clone());
    Atom* a1 = carbon(11); Atom* b1 = carbon(12); Atom* a2 = carbon(21); Atom* b2 = carbon(22);
    Atom* a3 = carbon(31); Atom* b3 = carbon(32); Atom* a4 = carbon(41); Atom* b4 = carbon(42);
    Atom* a5 = carbon(51); Atom* b5 = carbon(52);
    // Model order a1, b1, a2, ..., b5 decides which atom of each piece comes first, and so which
    // molecule that piece keeps.
    for (Atom* a : {a1, b1, a2, b2, a3, b3, a4, b4, a5, b5}) model().add_atom(a);
    model().add_bond(new Default_bond(*a1, *b1, Order(Order::Single)));
    model().add_bond(new Default_bond(*a2, *b2, Order(Order::Single)));
    model().add_bond(new Default_bond(*a3, *b3, Order(Order::Single)));
    model().add_bond(new Default_bond(*a4, *b4, Order(Order::Single)));
    Molecule* m1 = new Molecule_impl;
    Molecule* m2 = new Molecule_impl;
    Molecule* m3 = new Molecule_impl;
    Molecule* m4 = new Molecule_impl;
    for (Molecule* m : {m1, m2, m3, m4}) model().add_molecule(m);
    // m1 already matches its piece; m2 holds only b2 of the a2–b2 piece; m3 only a3 of a3–b3; m4
    // joins the unbonded a5 and b5; a2, b3, a4 and b4 are in no molecule.
    m1->add_atom(*a1);
    m1->add_atom(*b1);
    m2->add_atom(*b2);
    m3->add_atom(*a3);
    m4->add_atom(*a5);
    m4->add_atom(*b5);
    m1->set_mm_type(1);
    m2->set_mm_type(2);
    m3->set_mm_type(3);
    m4->set_mm_type(5);
    QV_CHECK("", model().atom_count() == 10);
    QV_CHECK("", model().bond_count() == 4);
    QV_CHECK("", model().molecule_count() == 4);

    // Expected trace: a1–b1 keeps m1 untouched, so type 1 stays; a3–b3 keeps m3, which gains b3
    // and drops to type 0; a5 keeps m4, which loses b5 and drops to type 0; m2 is kept by nothing,
    // since a2 comes first in its piece and has no molecule, so it is deleted. New molecules
    // follow in model order of their first atom: a2–b2, a4–b4, b5. That gives m1, m3, m4 and the
    // three new ones: six.
    Molecular_detector::detect(model());

    QV_CHECK("", model().atom_count() == 10);
    QV_CHECK("", model().bond_count() == 4);
    QV_CHECK("", model().molecule_count() == 6);
    // Every check below reads a molecule by index; a missing one fails instead of reading past.
    if (model().molecule_count() != 6) return;
    QV_CHECK("", model().molecule (0).atom_count() == 2);
    QV_CHECK("", model().molecule (0).mm_type() == 1);
    if (model().molecule(0).atom_count() == 2) {
      QV_CHECK("", &model().molecule (0).atom(0) == a1);
      QV_CHECK("", &model().molecule (0).atom(1) == b1);
    }
    QV_CHECK("", model().molecule (1).atom_count() == 2);
    QV_CHECK("", model().molecule (1).mm_type() == 0);
    if (model().molecule(1).atom_count() == 2) {
      QV_CHECK("", &model().molecule (1).atom(0) == a3);
      QV_CHECK("", &model().molecule (1).atom(1) == b3);
    }
    QV_CHECK("", model().molecule (2).atom_count() == 1);
    QV_CHECK("", model().molecule (2).mm_type() == 0);
    if (model().molecule(2).atom_count() == 1) QV_CHECK("", &model().molecule (2).atom(0) == a5);
    QV_CHECK("", model().molecule (3).atom_count() == 2);
    QV_CHECK("", model().molecule (3).mm_type() == 0);
    if (model().molecule(3).atom_count() == 2) {
      QV_CHECK("", &model().molecule (3).atom(0) == a2);
      QV_CHECK("", &model().molecule (3).atom(1) == b2);
    }
    QV_CHECK("", model().molecule (4).atom_count() == 2);
    QV_CHECK("", model().molecule (4).mm_type() == 0);
    if (model().molecule(4).atom_count() == 2) {
      QV_CHECK("", &model().molecule (4).atom(0) == a4);
      QV_CHECK("", &model().molecule (4).atom(1) == b4);
    }
    QV_CHECK("", model().molecule (5).atom_count() == 1);
    QV_CHECK("", model().molecule (5).mm_type() == 0);
    if (model().molecule(5).atom_count() == 1) QV_CHECK("", &model().molecule (5).atom(0) == b5);
  }

  void keep_whole_strands() {
    Own<Model> model(prototype<Model>().clone());
    // Reading with detection yields the file's two strands as two molecules.
    model().load_replacing(Program_folders::tests() + "B_DNA_6.hin", "auto detect");
    QV_CHECK("", model().molecule_count() == 2);
    if (model().molecule_count() != 2) return;
    model().molecule(0).set_mm_type(1);
    model().molecule(1).set_mm_type(2);
    // The bonds already match the molecules, so each strand keeps its molecule and atom list, and
    // the types just set must come back unchanged.
    Molecular_detector::detect(model());
    QV_CHECK("", model().molecule_count() == 2);
    if (model().molecule_count() != 2) return;
    QV_CHECK("", model().molecule (0).mm_type() == 1);
    QV_CHECK("", model().molecule (1).mm_type() == 2);
  }
};

Molecular_detector_test the_molecular_detector_test;

}  // namespace QV
