#ifndef QV_ATOM_VISUAL_ATOM_COMPOSITE_H
#define QV_ATOM_VISUAL_ATOM_COMPOSITE_H

#include "Atom/Visual_atom.h"
#include "Collections/Array_of.h"
#include "memory/Block_pool.h"

namespace QV {

// The visual in every atom kit: one member per view, in the order they were added; each
// operation goes to every member in order. It owns its members. Pooled: a model holds one per atom.
class Visual_atom_composite : public Visual_atom {
  QV_POOLED(Visual_atom_composite)

 public:
  explicit Visual_atom_composite(Atom_kit& kit) : kit_(&kit) {}
  ~Visual_atom_composite() override = default;
  Visual_atom_composite(const Visual_atom_composite&) = delete;
  Visual_atom_composite& operator=(const Visual_atom_composite&) = delete;

  const Atom_kit& kit() const override { return *kit_; }
  Atom_kit& kit() override { return *kit_; }
  void show(bool on) override;
  // A new composite for the other kit holding each member's clone, in order.
  Visual_atom* clone(Atom_kit& kit) const override;
  void set_colour(int red, int green, int blue) override;
  void set_drawing_mode(int mode) override;
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  void renew() override;
  void set_style(const Visual_style& style) override;
  // The style of the first view's member (a new visual's style, CPK, without views).
  const Visual_style& style() const override;
  // Each member takes the style of the other's member in the same view.
  void take_styles_of(const Visual_atom_composite& other);

  // Takes the visual over; null is refused.
  void add(Visual_atom* visual);
  int size() const { return members_.size(); }
  // The visual of one view; a wrong index fails.
  Visual_atom& at(int i);
  const Visual_atom& at(int i) const;

 private:
  Atom_kit* kit_;
  Array_of_own<Visual_atom> members_;
};

}  // namespace QV

#endif
