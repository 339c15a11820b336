/*
 * Implements an atom: a position that must stay finite, a charge, an element and a name, together
 * with its bond partners and its kit. Every visible change first asks before_change, stores the
 * value, then renews the atom's and its bonds' visuals and tells the kit's listeners. The silent
 * moves and rotate skip both steps. Backbone recognition goes through a process-wide fine-type
 * name lookup that can be swapped out and later restored.
 */
#include "Atom/Atom_impl.h"

#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Visual_bond_composite.h"
#include "Util/Flaw.h"
#include "Util/Numeric_tolerances.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace QV {

namespace {

// Until a lookup is installed, the fine-type test in is_backbone is skipped.
Atom_impl::Fine_type_name_lookup fine_type_name = nullptr;

bool is_backbone_atom_name(const Text& name) { return name == "CA" || name == "C" || name == "N"; }

bool is_backbone_type_name(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "C_alpha") == 0 || std::strcmp(name, "C_amide") == 0 || std::strcmp(name, "N_amide") == 0);
}

}  // namespace

Atom_impl::Atom_impl() : Atom_impl(Element()) {}

Atom_impl::Atom_impl(const Element& element)
    : kit_(*this), identity_(new_identity()), position_(0, 0, 0), element_(element) {}

Atom_impl::~Atom_impl() = default;

// Built on first call and shared by every caller for the rest of the program.
Atom_impl& Atom_impl::placeholder() {
  static Atom_impl the_placeholder;
  return the_placeholder;
}

// Returning the previous lookup lets a caller put it back afterwards.
Atom_impl::Fine_type_name_lookup Atom_impl::set_fine_type_name_lookup(Fine_type_name_lookup lookup) {
  const Fine_type_name_lookup previous = fine_type_name;
  fine_type_name = lookup;
  return previous;
}

void Atom_impl::index_failure(int i, int count) {
  QV_FLAW(Text("Index ") + Text(i) + " is out of range: the atom has " + Text(count) + " bonds.");
}

// All three coordinates are checked before any of them is written.
void Atom_impl::store_position(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    QV_FLAW(Text("An atom position must be finite: ") + Text(x) + ", " + Text(y) + ", " + Text(z) + ".");
  position_.set_x(x);
  position_.set_y(y);
  position_.set_z(z);
}

// Only visuals that already exist are renewed, first the atom's geometry, then each bond's
// visuals. The position listeners hear of the change last.
void Atom_impl::renew_and_tell() {
  if (Visual_atom_composite* v = kit_.existing_visuals()) v->renew_geometry();
  for (int i = 0; i < partners_.bond_count(); ++i)
    if (Visual_bond_composite* v = partners_.bond(i)->kit().existing_visuals()) v->renew();
  kit_.tell_position();
}

void Atom_impl::move_to(const Point_3D& p, bool silent) {
  if (!silent) before_change();
  store_position(p.x(), p.y(), p.z());
  if (!silent) renew_and_tell();
}

void Atom_impl::move_by(const Vector_3D& v, bool silent) {
  if (!silent) before_change();
  store_position(position_.x() + v.x(), position_.y() + v.y(), position_.z() + v.z());
  if (!silent) renew_and_tell();
}

// A zero or non-finite axis has no direction: the atom stays exactly where it is.
void Atom_impl::transform(const Vector_3D& axis, const Point_3D& centre, double angle) {
  // Permission is asked, and the views renewed, even when the axis leaves the atom where it is. A
  // failed rotation also keeps the old position.
  before_change();
  const double length = axis.length();
  if (length > 0 && std::isfinite(length)) {
    Vector_3D_impl k(axis);
    k.scale(1.0 / length);
    const Vector_3D_impl relative(position_.x() - centre.x(), position_.y() - centre.y(), position_.z() - centre.z());
    Vector_3D_impl turned;
    if (rodrigues_rotated(k, relative, angle, turned))
      store_position(turned.x() + centre.x(), turned.y() + centre.y(), turned.z() + centre.z());
  }
  renew_and_tell();
}

void Atom_impl::notify() { renew_and_tell(); }

void Atom_impl::rotate(const Vector_3D& axis, double angle) {
  const Vector_3D_impl p(position_.x(), position_.y(), position_.z());
  Vector_3D_impl turned;
  if (rodrigues_rotated(axis, p, angle, turned)) store_position(turned.x(), turned.y(), turned.z());
}

void Atom_impl::set_name(const Text& name) { name_ = (name == "-") ? Text() : name; }

// The fine type is tried first, with id 0 meaning none, then the name a PDB file gave, then the
// name a HyperChem file gave.
bool Atom_impl::is_backbone() const {
  if (kit_.fine_type_id() != 0 && fine_type_name != nullptr &&
      is_backbone_type_name(fine_type_name(kit_.fine_type_id())))
    return true;
  if (kit_.has_pdb_attributes() && is_backbone_atom_name(kit_.pdb().name())) return true;
  if (kit_.has_hyperchem_attributes() && is_backbone_atom_name(kit_.hyperchem().name())) return true;
  return false;
}

void Atom_impl::set_charge(double charge) {
  // An infinite or NaN charge is flagged before anything is asked or changed.
  if (!std::isfinite(charge)) QV_FLAW(Text("An atom charge must be finite: ") + Text(charge) + ".");
  before_change();
  charge_ = charge;
  kit_.tell_charge();
}

void Atom_impl::set_element(const Element& element) {
  before_change();
  element_ = element;
  // The names a file gave belong to the old element.
  if (kit_.has_pdb_attributes()) kit_.remove_pdb_attributes();
  if (kit_.has_hyperchem_attributes()) kit_.remove_hyperchem_attributes();
  if (Visual_atom_composite* v = kit_.existing_visuals()) {
    v->renew();
    v->renew_view();
  }
  kit_.tell_element();
}

Atom* Atom_impl::clone(const Element& element) const {
  // The unique_ptr deletes the copy if a later step fails. The copy has no owner record, so its
  // setters' before_change does nothing.
  std::unique_ptr<Atom_impl> copy(new Atom_impl(element));
  copy->set_charge(charge_);
  copy->set_x(x());
  copy->set_y(y());
  copy->set_z(z());
  Atom_kit& to = copy->kit_;
  to.set_number(kit_.number());
  to.set_mot_type_index(kit_.mot_type_index());
  to.flags() = kit_.flags();
  to.set_fine_type_id(kit_.fine_type_id());
  to.set_mass_override(kit_.mass_override());
  to.set_induction_quantity(kit_.induction_quantity());
  if (kit_.has_pdb_attributes()) to.set_pdb_attributes(new Pdb_attributes(kit_.pdb()));
  // Default HyperChem attributes are made anew rather than copied.
  if (kit_.has_default_hyperchem_attributes())
    to.give_default_hyperchem_attributes();
  else if (kit_.has_hyperchem_attributes())
    to.set_hyperchem_attributes(new Hyperchem_attributes(*copy, kit_.hyperchem()));
  if (const Visual_atom_composite* visuals = kit_.existing_visuals())
    for (int i = 0; i < visuals->size(); ++i) to.add_visual(visuals->at(i).clone(to));
  return copy.release();
}

void Atom_impl::set_x(double x) {
  before_change();
  store_position(x, position_.y(), position_.z());
  renew_and_tell();
}

void Atom_impl::set_y(double y) {
  before_change();
  store_position(position_.x(), y, position_.z());
  renew_and_tell();
}

void Atom_impl::set_z(double z) {
  before_change();
  store_position(position_.x(), position_.y(), z);
  renew_and_tell();
}

void Atom_impl::remove_bond(Bond& bond) {
  const int i = partners_.index_of(&bond);
  if (i < 0) QV_FLAW("No such reference.");
  partners_.remove_bond_at(i);
}

void Atom_impl::remove_bound(Atom& atom) {
  const int i = partners_.index_of(&atom);
  if (i < 0) QV_FLAW("No such reference.");
  partners_.remove_atom_at(i);
}

void Atom_impl::unregister_bond(Bond& bond) {
  const int i = partners_.index_of(&bond);
  // The bond must also have an atom at the same index, so that both lists lose the same pair.
  if (i < 0 || i >= partners_.atom_count()) QV_FLAW("No such reference.");
  partners_.remove_bond_at(i);
  partners_.remove_atom_at(i);
}

bool Atom_impl::is_bound_to(const Atom& a, int* index) const {
  const int i = partners_.index_of(&a);
  if (i < 0) return false;
  // The index is written only when the atom is found.
  if (index) *index = i;
  return true;
}

// The owner record deletes this atom: nothing here may touch the atom after handing it over.
void Atom_impl::detach() {
  // Observers are told before the owner record deletes the atom.
  if (observers_.is_valid())
    for (int i = 0; i < observers_().size(); ++i) observers_().at(i).detaching(*this);
  if (!owner_record_) return;
  owner_record_->remove(*this);
}

}  // namespace QV
