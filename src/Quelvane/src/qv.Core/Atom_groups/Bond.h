#ifndef QV_ATOM_GROUPS_BOND_H
#define QV_ATOM_GROUPS_BOND_H

#include "Atom/Living.h"
#include "Atom_groups/Atom_group.h"

#include <vector>

namespace QV {

class Atom;
class Bond_kit;
class ID;
class Order;

// A bond: the group of its two atoms, with an order, an identity and a kit of display visuals.
// A bond registers itself with both atoms when it is made and leaves them when it is deleted.
class Bond : public Living_frame, public Atom_group {
 public:
  ~Bond() override = default;

  // A new bond between a and b, registered with both, drawn in every view this bond is drawn
  // in. The caller owns it.
  virtual Bond* create(Atom& a, Atom& b, const Order& order) const = 0;
  // For callers that make many bonds at once: a new bond between first[i] and second[i] for each
  // i, as create makes them, in that order. Either all are made or, when one fails, none (the
  // failure passes on). The caller owns them.
  virtual std::vector<Bond*> create_all(const std::vector<Atom*>& first, const std::vector<Atom*>& second,
                                        const Order& order) const = 0;
  // A new prototype: Single, no atoms, a new identity, drawn like this bond.
  virtual Bond* clone() const = 0;
  virtual const Bond_kit& kit() const = 0;
  virtual Bond_kit& kit() = 0;
  virtual const ID& id() const = 0;
  // Writes the bond's order into out and returns it.
  virtual Order& order(Order& out) const = 0;
  // Stores the order and renews the drawings.
  virtual void set_order(const Order& order) = 0;
  // Both atoms are protein backbone atoms.
  virtual bool both_backbone() const = 0;

 protected:
  Bond() = default;
};

}  // namespace QV

#endif
