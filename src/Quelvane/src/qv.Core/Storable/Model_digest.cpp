/*
 * Reduces a model to one 64-bit FNV-1a value by feeding a Digest, in a fixed order, the header and
 * cell, then atoms, bonds, residues with joints, and distance restraints. Every value goes in as
 * one or more 64-bit words, with counts ahead of lists and presence flags ahead of optional texts,
 * so that contents split differently do not feed the same words. Atoms, residues, molecules and
 * restraint ends go in by address, so two digests are only comparable within one run of the
 * program. The two public digests differ only in whether the file name is fed first.
 */
#include "Storable/Model_digest.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Box.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Util/Text.h"

#include <cstring>
#include <string_view>

namespace QV {

namespace {

// FNV-1a over the bytes of each word.
class Digest {
 public:
  // Each word goes in as eight bytes, lowest first; each byte is xored in and then multiplied by
  // the 64-bit FNV prime, wrapping modulo 2^64.
  void add(std::uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      value_ ^= (word >> (8 * i)) & 0xff;
      value_ *= 1099511628211ull;
    }
  }
  // Sign-extended first, so -1 feeds eight 0xff bytes and does not share its word with 4294967295.
  void add(int number) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(number))); }
  void add(bool flag) { add(static_cast<std::uint64_t>(flag)); }
  // The bit pattern, not the value: 0.0 and -0.0 feed different words.
  void add(double number) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    add(bits);
  }
  void add(const void* pointer) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
  // Length first, then each character as a whole word: "ab" then "c" feeds 2,a,b,1,c, while "a"
  // then "bc" feeds 1,a,2,b,c.
  void add(const Text& text) {
    const std::string_view chars(text.c_str());
    add(static_cast<std::uint64_t>(chars.size()));
    for (char c : chars) add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
  }
  // A text the file may leave out: whether it is there, then the text.
  void add(bool has, const Text& text) {
    // An absent text feeds only false; a present empty one feeds true and a length of 0, so the
    // two differ.
    add(has);
    if (has) add(text);
  }
  std::uint64_t value() const { return value_; }

 private:
  // The 64-bit FNV offset basis; a digest fed nothing returns it unchanged.
  std::uint64_t value_ = 14695981039346656037ull;
};

void add_atoms(Digest& d, const Model& model) {
  const int atoms = model.atom_count();
  d.add(atoms);
  for (int i = 0; i < atoms; ++i) {
    const Atom& atom = model.atom(i);
    const Atom_kit& kit = atom.kit();
    // By address: replacing an atom with an equal copy at another address changes the digest.
    d.add(static_cast<const void*>(&atom));
    d.add(atom.element().number());
    d.add(atom.x());
    d.add(atom.y());
    d.add(atom.z());
    d.add(atom.charge());
    d.add(kit.fine_type_id());
    d.add(kit.mot_type_index());
    d.add(static_cast<const void*>(kit.molecule()));
    d.add(static_cast<const void*>(kit.residue()));
    d.add(kit.comment());
  }
}

void add_bonds(Digest& d, const Model& model) {
  const int bonds = model.bond_count();
  d.add(bonds);
  Order order;
  for (int i = 0; i < bonds; ++i) {
    const Bond& bond = model.bond(i);
    d.add(bond.atom_count());
    // The ends go in by address in the bond's own order, so swapping them changes the value.
    for (int k = 0; k < bond.atom_count(); ++k) d.add(static_cast<const void*>(&bond.atom(k)));
    d.add(bond.order(order).value());
    d.add(bond.kit().comment());
  }
}

void add_residues_and_joints(Digest& d, const Model& model) {
  // Molecules count only by number; what each one holds does not enter.
  d.add(model.molecule_count());
  d.add(model.residue_count());
  for (int i = 0; i < model.residue_count(); ++i) {
    const Residue& r = model.residue(i);
    d.add(static_cast<const void*>(&r));
    d.add(r.has_alias(), r.alias());
    d.add(r.has_short(), r.short_name());
    d.add(r.has_name(), r.name());
    d.add(r.has_comment(), r.comment());
  }
  d.add(model.joint_count());
  for (int i = 0; i < model.joint_count(); ++i) {
    const Joint& j = model.joint(i);
    d.add(j.has_atoms());
    // The three atoms go in only for a joint that has them, after the flag that says so.
    if (j.has_atoms())
      for (const Atom* a : {&j.stub(), &j.terminal(), &j.directional()}) d.add(static_cast<const void*>(a));
    d.add(static_cast<const void*>(&j.residue()));
    d.add(j.comment());
  }
}

void add_restraints(Digest& d, const Model_kit& kit) {
  // Without interactions nothing is added; any term other than a distance restraint is skipped and
  // leaves the value unchanged.
  if (!kit.has_interactions()) return;
  const Composite_interaction& terms = const_cast<Model_kit&>(kit).interactions();
  for (int i = 0; i < terms.term_count(); ++i) {
    const auto* r = dynamic_cast<const Distance_restraint*>(&terms.term(i));
    if (!r) continue;
    d.add(static_cast<const void*>(r->first()));
    d.add(static_cast<const void*>(r->second()));
    d.add(r->r_eqv());
    d.add(r->k());
  }
}

void add_header_and_cell(Digest& d, const Model& model, bool with_file_name) {
  const Model_kit& kit = model.kit();
  if (with_file_name) d.add(kit.file_name);
  d.add(kit.comment_line);
  d.add(kit.alias);
  d.add(kit.short_alias);
  d.add(kit.crystal_record);
  d.add(Chemistry_link::installed().force_field_name(model));
  // The periodic flag comes first; the six box lengths and angles go in only when it is true.
  d.add(kit.boundary_conditions().is_periodic());
  if (kit.boundary_conditions().is_periodic()) {
    const Box& box = kit.boundary_conditions().current_box();
    for (double value : {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()})
      d.add(value);
  }
}

// The order of these steps is part of the value: moving one changes every digest.
std::uint64_t digest(const Model& model, bool with_file_name) {
  Digest d;
  add_header_and_cell(d, model, with_file_name);
  add_atoms(d, model);
  add_bonds(d, model);
  add_residues_and_joints(d, model);
  add_restraints(d, model.kit());
  return d.value();
}

}  // namespace

// The file name is fed first here, so saving under another name changes this digest but not the
// state digest.
std::uint64_t content_digest(const Model& model) { return digest(model, true); }

std::uint64_t state_digest(const Model& model) { return digest(model, false); }

}  // namespace QV
