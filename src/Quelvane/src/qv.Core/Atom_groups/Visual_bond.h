#ifndef QV_ATOM_GROUPS_VISUAL_BOND_H
#define QV_ATOM_GROUPS_VISUAL_BOND_H

#include "Util/DbC.h"

namespace QV {

class Bond_kit;
class Visual_style;

// One bond's drawing in one 3D view, as the engine sees it; the views implement it.
class Visual_bond : public DbC {
 public:
  ~Visual_bond() override = default;
  // A new drawing of the same kind, in the same view, for another bond; the caller owns it.
  virtual Visual_bond* clone(Bond_kit& kit) const = 0;
  // The kit of the bond drawn.
  virtual const Bond_kit& kit() const = 0;
  virtual Bond_kit& kit() = 0;
  // Puts the drawing into the view's scene or takes it out.
  virtual void show(bool on) = 0;
  // Colours from the display style and the atoms' states.
  virtual void renew_view() = 0;
  // Follows the two atoms' positions.
  virtual void renew_geometry() = 0;
  // Repaints the view.
  virtual void update() = 0;
  // Colour, geometry and repaint.
  virtual void renew() = 0;
  virtual void set_colour(int red, int green, int blue) = 0;  // 0-255 each
  virtual void set_style(const Visual_style& style) = 0;
};

}  // namespace QV

#endif
