#ifndef QV_ATOM_GROUPS_MOLECULE_H
#define QV_ATOM_GROUPS_MOLECULE_H

#include "Atom/Living.h"
#include "Atom_groups/Disjoint_group_of_atoms.h"
#include "Atom_groups/Residue_group.h"

namespace QV {

class Text;
class Vector_3D;

// A connected piece of a model: the group of its atoms and the list of their residues. It only
// refers to them; the model owns atoms, residues and molecules alike. Each atom's kit names the
// molecule it belongs to (the placeholder Molecule_impl::prototype() when none).
class Molecule : public Living_frame, public Disjoint_group_of_atoms, public Residue_group {
 public:
  ~Molecule() override = default;

  // A new empty molecule with the ID "-", whatever this one holds. The caller owns it.
  virtual Molecule* clone() const = 0;
  // The local ID ("-" until set); the molecular numbering writes "0", "1", ... into it.
  virtual const Text& ID() const = 0;
  virtual void set_ID(const Text& id) = 0;
  // Appends the atom, makes its kit name this molecule and resets the type number; nothing when
  // the kit names this molecule already. The atom is not taken out of its previous molecule.
  virtual void add_atom(Atom& atom) = 0;
  // Takes the atom out, makes its kit name the placeholder molecule and resets the type number.
  // The list is searched from its end, where the latest atoms stand. An atom that is not listed
  // fails with "No such reference." and nothing changes.
  virtual void remove_atom(Atom& atom) = 0;
  // Drops the atoms marked dead from the list; deletes nothing.
  virtual void purge_atoms() = 0;
  // Drops, in one pass and keeping the order, every listed atom whose kit names another
  // molecule (or none); resets the type number when one goes. Whoever moves many atoms between
  // molecules relinks them first and drops them after, instead of searching each one out.
  virtual void drop_departed_atoms() = 0;
  // A molecular-mechanics type number; 0 for none.
  virtual int mm_type() const = 0;
  virtual void set_mm_type(int type) = 0;
  // Sum of the atoms' dynamics masses (amu).
  virtual double mass() const = 0;
  // Element symbols in byte order, each followed by its count when above 1 ("C20H42"); with html
  // the counts stand between "<sub>" and "</sub>". Written into out, which is returned.
  virtual Text& molecular_formula(Text& out, bool html) const = 0;
  // Sum of the atoms' charges (electron charges).
  virtual double charge() const = 0;
  // The residues of the atoms, each once, in the order of their first atom; the placeholder
  // residue is left out.
  virtual void rebuild_residues() = 0;
  // Appends the residue to the list, which the caller knows does not hold it: the residue of
  // atoms just appended, which keeps the order rebuild_residues gives without passing over the
  // other atoms.
  virtual void add_residue(Residue& residue) = 0;
  // Takes the residue out of the list, searched from its end; nothing when it is not listed.
  virtual void remove_residue(Residue& residue) = 0;
  // Empties the ID and the IDs of the listed residues.
  virtual void clear_IDs() = 0;
  // Moves every atom by v, each renewing its views and running its position listeners.
  virtual void move(const Vector_3D& v) = 0;
  // Turns every atom about the axis through the origin by the angle (radians), each renewing its
  // views and running its position listeners.
  virtual void rotate(const Vector_3D& axis, double angle) = 0;

  // A number no other molecule of this run has had, given the first time it is asked for and kept
  // for the molecule's life. Its place in the model's list changes when a molecule before it goes
  // or the molecules are detected again; whoever names a molecule by this finds it again, or
  // learns that it is gone. Only the molecules someone names are given one: a file read before
  // detection makes a molecule per atom.
  virtual unsigned serial() = 0;
  // Whether the molecule was given that serial; gives it none (0 names no molecule).
  virtual bool has_serial(unsigned serial) const = 0;

 protected:
  Molecule() = default;
};

}  // namespace QV

#endif
