#ifndef QV_ATOM_VISUAL_ATOM_H
#define QV_ATOM_VISUAL_ATOM_H

#include "Util/DbC.h"

namespace QV {

class Atom_kit;
class Visual_style;

// One atom's drawing in one 3D view, as the engine sees it; the views implement it.
class Visual_atom : public DbC {
 public:
  ~Visual_atom() override = default;
  // The kit of the atom drawn.
  virtual const Atom_kit& kit() const = 0;
  virtual Atom_kit& kit() = 0;
  // Puts the drawing into the view's scene or takes it out.
  virtual void show(bool on) = 0;
  // A new drawing of the same kind, in the same view, for another atom; the caller owns it.
  virtual Visual_atom* clone(Atom_kit& kit) const = 0;
  virtual void set_colour(int red, int green, int blue) = 0;  // 0-255 each
  virtual void set_drawing_mode(int mode) = 0;
  // Colour from the display style and the picked, selected and frozen states.
  virtual void renew_view() = 0;
  // Moves the drawing to the atom's position.
  virtual void renew_geometry() = 0;
  // Repaints the view.
  virtual void update() = 0;
  // Display type from the atom's element, then applied.
  virtual void renew() = 0;
  virtual void set_style(const Visual_style& style) = 0;
  // The display style it draws in.
  virtual const Visual_style& style() const = 0;
};

}  // namespace QV

#endif
