/*
 * Builds and changes the parts of an atom's kit that are made on demand: the visual composite, the
 * motion vectors, the listener lists, the type name and the two file records. A reader of a part
 * not yet made either makes it (the non-const accessors, and the const visuals and HyperChem
 * readers through mutable fields) or reads a shared zero or empty value. Selection and pick
 * changes renew the atom's visuals and then each bond's. Type names pass through the installed
 * chemistry link. The HyperChem record has a third state, a default mark, turned into a real
 * record on first read.
 */
#include "Atom/Atom_kit.h"

#include "Atom/Atom.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Storable/Chemistry_link.h"

namespace QV {

// A fresh kit points at the prototype molecule and residue, never at null, since both come from
// references.
Atom_kit::Atom_kit(Atom& atom)
    : molecule_(&Molecule_impl::prototype()),
      residue_(&Residue_impl::prototype()),
      atom_(&atom) {}

Atom_kit::~Atom_kit() = default;

// The composite belongs to this kit, reached as the atom's kit.
Visual_atom_composite& Atom_kit::make_visuals() const {
  visuals_ = std::make_unique<Visual_atom_composite>(atom_->kit());
  return *visuals_;
}

// Reached only from the non-const motion() when motion_ is null; a const reader gets at_rest() and
// makes nothing.
Atom_kit::Motion& Atom_kit::make_motion() {
  motion_ = std::make_unique<Motion>();
  return *motion_;
}

// One shared Motion that nothing writes, so const readers of an atom without vectors allocate
// nothing.
const Atom_kit::Motion& Atom_kit::at_rest() {
  static const Motion none;
  return none;
}

Atom_kit::Listener_lists& Atom_kit::make_listeners() {
  listeners_ = std::make_unique<Listener_lists>();
  return *listeners_;
}

// Bond visuals are renewed whether or not the atom has a composite of its own.
void Atom_kit::set_selected(bool selected) {
  selected_ = selected ? 1 : 0;
  if (visuals_) visuals_->renew_view();
  renew_bond_views();
}

void Atom_kit::set_picked(bool picked) {
  picked_ = picked ? 1 : 0;
  if (visuals_) visuals_->renew_view();
  renew_bond_views();
}

// Unlike selection and pick, freezing renews only the atom's own visuals, not its bonds'.
void Atom_kit::set_frozen(bool frozen) {
  frozen_ = frozen ? 1 : 0;
  if (visuals_) visuals_->renew_view();
}

Text Atom_kit::fine_type() const { return Chemistry_link::installed().fine_type_name(fine_type_); }

void Atom_kit::set_fine_type(const Text& name) { fine_type_ = Chemistry_link::installed().fine_type_id(name); }

// Index 0 means the list gave none, so the stored name is returned, which may be empty.
Text Atom_kit::mot_type() const {
  return mot_type_ != 0 ? Chemistry_link::installed().mot_type_name(mot_type_) : mot_type_name();
}

// The name is stored even when the index is 0: an unknown name "X" gives index 0, and mot_type()
// then returns "X".
void Atom_kit::set_mot_type(const Text& name) {
  const int index = Chemistry_link::installed().mot_type_index(name);
  set_mot_type_name(name);
  mot_type_ = index;
}

const Text& Atom_kit::mot_type_name() const {
  static const Text none;
  return mot_type_name_ ? mot_type_name_->name : none;
}

// An empty name on a kit with no record returns without making one, so untyped atoms carry no
// allocation; an existing record is overwritten, even by an empty name.
void Atom_kit::set_mot_type_name(const Text& name) {
  if (!mot_type_name_) {
    if (name.size() == 0) return;
    mot_type_name_ = std::make_unique<Mot_type_name>();
  }
  mot_type_name_->name = name;
}

// Bonds whose composite was never made are skipped rather than given one through visuals().
void Atom_kit::renew_bond_views() {
  for (int i = 0; i < atom_->bound_count(); ++i)
    if (Visual_bond_composite* v = atom_->bond(i).kit().existing_visuals()) v->renew_view();
}

// Handing back the record already held keeps it (deleting it first would leave it dangling).
void Atom_kit::set_pdb_attributes(Pdb_attributes* record) {
  if (pdb_.is_valid() && &pdb_() == record) return;
  pdb_.reset();
  if (record) pdb_ = Own<Pdb_attributes>(record);
}

void Atom_kit::remove_pdb_attributes() { delete pdb_.release(); }

// Clearing the mark after making the record means the const reader makes it only once.
void Atom_kit::make_hyperchem() const {
  hyperchem_ = Own<Hyperchem_attributes>(new Hyperchem_attributes(*atom_));
  default_hyperchem_ = 0;
}

// Makes a default record whenever none is held, whether or not the mark is set.
Hyperchem_attributes& Atom_kit::hyperchem() {
  if (!hyperchem_.is_valid()) make_hyperchem();
  return hyperchem_();
}

// Makes the record only when the mark is set; otherwise it reads the held record as it stands.
const Hyperchem_attributes& Atom_kit::hyperchem() const {
  if (default_hyperchem_) make_hyperchem();
  return hyperchem_();
}

// The mark is cleared first, so a record handed in, or none, replaces a pending default.
void Atom_kit::set_hyperchem_attributes(Hyperchem_attributes* record) {
  default_hyperchem_ = 0;
  if (hyperchem_.is_valid() && &hyperchem_() == record) return;
  hyperchem_.reset();
  if (record) hyperchem_ = Own<Hyperchem_attributes>(record);
}

// Frees any held record and sets the mark; the next read builds the record.
void Atom_kit::give_default_hyperchem_attributes() {
  hyperchem_.reset();
  default_hyperchem_ = 1;
}

Text Atom_kit::file_atom_name() const {
  if (has_pdb_attributes() && !pdb().name().is_blank()) return pdb().name();
  // A default record names nothing, and reading it would make it.
  if (has_hyperchem_attributes() && !has_default_hyperchem_attributes() && hyperchem().name() != "-")
    return hyperchem().name();
  return Text();
}

// True while the mark is set and nothing is built yet, and for a built record whose values are the
// defaults.
bool Atom_kit::has_default_hyperchem_attributes() const {
  return default_hyperchem_ != 0 || (hyperchem_.is_valid() && hyperchem_().has_default_values());
}

// With the mark set nothing was made, so only the mark is dropped; otherwise any held record is
// freed.
void Atom_kit::remove_hyperchem_attributes() {
  if (default_hyperchem_) {
    default_hyperchem_ = 0;
    return;
  }
  delete hyperchem_.release();
}

}  // namespace QV
