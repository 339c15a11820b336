#include "Atom_groups/Default_bond.h"

#include "Atom/Atom.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include <memory>

namespace QV {

Default_bond::Default_bond() : kit_(*this), order_(Order::Single), identity_(new_identity()) {}

Default_bond::Default_bond(Atom& a, Atom& b, const Order& order) : Default_bond(a, b, order, new_identity().release()) {}

Default_bond::Default_bond(Atom& a, Atom& b, const Order& order, ID* identity)
    : kit_(*this), order_(order), identity_(identity) {
  if (identity == nullptr) QV_FLAW("A bond needs an identity.");
  if (&a == &b) QV_FLAW("A bond can not join an atom to itself.");
  if (a.is_bound_to(b) || b.is_bound_to(a)) QV_FLAW("The two atoms are bound already: a second bond is refused.");
  // A new bond changes what its atoms' model holds: a run that holds it refuses.
  a.before_change();
  b.before_change();
  atoms_[0] = &a;
  atoms_[1] = &b;
  atom_count_ = 2;
  a.add_bound(b);
  a.add_bond(*this);
  b.add_bound(a);
  b.add_bond(*this);
}

Default_bond::~Default_bond() { leave_atoms(); }

// Each atom drops the entries at this bond's own index, so its partner and bond lists keep
// pairing up. Both removals are tried, so one missing entry does not leave the other behind.
// Destructors never throw: a failure goes to the user (or, with none, to the log).
void Default_bond::leave_atoms() noexcept {
  if (atom_count_ != 2) return;
  Atom& a = *atoms_[0];
  Atom& b = *atoms_[1];
  Text failures;
  auto attempt = [&failures](auto&& removal) {
    try {
      removal();
    } catch (const Flaw& flaw) {
      failures += flaw.message() + "\n";
    } catch (...) {
      failures += "Unknown exception.\n";
    }
  };
  attempt([&] { a.unregister_bond(*this); });
  attempt([&] { b.unregister_bond(*this); });
  if (failures.size() == 0) return;
  try {
    const Text message = Text("A deleted bond was not listed by its atoms:\n") + failures;
    try {
      User::instance().error(message);
    } catch (...) {
      log_record(message);
    }
  } catch (...) {
  }
}

void Default_bond::index_failure(int i) const {
  QV_FLAW(Text("Index ") + Text(i) + " is out of range: the bond has " + Text(atom_count_) + " atoms.");
}

void Default_bond::draw_like(const Bond& other) {
  if (const Visual_bond_composite* visuals = other.kit().existing_visuals())
    for (int i = 0; i < visuals->size(); ++i) kit_.add_visual(visuals->at(i).clone(kit_));
}

Bond* Default_bond::create(Atom& a, Atom& b, const Order& order) const {
  std::unique_ptr<Default_bond> bond(new Default_bond(a, b, order));
  bond->draw_like(*this);
  return bond.release();
}

std::vector<Bond*> Default_bond::create_all(const std::vector<Atom*>& first, const std::vector<Atom*>& second,
                                            const Order& order) const {
  if (first.size() != second.size()) QV_FLAW("The two atom lists of the bonds to make differ in length.");
  const Own<ID> identity = new_identity();  // fails here when no prototype is registered
  std::vector<std::unique_ptr<Default_bond>> made;
  made.reserve(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    made.emplace_back(new Default_bond(*first[i], *second[i], order, identity().clone()));
    made.back()->draw_like(*this);
  }
  std::vector<Bond*> bonds;
  bonds.reserve(made.size());
  for (std::unique_ptr<Default_bond>& bond : made) bonds.push_back(bond.release());
  return bonds;
}

Bond* Default_bond::clone() const {
  std::unique_ptr<Default_bond> bond(new Default_bond);
  bond->draw_like(*this);
  return bond.release();
}

void Default_bond::set_order(const Order& order) {
  if (atom_count_ == 2) atoms_[0]->before_change();
  order_ = order;
  kit_.set_order_unknown(false);
  if (Visual_bond_composite* v = kit_.existing_visuals()) v->renew();
}

bool Default_bond::both_backbone() const {
  return atom_count_ == 2 && atoms_[0]->is_backbone() && atoms_[1]->is_backbone();
}

}  // namespace QV
