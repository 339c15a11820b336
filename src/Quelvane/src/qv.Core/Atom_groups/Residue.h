#ifndef QV_ATOM_GROUPS_RESIDUE_H
#define QV_ATOM_GROUPS_RESIDUE_H

#include "Atom/Living.h"
#include "Atom_groups/Disjoint_group_of_atoms.h"
#include "Atom_groups/Joint_group.h"

namespace QV {

class Text;

// A monomer of a polymer chain: the group of its atoms, its joints (the points where it joins
// its neighbours, normally two) and its texts. It only refers to them; the model owns all.
// Each atom's kit names the residue it belongs to (the placeholder Residue_impl::prototype()
// when none). A text counts as present when it is neither blank nor "-".
class Residue : public Living_frame, public Disjoint_group_of_atoms, public Joint_group {
 public:
  ~Residue() override = default;

  // A new empty residue, all texts at their first values. The caller owns it.
  virtual Residue* clone() const = 0;
  virtual bool has_name() const = 0;
  virtual bool has_short() const = 0;
  virtual bool has_alias() const = 0;
  virtual bool has_comment() const = 0;
  virtual const Text& name() const = 0;
  virtual const Text& short_name() const = 0;
  virtual const Text& alias() const = 0;
  virtual const Text& comment() const = 0;
  virtual void set_name(const Text& name) = 0;
  virtual void set_short(const Text& short_name) = 0;
  virtual void set_alias(const Text& alias) = 0;
  virtual void set_comment(const Text& comment) = 0;
  // The local ID files refer to the residue by.
  virtual const Text& ID() const = 0;
  virtual void set_ID(const Text& id) = 0;
  // Appends the atom and makes its kit name this residue; an atom whose kit names this residue
  // already is not listed again.
  virtual void add_atom(Atom& atom) = 0;
  // Drops the atoms marked dead from the list; deletes nothing.
  virtual void purge_atoms() = 0;
  // Appends the joint and makes it name this residue; a joint that names it already is not
  // listed again.
  virtual void add_joint(Joint& joint) = 0;
  // The joint at index 0; fails when the residue has none.
  virtual Joint& first_joint() = 0;
  // The joint at index 1, or the only one; fails when the residue has none.
  virtual Joint& second_joint() = 0;
  // Drops the joints marked dead from the list; deletes nothing.
  virtual void purge_joints() = 0;

 protected:
  Residue() = default;
};

}  // namespace QV

#endif
