#include "Atom_groups/Residue_impl.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Model/Joint.h"
#include "Util/Flaw.h"

namespace QV {

Residue_impl::Residue_impl() : ID_("-"), name_("-"), short_("-"), alias_("-"), comment_("") {}

Residue_impl& Residue_impl::prototype() {
  static Residue_impl the_placeholder;
  return the_placeholder;
}

Residue* Residue_impl::clone() const { return new Residue_impl; }

bool Residue_impl::is_present(const Text& text) {
  if (text == "-") return false;
  for (const char* p = text.c_str(); *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return true;
  return false;
}

// A member is listed once: an atom or joint that already names this residue is not added again
// (a file pulled onto its own model hands every member back to its residue).
void Residue_impl::add_atom(Atom& atom) {
  if (atom.kit().residue() == this) return;
  atoms_.append(&atom);
  atom.kit().set_residue(this);
}

void Residue_impl::purge_atoms() {
  Array_of_ref<Atom> alive;
  for (int i = 0; i < atoms_.size(); ++i)
    if (atoms_.at(i).is_alive()) alive.append(atoms_.pointer(i));
  atoms_ = alive;
}

void Residue_impl::add_joint(Joint& joint) {
  if (&joint.residue() == this) return;
  joints_.append(&joint);
  joint.set_residue(*this);
}

Joint& Residue_impl::first_joint() {
  if (joints_.size() == 0) QV_FLAW("The residue has no joints.");
  return joints_.at(0);
}

Joint& Residue_impl::second_joint() {
  if (joints_.size() == 0) QV_FLAW("The residue has no joints.");
  return joints_.at(joints_.size() == 1 ? 0 : 1);
}

void Residue_impl::purge_joints() {
  Array_of_ref<Joint> alive;
  for (int i = 0; i < joints_.size(); ++i)
    if (joints_.at(i).is_alive()) alive.append(joints_.pointer(i));
  joints_ = alive;
}

}  // namespace QV
