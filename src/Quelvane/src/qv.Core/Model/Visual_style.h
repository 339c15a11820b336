#ifndef QV_MODEL_VISUAL_STYLE_H
#define QV_MODEL_VISUAL_STYLE_H

namespace QV {

// How an atom or a bond is drawn in one view: a style number, optionally with a colour of its own.
// Numbers: 0 CPK, 1 Stick, 2 Ball and Stick, 3 Wire Frame, 4 Wire Frame CPK.
class Visual_style {
 public:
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

 private:
  int style_;
  bool own_color_ = false;
  float red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
};

}  // namespace QV

#endif
