/*
 * Registers one correctness test that clones a carbon atom and checks that the clone has the same
 * element, mass and dynamic class but no PDB or HyperChem record. It then gives that clone a new
 * element, coordinates and both records, and clones it again. Finally it checks that the second
 * clone has a different ID and the same element, coordinates and record contents.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/ID.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Text.h"
#include "Util/Type_name.h"

#include <typeinfo>

namespace QV {

namespace {

// Passed with __LINE__ to the one direct check() call below, which builds its own message.
const char* const source_file = "../src/Quelvane/src/qv.Core/Atom/Clone_test";

}  // namespace

// An atom's clone keeps element, mass and class under a new identity; a clone of a clone
// carries the element, coordinates and both attribute records of its source.
class Clone_test : public Test {
 public:
  Clone_test() : Test("correctness") {}

 protected:
  void body() override {
    // A fresh carbon atom with no file records, so the first clone has none to copy.
    Own<Atom_impl> prototype(new Atom_impl(Element("C")));
    Own<Atom> clone(prototype().clone());
    QV_CHECK("Clone belong to the same element.", clone().element() == "C");
    QV_CHECK("Clone has the same mass.", clone().mass() == prototype().mass());
    QV_CHECK("Clone has not pdb attributes.", !clone().kit().has_pdb_attributes());
    QV_CHECK("Clone has not hyperchem attributes.", !clone().kit().has_hyperchem_attributes());
    // typeid of a polymorphic reference gives the dynamic type, so this compares the clone's
    // most-derived class with Atom_impl.
    const bool same_class = typeid(clone()) == typeid(prototype());
    // Called directly rather than through QV_CHECK so that the message can name both dynamic
    // types.
    check(Text("Clone (") + QV::type_name(typeid(clone())) + ") belong to the same class as prototype (" +
              QV::type_name(typeid(prototype())) + ").",
          same_class, "typeid (clone()) == typeid (prototype())", source_file, __LINE__);

    // dynamic_cast to a reference throws std::bad_cast if the clone is not an Atom_impl, ending
    // the test here.
    Atom_impl& clone1 = dynamic_cast<Atom_impl&>(clone());
    clone1.set_element(Element("Mn"));
    clone1.set_x(1);
    clone1.set_y(2);
    clone1.set_z(3);
    auto* pdb = new Pdb_attributes;
    pdb->set_name("PDB Name");
    pdb->set_residue_name("PDB Residue name");
    pdb->set_residue_number(321);
    pdb->set_chain_id(111);
    pdb->set_number(123);
    // The kit takes both records over, so the test never deletes pdb or hyperchem itself.
    clone1.kit().set_pdb_attributes(pdb);
    auto* hyperchem = new Hyperchem_attributes(clone1);
    hyperchem->set_number(555);
    hyperchem->set_name("HH name");
    hyperchem->set_type("HH type");
    hyperchem->set_flags("HH flags");
    clone1.kit().set_hyperchem_attributes(hyperchem);

    // The cast is on a pointer, so a clone of another class gives null here instead of throwing.
    Own<Atom_impl> clone2(dynamic_cast<Atom_impl*>(clone1.clone()));
    // Inequality is checked both as a negated == and through !=, so each operator is exercised.
    QV_CHECK("", ! (clone2().id() == clone1.id()));
    QV_CHECK("", clone2().id() != clone1.id());
    QV_CHECK("", clone2().element() == "Mn" && clone2().element() != "C");
    QV_CHECK("", clone2().x() == 1 && clone2().y() == 2 && clone2().z() == 3);
    QV_CHECK("Clone has pdb attributes", clone2().kit().has_pdb_attributes());
    QV_CHECK("Clone has hyperchem attributes", clone2().kit().has_hyperchem_attributes());
    // The record reads below need the record; a missing one is already a failed check above.
    if (clone2().kit().has_pdb_attributes()) {
      QV_CHECK("", clone2().kit().pdb().name() == "PDB Name");
      QV_CHECK("", clone2().kit().pdb().residue_name() == "PDB Residue name");
      QV_CHECK("", clone2().kit().pdb().residue_number() == 321);
      QV_CHECK("", clone2().kit().pdb().chain_id() == 111);
      QV_CHECK("", clone2().kit().pdb().number() == 123);
    }
    QV_CHECK("", clone2().kit().hyperchem().number() == 555);
    QV_CHECK("", clone2().kit().hyperchem().name() == "HH name");
    QV_CHECK("", clone2().kit().hyperchem().type() == "HH type");
    QV_CHECK("", clone2().kit().hyperchem().flags() == "HH flags");
    mark_if_untested();
  }
};

// The test exists only as this global object, made before main runs.
Clone_test the_clone_test;

}  // namespace QV
