#ifndef QV_ATOM_GROUPS_DEFAULT_BOND_H
#define QV_ATOM_GROUPS_DEFAULT_BOND_H

#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/ID.h"
#include "Atom_groups/Order.h"
#include "Collections/Array_of.h"
#include "memory/Block_pool.h"
#include "Util/Own.h"

namespace QV {

// The bond. Made between two atoms it registers with both (a lists b and the bond, then b lists
// a and the bond, so bond and partner share an index in each atom's lists) and leaves them again
// when it is deleted. Bonds come from a pool: a model holds millions.
class Default_bond final : public Bond {
  QV_POOLED(Default_bond)

 public:
  // The prototype form: Single, no atoms.
  Default_bond();
  // Two atoms are joined by one bond at most: a bond from an atom to itself or a second bond
  // between the same two atoms fails before anything is registered.
  Default_bond(Atom& a, Atom& b, const Order& order);
  // The same with the identity given (not null).
  Default_bond(Atom& a, Atom& b, const Order& order, ID* identity);
  // A bond whose atoms no longer list it reports that and goes anyway.
  ~Default_bond() override;
  Default_bond(const Default_bond&) = delete;
  Default_bond& operator=(const Default_bond&) = delete;

  Bond* create(Atom& a, Atom& b, const Order& order) const override;
  // Looks the identity prototype up once for all the bonds; two lists of different lengths fail.
  std::vector<Bond*> create_all(const std::vector<Atom*>& first, const std::vector<Atom*>& second,
                                const Order& order) const override;
  Bond* clone() const override;
  const Bond_kit& kit() const override { return kit_; }
  Bond_kit& kit() override { return kit_; }
  const ID& id() const override { return identity_(); }
  Order& order(Order& out) const override {
    out = order_;
    return out;
  }
  void set_order(const Order& order) override;
  bool both_backbone() const override;

  int atom_count() const override { return atom_count_; }
  // A wrong index fails.
  const Atom& atom(int i) const override { return *atoms_[checked(i)]; }
  Atom& atom(int i) override { return *atoms_[checked(i)]; }

 private:
  int checked(int i) const {
    if (i < 0 || i >= atom_count_) index_failure(i);
    return i;
  }
  [[noreturn]] void index_failure(int i) const;
  // This bond's drawings, one per visual of the other bond's kit.
  void draw_like(const Bond& other);
  void leave_atoms() noexcept;

  // The two four-byte fields side by side: a model holds bonds by the million.
  Bond_kit kit_;
  Order order_;
  int atom_count_ = 0;  // 2, or 0 for the prototype
  Own<ID> identity_;
  Atom* atoms_[2] = {nullptr, nullptr};
};

}  // namespace QV

#endif
