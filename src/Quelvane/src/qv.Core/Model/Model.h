#ifndef QV_MODEL_MODEL_H
#define QV_MODEL_MODEL_H

#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Bond_group.h"
#include "Atom_groups/Joint_group.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Residue_group.h"
#include "Collections/Array_of.h"

namespace QV {

class Atom;
class Bond;
class Expanded_atom_group;
class ID;
class Joint;
class Model_kit;
class Molecule;
class Residue;
class Text;
class Text_output;
class Vector_3D;

// The molecular model every other part works on: the file readers fill it, the views draw it,
// the force field computes on it, the simulators move its atoms. A model owns its atoms, bonds,
// molecules, residues and joints; these only refer to one another. Changes are announced to the
// listeners in the kit (Model_event::Hint); the operations that announce say so.
// Element accesses check their index: a wrong one fails.
class Model : public Atom_group,
              public Bond_group,
              public Molecular_group,
              public Residue_group,
              public Joint_group {
 public:
  ~Model() override = default;

  // A new model holding one copy of every atom, bond, joint, residue and molecule of this one.
  // The caller owns it.
  virtual Model* clone() const = 0;
  // Appends n copies of the model's own contents; every copied atom is also added to the group
  // when one is given. Announces a change.
  virtual void multiply(int n, Expanded_atom_group* group = nullptr) = 0;
  // Deletes the atom together with its bonds, its joints and its places in molecules, residues
  // and the picked list. Announces a change. An atom of another model fails; nothing changes.
  virtual void remove_atom(Atom& atom) = 0;
  // Asks the project to give this model up and deletes it: the model is gone afterwards.
  virtual void close() = 0;
  // Empties the picked list, then deletes every joint, residue, molecule, bond and atom.
  // Announces a change.
  virtual void clear() = 0;
  // Empties the five lists without deleting anything: whoever holds the objects owns them now.
  virtual void forget() = 0;
  // Deletes every object marked dead and whatever depends on it. Announces a change.
  virtual void purge() = 0;
  // Deletes the residues with their atoms and joints, and the atoms, as marking them dead and
  // purging does: with them go the bonds of those atoms and the joints that stand on one; the
  // residues and molecules that list them drop them, and those left without atoms are deleted.
  // Unlike a purge it looks for nothing else: the cost follows these objects and how far from
  // the end of the model's lists they stand (the last file read stands at the end), with one
  // pass over the joints' atom pointers. Each atom is looked for in the residue and molecule its
  // kit names. Picked atoms among them are forgotten. Announces a change, unless both lists are
  // empty: then nothing happens.
  virtual void remove(const Array_of_ref<Residue>& residues, const Array_of_ref<Atom>& atoms) = 0;
  virtual const Model_kit& kit() const = 0;
  virtual Model_kit& kit() = 0;
  // Takes over everything the other model holds (appended here) and leaves it empty.
  // Announces a change.
  virtual void merge(Model& other) = 0;
  // Each atom moves (renewing its views, running its listeners), then the model announces the
  // move once.
  virtual void move(const Vector_3D& v) = 0;
  // Turns every atom about the axis through the origin by the angle (radians); announces the
  // move once.
  virtual void rotate(const Vector_3D& axis, double angle) = 0;
  // The atom new atoms of this model are cloned from.
  virtual Atom& atom_prototype() = 0;
  // Takes the atom over; the previous prototype is deleted.
  virtual void set_atom_prototype(Atom* atom) = 0;
  // The first atom with the identity; none fails with "No atom with such ID.". This form
  // announces a move before it fails.
  virtual const Atom& atom_by_id(const ID& id) const = 0;
  virtual Atom& atom_by_id(const ID& id) = 0;
  // Takes the atom over and becomes its owner.
  virtual void add_atom(Atom* atom) = 0;
  // The bond new bonds of this model are created from.
  virtual Bond& bond_prototype() = 0;
  virtual void set_bond_prototype(Bond* bond) = 0;
  virtual void add_bond(Bond* bond) = 0;
  // Splits the atoms into molecules by their bonds.
  virtual void detect_molecules() = 0;
  virtual void add_molecule(Molecule* molecule) = 0;
  // Takes the molecule out of the list undeleted; the caller owns it again.
  virtual Molecule* release_molecule(Molecule& molecule) = 0;
  // Deletes, in one pass and keeping the order of the others, every molecule without atoms;
  // returns how many went. Announces nothing.
  virtual int delete_empty_molecules() = 0;
  virtual void add_residue(Residue* residue) = 0;
  // Fails in every case.
  virtual void reserved() = 0;
  // The first joint whose local ID is the text.
  virtual Joint& joint_by_local_id(const Text& id) = 0;
  virtual void add_joint(Joint* joint) = 0;

  // Files: the model's storage part does the work.
  virtual bool write(Text_output& out) = 0;
  // format is a format name or "auto detect"; the format used is written into format_used
  // when given; option goes to the format's writer.
  virtual bool save(const Text& file_name, const Text& format, Text* format_used = nullptr, int option = 0) = 0;
  // Clears the model and reads the file as its new content. Announces a change.
  virtual void load_replacing(const Text& file_name, const Text& format) = 0;
  // Reads the file into the model. Announces a change.
  virtual void load(const Text& file_name, const Text& format) = 0;
  // Reads coordinates from the file onto the existing atoms. Announces a change.
  virtual void pull_on(const Text& file_name, const Text& format) = 0;
  // Empties every atom's name, every molecule's ID and the IDs of each molecule's residues.
  virtual void clear_names() = 0;

 protected:
  Model() = default;
};

}  // namespace QV

#endif
