#ifndef QV_MODEL_VISUAL_STYLE_H
#define QV_MODEL_VISUAL_STYLE_H

namespace QV {

class Atom;
class Bond;

// How an atom or a bond is drawn in one view: a style number, optionally with a colour of its own.
// Numbers: 0 CPK, 1 Stick, 2 Ball and Stick, 3 Wire Frame, 4 Wire Frame CPK.
class Visual_style {
 public:
  enum Number { CPK = 0, Stick = 1, Ball_and_stick = 2, Wire_frame = 3, Wire_frame_CPK = 4 };
  // RGBA, components 0 to 1.
  struct Colour {
    float red = 0, green = 0, blue = 0, alpha = 1;
  };

  explicit Visual_style(int style) : style_(style) {}

  int style() const { return style_; }
  bool has_own_color() const { return own_color_; }
  float red() const { return red_; }
  float green() const { return green_; }
  float blue() const { return blue_; }
  float alpha() const { return alpha_; }
  // Components 0 to 1; own says whether the colour replaces the display-type colours.
  void set_color(float red, float green, float blue, float alpha, bool own) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    alpha_ = alpha;
    own_color_ = own;
  }

  // The sphere radius of the atom in this style, from the display type of its element: CPK the
  // type radius, Stick 0.3, Ball and Stick 2/7 of it, Wire Frame 0, Wire Frame CPK 1/15 of it.
  // Another number fails.
  float radius(const Atom& atom) const;
  // The own colour, or the display-type colour of the atom's element with alpha 1.
  Colour atom_color(const Atom& atom) const;
  // The colours of the bond's two ends (end 1 its first atom). An end the style leaves unset
  // (both in CPK, end 2 in Ball and Stick) keeps what the caller passed in. Another number fails.
  void color(const Bond& bond, Colour& end_1, Colour& end_2) const;
  Colour first_end_color(const Bond& bond) const;

 private:
  int style_;
  bool own_color_ = false;
  float red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
};

}  // namespace QV

#endif
