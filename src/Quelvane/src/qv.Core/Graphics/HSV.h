#ifndef QV_GRAPHICS_HSV_H
#define QV_GRAPHICS_HSV_H

namespace QV {

// Hue in degrees (any value; it is wrapped into 0..360), saturation and value 0..1.
// Red, green and blue come out on the scale of the value.
// Throws the C string "Error in HSV_to_RGB()" if the hue cannot be placed in a sector.
void HSV_to_RGB(double hue, double saturation, double value, double& red, double& green, double& blue);

// Hue comes out in degrees, 0 up to 360.
void RGB_to_HSV(double red, double green, double blue, double& hue, double& saturation, double& value);

}  // namespace QV

#endif
