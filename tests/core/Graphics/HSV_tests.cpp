/*
 * Checks HSV_to_RGB and RGB_to_HSV on tables of expected colours, on round trips over a grid, and
 * on hues that are not finite or have no place on the circle. Hue is in degrees and wraps, as the
 * 720, -60, 432 and -288 rows show. Saturation, value and the RGB components lie in 0 to 1.
 */
#include "Graphics/HSV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using QV::HSV_to_RGB;
using QV::RGB_to_HSV;

namespace {

// One row serves both directions: the HSV fields are input in one table and expected output in the
// other.
struct Colour {
  double h, s, v, r, g, b;
};

// Expected values from Python's colorsys (hue / 360 in, hue * 360 out), cube corners by hand.
const Colour hsv_cases[] = {
    {0, 0, 0, 0, 0, 0},
    {1, 0, 1, 1, 1, 1},
    {123, 5e-7, 0.4, 0.4, 0.4, 0.4},  // below the saturation threshold: grey
    {0, 1, 1, 1, 0, 0},
    {60, 1, 1, 1, 1, 0},
    {120, 1, 1, 0, 1, 0},
    {180, 1, 1, 0, 1, 1},
    {240, 1, 1, 0, 0, 1},
    {300, 1, 1, 1, 0, 1},
    {-60, 1, 1, 1, 0, 1},
    {720, 1, 1, 1, 0, 0},
    {0, 0.5, 1, 1, 0.5, 0.5},
    {240, 1, 0.5, 0, 0, 0.5},
    {72, 0.56, 0.32, 0.28415999999999997, 0.32, 0.14079999999999998},
    {432, 0.56, 0.32, 0.28415999999999997, 0.32, 0.14079999999999998},
    {-288, 0.56, 0.32, 0.28415999999999997, 0.32, 0.14079999999999998},
    {200, 0.3, 0.9, 0.63, 0.8099999999999999, 0.9},
    {359.5, 1, 1, 1, 0.0, 0.00833333333333286},
    {30, 0.75, 0.5, 0.5, 0.3125, 0.125},
    {270, 0.25, 0.8, 0.7000000000000001, 0.6000000000000001, 0.8},
    {150, 0.9, 0.1, 0.009999999999999998, 0.1, 0.05500000000000001},
};

// The hue of a grey is expected as 0. For (0.5, 0.25, 0.25), v is the largest component, 0.5, and
// s = (0.5 - 0.25) / 0.5 = 0.5. Red being largest gives hue 0.
const Colour rgb_cases[] = {
    {0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 0, 0},
    {120, 1, 1, 0, 1, 0},
    {240, 1, 1, 0, 0, 1},
    {60, 1, 1, 1, 1, 0},
    {180, 1, 1, 0, 1, 1},
    {300, 1, 1, 1, 0, 1},
    {0, 0, 1, 1, 1, 1},
    {210.0, 0.844106463878327, 0.789, 0.123, 0.456, 0.789},
    {30.0, 0.6747720364741641, 0.987, 0.987, 0.654, 0.321},
    {240.0, 0.7142857142857143, 0.7, 0.2, 0.2, 0.7},
    {0.0, 0.5, 0.5, 0.5, 0.25, 0.25},
    {330.0, 0.888888888888889, 0.9, 0.9, 0.1, 0.5},
    {120.0, 0.5, 0.6, 0.3, 0.6, 0.3},
};

}  // namespace

TEST(HSV, hsv_to_rgb_table) {
  for (const Colour& c : hsv_cases) {
    // Preset to -1 so an output left unwritten fails.
    double r = -1, g = -1, b = -1;
    HSV_to_RGB(c.h, c.s, c.v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-12) << c.h << " " << c.s << " " << c.v;
    EXPECT_NEAR(g, c.g, 1e-12) << c.h << " " << c.s << " " << c.v;
    EXPECT_NEAR(b, c.b, 1e-12) << c.h << " " << c.s << " " << c.v;
  }
}

TEST(HSV, rgb_to_hsv_table) {
  for (const Colour& c : rgb_cases) {
    double h = -1, s = -1, v = -1;
    RGB_to_HSV(c.r, c.g, c.b, h, s, v);
    // Hue runs up to 360 degrees, so it gets a wider tolerance than the components in 0 to 1.
    EXPECT_NEAR(h, c.h, 1e-9) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(s, c.s, 1e-12) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(v, c.v, 1e-12) << c.r << " " << c.g << " " << c.b;
  }
}

TEST(HSV, round_trips_over_a_grid_of_colours) {
  const double levels[] = {0.01, 0.1, 0.25, 0.5, 0.77, 1.0};
  // 7.5 is exact in binary, so the loop reaches 360 exactly, which comes back as 0. The smallest
  // level, 0.01, keeps saturation nonzero so the hue survives the trip.
  for (double hue = 0; hue <= 360; hue += 7.5) {
    for (double s : levels) {
      for (double v : levels) {
        double r, g, b, h2, s2, v2;
        HSV_to_RGB(hue, s, v, r, g, b);
        RGB_to_HSV(r, g, b, h2, s2, v2);
        const double expected_hue = hue == 360 ? 0 : hue;
        EXPECT_NEAR(h2, expected_hue, 1e-9) << hue << " " << s << " " << v;
        EXPECT_NEAR(s2, s, 1e-12) << hue << " " << s << " " << v;
        EXPECT_NEAR(v2, v, 1e-12) << hue << " " << s << " " << v;
      }
    }
  }
  // The other direction: RGB rows through HSV and back.
  for (const Colour& c : rgb_cases) {
    double h, s, v, r, g, b;
    RGB_to_HSV(c.r, c.g, c.b, h, s, v);
    HSV_to_RGB(h, s, v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(g, c.g, 1e-12);
    EXPECT_NEAR(b, c.b, 1e-12);
  }
}

// Hues that have no place on the circle are taken as 0 rather than failing.
TEST(HSV, unplaceable_hues_count_as_zero) {
  // A tiny negative, NaN and both infinities must all give pure red, the colour of hue 0. A const
  // char* thrown instead is reported as a failure.
  const double hues[] = {-1e-30, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};
  for (double h : hues) {
    double r = -1, g = -1, b = -1;
    try {
      HSV_to_RGB(h, 1, 1, r, g, b);
    } catch (const char* message) {
      ADD_FAILURE() << message;
    }
    EXPECT_EQ(r, 1) << h;
    EXPECT_EQ(g, 0) << h;
    EXPECT_EQ(b, 0) << h;
  }
}
