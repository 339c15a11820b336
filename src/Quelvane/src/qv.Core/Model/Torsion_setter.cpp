/*
 * Sets dihedral angles in a model by name. A process-wide table maps each torsion name to four
 * atom descriptors, and a Torsion_setter holds records of name, target value and residue key in
 * the order added. apply runs every record on the whole model or on the residue its key names. The
 * per-residue calls instead walk, through a cursor, the records whose key is the nth of keys_.
 * Each torsion finds its four atoms by fine type, then by fine type name, then by plain atom name,
 * and turns the branch past the middle bond by the difference between the target and the current
 * angle.
 */
#include "Model/Torsion_setter.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Branch.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_group.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Measures/Dihedral_angle.h"
#include "Model/Builder.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Storable/Chemistry_link.h"
#include "Util/Flaw.h"

#include <array>
#include <map>

namespace QV {

namespace {

using Descriptors = std::array<Text, 4>;

std::map<Text, Descriptors>& definitions() {
  static std::map<Text, Descriptors> table;
  return table;
}

// What one search pass makes of a descriptor and of an atom: the text compared, or nothing when
// the descriptor or atom takes no part in this pass.
struct Pass {
  const char* kind;
  bool (*descriptor_key)(const Text& d, Text& key);
  bool (*atom_key)(const Atom& atom, Text& key);
};

// Only a descriptor naming an existing fine type takes part in the fine type pass.
bool fine_type_descriptor(const Text& d, Text& key) {
  if (!Chemistry_link::installed().fine_type_exists(d)) return false;
  key = d;
  return true;
}

bool atom_fine_type(const Atom& atom, Text& key) {
  const int id = atom.kit().fine_type_id();
  // An atom whose kit has fine type id 0 is skipped here and in the name pass.
  if (id == 0) return false;
  key = Chemistry_link::installed().fine_type_name(id);
  return true;
}

bool plain_descriptor(const Text& d, Text& key) {
  key = d;
  return true;
}

bool atom_fine_type_name(const Atom& atom, Text& key) {
  const int id = atom.kit().fine_type_id();
  if (id == 0) return false;
  Chemistry_link& link = Chemistry_link::installed();
  // The key is the Name attribute of the atom's fine type; the atom is skipped when that lookup
  // answers false.
  return link.fine_type_attribute(link.fine_type_name(id), "Name", key);
}

const Pass fine_type_pass{"Fine type", fine_type_descriptor, atom_fine_type};
const Pass name_pass{"name", plain_descriptor, atom_fine_type_name};

Text atom_words(const Atom& atom) {
  Text t = Text(atom.element().symbol()) + " ";
  if (atom.has_name()) t += atom.name() + " ";
  return t;
}

enum class Outcome { found, missing, duplicate };

// later is the atom met after first.
void report_duplicate(const Atom& later, const Atom& first, const char* kind, const Text& value) {
  User::instance().error(Text("Atoms ") + atom_words(later) + "and " + atom_words(first) + "have the same " + kind +
                         " '" + value + "'.");
}

// Stores candidate as the atom of a descriptor unless one is already there: then the duplicate
// is reported and false returned.
bool take(Atom*& slot, Atom& candidate, const Pass& pass, const Text& value) {
  if (slot) {
    report_duplicate(candidate, *slot, pass.kind, value);
    return false;
  }
  slot = &candidate;
  return true;
}

// Atoms 2 and 3 over the whole group, then atoms 1 and 4 among their neighbours.
Outcome search(Atom_group& group, const Descriptors& d, const Pass& pass, Atom* (&found)[4]) {
  Text keys[4];
  bool usable[4];
  // A descriptor the pass can not use leaves its slot empty; an unusable end is never sought, so
  // the pass then answers missing.
  for (int k = 0; k < 4; ++k) usable[k] = pass.descriptor_key(d[k], keys[k]);
  Text key;
  const int n = group.atom_count();
  for (int i = 0; i < n; ++i) {
    Atom& atom = group.atom(i);
    if (!pass.atom_key(atom, key)) continue;
    // Only descriptors 2 and 3 are matched over the whole group. A second atom matching either one
    // ends the search as a duplicate, after take has reported both atoms.
    for (int k = 1; k <= 2; ++k)
      if (usable[k] && key == keys[k] && !take(found[k], atom, pass, key)) return Outcome::duplicate;
  }
  if (!found[1] || !found[2]) return Outcome::missing;
  // Atom 1 hangs on atom 2 (not atom 3), atom 4 on atom 3 (not atom 2).
  const int ends[2][3] = {{0, 1, 2}, {3, 2, 1}};
  for (const auto& e : ends) {
    // For e = {0, 1, 2}, slot 0 is sought among the neighbours of found[1], skipping found[2]; for
    // {3, 2, 1}, slot 3 is sought among the neighbours of found[2], skipping found[1].
    if (!usable[e[0]]) continue;
    Atom& centre = *found[e[1]];
    for (int b = 0; b < centre.bound_count(); ++b) {
      Atom& neighbour = centre.bound(b);
      if (&neighbour == found[e[2]] || !pass.atom_key(neighbour, key) || !(key == keys[e[0]])) continue;
      if (!take(found[e[0]], neighbour, pass, key)) return Outcome::duplicate;
    }
  }
  return found[0] && found[3] ? Outcome::found : Outcome::missing;
}

// Takes, for each descriptor, the first atom in group order whose name equals it. Later matches
// are ignored, so this last resort never reports a duplicate.
void by_atom_names(Atom_group& group, const Descriptors& d, Atom* (&found)[4]) {
  const int n = group.atom_count();
  for (int i = 0; i < n; ++i) {
    Atom& atom = group.atom(i);
    if (!atom.has_name()) continue;
    for (int k = 0; k < 4; ++k)
      if (!found[k] && atom.name() == d[k]) found[k] = &atom;
  }
}

}  // namespace

void define_torsion(const Text& name, const Text& d1, const Text& d2, const Text& d3, const Text& d4) {
  definitions()[name] = Descriptors{d1, d2, d3, d4};
}

// Uses operator[], so an unknown name adds an entry of four default descriptors and returns those.
const Text* torsion_definition(const Text& name) { return definitions()[name].data(); }

void Torsion_setter::clear() {
  names_.clear();
  values_.clear();
  keys_list_.clear();
  keys_.clear();
  current_key_.clear();
  cursor_ = -1;
}

void Torsion_setter::add_torsion_type(const Text& name, double value, const Text& key) {
  names_.push_back(name);
  values_.push_back(value);
  // An empty key is stored as "-", the mark apply reads as the whole model, while keys_ gets the
  // key as given.
  keys_list_.push_back(key == "" ? Text("-") : key);
  keys_.insert(key);
}

int Torsion_setter::apply(Model& model) {
  const int n = static_cast<int>(names_.size());
  for (int i = 0; i < n; ++i) {
    Atom_group* group = &model;
    if (!(keys_list_[i] == "-")) {
      group = nullptr;
      for (int r = 0; r < model.residue_count() && !group; ++r)
        if (model.residue(r).ID() == keys_list_[i]) group = &model.residue(r);
      if (!group) {
        User::instance().error(Text("Model does not have residue with local_ID '") + keys_list_[i] + "'.");
        // With no such residue the error is shown, and the torsion runs on the residue prototype
        // instead of stopping.
        group = &prototype<Residue>();
      }
    }
    apply_torsion(model, *group, names_[i], values_[i]);
  }
  return n;
}

void Torsion_setter::apply_to_residue(const Model& model, Residue_group& chain, int r, int n) {
  Residue& residue = chain.residue(r);
  Text name;
  double value = 0;
  for (seek_type(n); has_type(); next_type()) {
    current_type(name, value);
    // A record named Joint sets the torsion across the joint to the previous residue; any other is
    // sought inside this residue alone.
    if (name == "Joint") set_joint(model, chain, r, value);
    else apply_torsion(model, residue, name, value);
  }
}

void Torsion_setter::apply_joint_to_residue(const Model& model, Residue_group& chain, int r, int n) {
  Text name;
  double value = 0;
  for (seek_type(n); has_type(); next_type()) {
    current_type(name, value);
    if (name == "Joint") set_joint(model, chain, r, value);
  }
}

void Torsion_setter::set_joint(const Model& model, Residue_group& chain, int r, double value) {
  // The first residue of a chain has no residue before it, so Joint records do nothing there.
  if (r == 0) return;
  Residue& residue = chain.residue(r);
  Residue& before = chain.residue(r - 1);
  if (before.joint_count() == 0 || residue.joint_count() == 0) {
    User::instance().error("A residue without joints can not take the torsion across its joint.");
    return;
  }
  Joint& last = before.joint(before.joint_count() - 1);
  Joint& first = residue.joint(0);
  // The four atoms are the previous residue's last joint's directional atom, then this residue's
  // first joint's stub, terminal and directional atoms.
  set_torsion(model, last.directional(), first.stub(), first.terminal(), first.directional(), value);
}

void Torsion_setter::seek_type(int n) {
  cursor_ = -1;
  if (n < 0 || n >= type_count()) {
    // An n outside 0 to type_count() - 1 parks the cursor past the last record.
    cursor_ = static_cast<int>(names_.size());
    return;
  }
  auto it = keys_.begin();
  std::advance(it, n);
  current_key_ = *it;
  seek_from(0);
}

void Torsion_setter::next_type() {
  if (has_type()) seek_from(cursor_ + 1);
}

void Torsion_setter::seek_from(int start) {
  const int n = static_cast<int>(names_.size());
  cursor_ = start;
  while (cursor_ < n && !(keys_list_[cursor_] == current_key_)) ++cursor_;
}

void Torsion_setter::current_type(Text& name, double& value) const {
  if (!has_type()) QV_FLAW("No torsion record under the cursor.");
  name = names_[cursor_];
  value = values_[cursor_];
}

void Torsion_setter::apply_torsion(const Model& model, Atom_group& group, const Text& name, double value) {
  const Text* d0 = torsion_definition(name);
  const Descriptors d{d0[0], d0[1], d0[2], d0[3]};
  Atom* found[4] = {nullptr, nullptr, nullptr, nullptr};
  // An empty group skips every search, so the loop below reports the first descriptor as not
  // found.
  if (group.atom_count() > 0) {
    for (const Pass* pass : {&fine_type_pass, &name_pass}) {
      for (Atom*& a : found) a = nullptr;
      const Outcome outcome = search(group, d, *pass, found);
      // A duplicate has already been reported and ends the torsion. A missing outcome falls
      // through to the next pass, then to plain atom names.
      if (outcome == Outcome::duplicate) return;
      if (outcome == Outcome::found) {
        set_torsion(model, *found[0], *found[1], *found[2], *found[3], value);
        return;
      }
    }
    for (Atom*& a : found) a = nullptr;
    by_atom_names(group, d, found);
  }
  for (int k = 0; k < 4; ++k)
    if (!found[k]) {
      User::instance().error(Text("Atom '") + d[k] + "' was not found.");
      return;
    }
  set_torsion(model, *found[0], *found[1], *found[2], *found[3], value);
}

void Torsion_setter::set_torsion(const Model& model, Atom& a1, Atom& a2, Atom& a3, Atom& a4, double value) {
  // Example: a current angle of 60 and a value of 180 give a delta of 120, the turn applied to
  // every branch atom.
  const double delta = value - Dihedral_angle(a1.position(), a2.position(), a3.position(), a4.position()).value();
  // Centre and axis are copied out of a2 and a3 before any atom moves, so they stay fixed through
  // the loop below.
  const Point_3D_impl centre(a2.position().x(), a2.position().y(), a2.position().z());
  const Vector_3D_impl axis(a3.position().x() - centre.x(), a3.position().y() - centre.y(),
                            a3.position().z() - centre.z());
  Branch branch(a3, a2);
  // A bond in a ring has no side that can turn alone, so nothing moves and the error names both
  // atoms.
  if (branch.is_ring()) {
    User::instance().error(Text("Can not rotate around the cyclic bond '") + Builder::atom_label(model, a2) + "'-'" +
                           Builder::atom_label(model, a3) + "'.");
    return;
  }
  const int n = branch.atom_count();
  for (int i = 0; i < n; ++i) branch.atom(i).transform(axis, centre, delta);
}

}  // namespace QV
