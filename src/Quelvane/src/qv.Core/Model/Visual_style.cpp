/*
 * Derives the sphere radius of an atom and the colours of atoms and bond ends for each visual
 * style. Element-dependent values come from the display atom type named by the element's symbol in
 * the process-wide table, so an element without a row there fails the lookup. An own colour set on
 * the style wins over every other rule, dummy bonds come next with one fixed colour, and only then
 * does the style number choose.
 */
#include "Model/Visual_style.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Graphics/HSV.h"
#include "Model/View_atom_type_manager.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

const View_atom_type& type_of(const Atom& atom) {
  return View_atom_type_manager::instance().find(atom.element().symbol());
}

Visual_style::Colour type_colour(const Atom& atom) {
  const View_atom_type& type = type_of(atom);
  // Turns 0 to 255 components into 0 to 1: a component of 255 gives 1.0, one of 51 gives 0.2.
  const float scale = 1.0f / 255.0f;
  return {type.red * scale, type.green * scale, type.blue * scale, 1.0f};
}

Visual_style::Colour rgb(float red, float green, float blue) { return {red, green, blue, 1.0f}; }

// Wire Frame CPK end colour: the type colour made vivid (carbon dark), hydrogen plain grey.
Visual_style::Colour wire_cpk_colour(const Atom& atom) {
  const int number = atom.element().number();
  if (number == 1) {
    const float grey = 100.0f / 255.0f;
    return rgb(grey, grey, grey);
  }
  const View_atom_type& type = type_of(atom);
  double hue, saturation, value;
  RGB_to_HSV(type.red, type.green, type.blue, hue, saturation, value);
  // Only the hue of the type colour survives: carbon gets saturation 1 and value 80, any other
  // element saturation 0.9 and value 255, so ends of the same kind share one brightness.
  if (number == 6) {
    saturation = 1.0;
    value = 80;
  } else {
    saturation = 0.9;
    value = 255;
  }
  double red, green, blue;
  HSV_to_RGB(hue, saturation, value, red, green, blue);
  const float scale = 1.0f / 255.0f;
  return rgb(static_cast<float>(red) * scale, static_cast<float>(green) * scale, static_cast<float>(blue) * scale);
}

bool is_sulphur(const Atom& atom) { return atom.element() == Element("S"); }

}  // namespace

float Visual_style::radius(const Atom& atom) const {
  switch (style_) {
    case CPK: return static_cast<float>(type_of(atom).radius);
    case Stick: return 0.3f;
    // The factor is 2/7: a type radius of 1.75 gives a sphere of 0.5.
    case Ball_and_stick: return static_cast<float>(type_of(atom).radius) * 0.2857142857142857f;
    case Wire_frame: return 0.0f;
    // The factor is 1/15: a type radius of 1.5 gives 0.1.
    case Wire_frame_CPK: return static_cast<float>(type_of(atom).radius) * 0.06666667f;
    default: QV_FLAW("Unknown visual style    @ Visual_style::radius");
  }
}

Visual_style::Colour Visual_style::atom_color(const Atom& atom) const {
  if (own_color_) return {red_, green_, blue_, alpha_};
  return type_colour(atom);
}

void Visual_style::color(const Bond& bond, Colour& end_1, Colour& end_2) const {
  if (own_color_) {
    end_1 = end_2 = {red_, green_, blue_, alpha_};
    return;
  }
  Order order;
  bond.order(order);
  // Tested before the style switch, so a dummy bond looks the same in every style unless the style
  // has its own colour.
  if (order == Order::Dummy) {
    end_1 = end_2 = rgb(0.8f, 0.7f, 0.5f);
    return;
  }
  switch (style_) {
    case CPK: return;
    case Stick:
      end_1 = type_colour(bond.atom(0));
      end_2 = type_colour(bond.atom(1));
      return;
    case Ball_and_stick:
      // Only end 1 is set, chosen by bond order; an order outside the four listed gets black.
      if (order == Order::Single)
        end_1 = rgb(0.58f, 0.6f, 0.5f);
      else if (order == Order::Double)
        end_1 = rgb(0.99f, 0.5f, 0.99f);
      else if (order == Order::Triple)
        end_1 = rgb(0.5f, 0.99f, 0.5f);
      else if (order == Order::Aromatic)
        end_1 = rgb(0.5f, 0.8f, 0.99f);
      else
        end_1 = rgb(0, 0, 0);
      return;
    case Wire_frame:
      // A sulphur at either end takes precedence over the backbone test, and both ends always
      // share the colour.
      if (is_sulphur(bond.atom(0)) || is_sulphur(bond.atom(1)))
        end_1 = rgb(1.0f, 1.0f, 0.2f);
      else if (bond.both_backbone())
        end_1 = rgb(0.95f, 0.98f, 1.0f);
      else
        end_1 = rgb(0.75f, 0.78f, 0.8f);
      end_2 = end_1;
      return;
    case Wire_frame_CPK:
      end_1 = wire_cpk_colour(bond.atom(0));
      end_2 = wire_cpk_colour(bond.atom(1));
      return;
    default: QV_FLAW("Unknown visual style    @ Visual_style::color");
  }
}

Visual_style::Colour Visual_style::first_end_color(const Bond& bond) const {
  // Both ends start as the default Colour, so under CPK this returns opaque black (0, 0, 0, alpha
  // 1).
  Colour end_1, end_2;
  color(bond, end_1, end_2);
  return end_1;
}

}  // namespace QV
