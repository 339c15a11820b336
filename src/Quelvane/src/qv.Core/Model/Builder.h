#ifndef QV_MODEL_BUILDER_H
#define QV_MODEL_BUILDER_H

namespace QV {

class Atom;
class Bond;
class Element;
class Interaction;
class Joint;
class Model;
class Molecule;
class Order;
class Residue;
class Text;

// How code that fills a model (file readers, drawing, the sequence editor) makes its atoms,
// bonds, restraints, molecules, residues and joints without knowing how they are made. Each
// operation returns the new object, which the model (or its interactions) owns, for further
// set-up. None announces a change: whoever drives a builder announces when it is done.
class Builder {
 public:
  virtual ~Builder() = default;
  virtual Atom& add_atom(Model& model, const Element& element) = 0;
  virtual Bond& add_bond(Model& model, Atom& a, Atom& b, const Order& order) = 0;
  // r: the target distance (A); k: the force constant.
  virtual Interaction& add_restraint(Model& model, Atom& a, Atom& b, const Text& name, double r, double k) = 0;
  virtual Molecule& add_molecule(Model& model) = 0;
  virtual Residue& add_residue(Model& model) = 0;
  virtual Joint& add_joint(Model& model, Atom& stub, Atom& terminal, Atom& directional) = 0;

  // "O 3": the element and the 1-based place in the model, for messages about an atom.
  static Text atom_label(const Model& model, const Atom& atom);
  // The residue's 1-based place among the model's residues, the number a saved PDB or native
  // file gives it (caps included); 0 when the model does not hold it.
  static int residue_number(const Model& model, const Residue& residue);

 protected:
  // The bond that already joins a and b, or null. A bond from an atom to itself is a data error
  // of whatever is being read (a thrown Text naming the atom).
  static Bond* bond_between(const Model& model, Atom& a, Atom& b);
};

}  // namespace QV

#endif
