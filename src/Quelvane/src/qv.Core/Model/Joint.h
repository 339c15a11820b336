#ifndef QV_MODEL_JOINT_H
#define QV_MODEL_JOINT_H

#include "Atom/Living.h"
#include "Atom_groups/Atom_group.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class Atom;
class Expanded_atom_group;
class Point_3D;
class Residue;

// A connection point of a residue: the stub atom, removed when the joint is used; the terminal
// atom, which gets the new bond; the directional atom, which fixes the torsion. The joint keeps
// references to the three position points so the current coordinates are read without asking
// the atoms, and optionally owns the group of atoms that moves with it.
class Joint : public Living_frame {
 public:
  // No atoms, no fragment, empty texts, the placeholder residue: the prototype form.
  Joint();
  // Follows the three atoms' own positions; no fragment.
  Joint(Atom& stub, Atom& terminal, Atom& directional);
  // Reads the three given points; owns the fragment, which is required: an empty one fails.
  Joint(Point_3D& first, Point_3D& second, Point_3D& third, Atom& stub, Atom& terminal, Atom& directional,
        Own<Atom_group> fragment);
  ~Joint() override;
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;

  // A new joint on the three atoms (the three-atom form); the caller owns it.
  Joint* create(Atom& stub, Atom& terminal, Atom& directional) const;

  // The stub becomes the atom, and the first point its position.
  void set_first_atom(Atom& atom);
  // The directional atom becomes the atom, and the third point its position.
  void set_third_atom(Atom& atom);

  // Adds to the group, through its add, the atoms that move with this joint: the fragment's in
  // its order when the joint has one, otherwise every atom bonded, directly or not, to the
  // terminal atom in breadth-first order from it. The walk's visit marks are cleared before
  // (stale ones included) and after.
  void collect_fragment(Expanded_atom_group& group);

  // Moves the other joint's fragment so that its terminal atom lies at the given distance (A)
  // from this joint's terminal atom towards this joint's stub, its stub lies on the line towards
  // this terminal, and the planes of the two joints' atoms are parallel. A joint whose three
  // atoms lie on one line or at one place gives no plane or direction: then nothing moves and
  // the call fails, as it does for a joint without atoms or a length that is not a finite number.
  // The other joint is read from its atoms' positions, whatever points it keeps.
  void connect(Joint& other, double length);

  bool has_fragment() const { return fragment_.is_valid(); }
  // False for the prototype form, which refers to no atom.
  bool has_atoms() const { return stub_ != nullptr && terminal_ != nullptr && directional_ != nullptr; }
  // The atoms; a joint without atoms fails.
  const Atom& stub() const { return required(stub_); }
  Atom& stub() { return required(stub_); }
  const Atom& terminal() const { return required(terminal_); }
  Atom& terminal() { return required(terminal_); }
  const Atom& directional() const { return required(directional_); }
  Atom& directional() { return required(directional_); }

  // The joint's ID within its model.
  const Text& local_ID() const { return local_ID_; }
  void set_local_ID(const Text& id) { local_ID_ = id; }
  const Text& comment() const { return comment_; }
  void set_comment(const Text& comment) { comment_ = comment; }
  // The residue that lists this joint; the placeholder residue until one adds it.
  const Residue& residue() const { return *residue_; }
  Residue& residue() { return *residue_; }
  void set_residue(Residue& residue) { residue_ = &residue; }

 protected:
  // Points the joint at other position points (a fixed joint reads copies of its own).
  void read_points(Point_3D& first, Point_3D& second, Point_3D& third);

 private:
  static Atom& required(Atom* atom);
  void require_points() const;

  Text local_ID_;
  Text comment_;
  Own<Atom_group> fragment_;
  Point_3D* first_ = nullptr;
  Point_3D* second_ = nullptr;
  Point_3D* third_ = nullptr;
  Atom* stub_ = nullptr;
  Atom* terminal_ = nullptr;
  Atom* directional_ = nullptr;
  Residue* residue_;
};

}  // namespace QV

#endif
