/*
 * Converts between hue, saturation, value and red, green, blue on six 60-degree hue sectors. In
 * each sector one channel sits at the value and one at p = (1 - s) v, while the third moves
 * between them (q falling, t rising). A saturation under 1e-6 counts as grey both ways.
 */
#include "Graphics/HSV.h"

#include <cmath>

namespace QV {

void HSV_to_RGB(double h, double s, double v, double& red, double& green, double& blue) {
  if (s < 1e-6) {
    red = green = blue = v;
    return;
  }
  // Wraps any hue onto 0..360: for -288, floor(-0.8) = -1, so h = -288 + 360 = 72.
  h = h - std::floor(h * (1.0 / 360.0)) * 360.0;
  // A tiny negative hue can round to 360; infinities and NaN have no place on the circle.
  if (!(h >= 0.0 && h < 360.0)) h = 0.0;
  const double h6 = h * (1.0 / 60.0);
  const double i = std::floor(h6);
  const double f = h6 - i;
  const double p = (1.0 - s) * v;
  const double q = (1.0 - s * f) * v;
  const double t = (1.0 - s * (1.0 - f)) * v;
  switch (static_cast<int>(i)) {
    case 0: red = v, green = t, blue = p; break;
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = t; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = t, green = p, blue = v; break;
    case 5: red = v, green = p, blue = q; break;
    default: throw "Error in HSV_to_RGB()";
  }
}

void RGB_to_HSV(double r, double g, double b, double& hue, double& saturation, double& value) {
  double max = r, min = r;
  if (g > max) max = g;
  if (b > max) max = b;
  if (g < min) min = g;
  if (b < min) min = b;
  value = max;
  // A near-black maximum gives saturation 0 instead of dividing by almost nothing.
  saturation = max >= 1e-6 ? (max - min) / max : 0.0;
  if (saturation < 1e-6) {
    hue = 0.0;
    return;
  }
  const double range = max - min;
  const double rc = (max - r) / range, gc = (max - g) / range, bc = (max - b) / range;
  double h = 0.0;
  // Separate ifs, not else-ifs: when channels tie for the maximum, the last matching branch sets
  // the hue.
  if (r == max) h = bc - gc;
  if (g == max) h = 2.0 + rc - bc;
  if (b == max) h = 4.0 + gc - rc;
  h *= 60.0;
  if (h < 0.0) h += 360.0;
  hue = h;
}

}  // namespace QV
