#ifndef QV_MODEL_VISUAL_BOND_COMPOSITE_H
#define QV_MODEL_VISUAL_BOND_COMPOSITE_H

#include "Atom_groups/Visual_bond.h"
#include "Collections/Array_of.h"
#include "memory/Block_pool.h"

namespace QV {

class Visual_atom_composite;

// The visual in every bond kit: one member per view, in the order they were added; each
// operation goes to every member in order. It owns its members. Pooled: a model holds one per bond.
class Visual_bond_composite : public Visual_bond {
  QV_POOLED(Visual_bond_composite)

 public:
  explicit Visual_bond_composite(Bond_kit& kit) : kit_(&kit) {}
  ~Visual_bond_composite() override = default;
  Visual_bond_composite(const Visual_bond_composite&) = delete;
  Visual_bond_composite& operator=(const Visual_bond_composite&) = delete;

  // A new composite for the other kit holding each member's clone, in order.
  Visual_bond* clone(Bond_kit& kit) const override;
  const Bond_kit& kit() const override { return *kit_; }
  Bond_kit& kit() override { return *kit_; }
  void show(bool on) override;
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  // This composite's own renew_view, renew_geometry and update, in that order.
  void renew() override;
  void set_colour(int red, int green, int blue) override;
  void set_style(const Visual_style& style) override;
  // Each member takes the style of the atom's member in the same view.
  void take_styles_of(const Visual_atom_composite& atom);

  // Takes the visual over; null is refused.
  void add(Visual_bond* visual);
  int size() const { return members_.size(); }
  // The visual of one view; a wrong index fails.
  Visual_bond& at(int i);
  const Visual_bond& at(int i) const;

 private:
  Bond_kit* kit_;
  Array_of_own<Visual_bond> members_;
};

}  // namespace QV

#endif
