/*
 * Checks both conversions in HSV.h against tables, then a round trip from RGB through HSV and
 * back. It then checks that hues 360 degrees apart give one colour. Each group is followed by
 * mark_if_untested().
 */
#include "Graphics/HSV.h"
#include "Test/Test.h"

#include <initializer_list>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Graphics/HSV_test";
const double tolerance = 1e-6;

struct Triple {
  double a, b, c;
};

}  // namespace

class HSV_test : public Test {
 public:
  HSV_test() : Test("correctness") {}

 protected:
  void body() override {
    hsv_to_rgb();
    mark_if_untested();
    rgb_to_hsv();
    mark_if_untested();
    there_and_back();
    mark_if_untested();
    hue_periodicity();
    mark_if_untested();
  }

 private:
  // Expected values first.
  void expect(const Triple& expected, double a, double b, double c, int line) {
    check_equal(expected.a, a, tolerance, source_file, line);
    check_equal(expected.b, b, tolerance, source_file, line);
    check_equal(expected.c, c, tolerance, source_file, line);
  }

  void hsv_to_rgb() {
    // Rows cover grey (zero saturation puts the value on every channel) and the six sector starts
    // at full saturation and value. They also cover half saturation or half value at 0, 120 and
    // 240 degrees.
    static const struct {
      Triple hsv, rgb;
    } rows[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{1, 0, 0}, {0, 0, 0}},          {{0, 1, 0}, {0, 0, 0}},
        {{0, 0, 1}, {1, 1, 1}},          {{1, 0, 1}, {1, 1, 1}},          {{0, 1, 1}, {1, 0, 0}},
        {{60, 1, 1}, {1, 1, 0}},         {{120, 1, 1}, {0, 1, 0}},        {{180, 1, 1}, {0, 1, 1}},
        {{240, 1, 1}, {0, 0, 1}},        {{300, 1, 1}, {1, 0, 1}},        {{0, 0.5, 1}, {1, 0.5, 0.5}},
        {{120, 0.5, 1}, {0.5, 1, 0.5}},  {{240, 0.5, 1}, {0.5, 0.5, 1}},  {{0, 1, 0.5}, {0.5, 0, 0}},
        {{120, 1, 0.5}, {0, 0.5, 0}},    {{240, 1, 0.5}, {0, 0, 0.5}},
    };
    for (const auto& row : rows) {
      // Outputs start at -1, which no row expects, so a channel the conversion leaves unwritten
      // fails.
      double r = -1, g = -1, b = -1;
      HSV_to_RGB(row.hsv.a, row.hsv.b, row.hsv.c, r, g, b);
      // __LINE__ is taken inside the loop, so every row reports the same place and the failing row
      // is not named.
      expect(row.rgb, r, g, b, __LINE__);
    }
  }

  void rgb_to_hsv() {
    static const struct {
      Triple rgb, hsv;
    } rows[] = {
        {{0, 0, 0}, {0, 0, 0}},   {{1, 0, 0}, {0, 1, 1}},   {{0, 1, 0}, {120, 1, 1}}, {{0, 0, 1}, {240, 1, 1}},
        {{1, 1, 0}, {60, 1, 1}},  {{0, 1, 1}, {180, 1, 1}}, {{1, 0, 1}, {300, 1, 1}}, {{1, 1, 1}, {0, 0, 1}},
    };
    for (const auto& row : rows) {
      double h = -1, s = -1, v = -1;
      RGB_to_HSV(row.rgb.a, row.rgb.b, row.rgb.c, h, s, v);
      expect(row.hsv, h, s, v, __LINE__);
    }
  }

  void there_and_back() {
    // Both colours have three distinct channels, so the saturation is above the grey cut and the
    // hue takes part in the trip.
    for (const Triple& colour : {Triple{0.123, 0.456, 0.789}, Triple{0.987, 0.654, 0.321}}) {
      double h = 0, s = 0, v = 0;
      RGB_to_HSV(colour.a, colour.b, colour.c, h, s, v);
      double r = 0, g = 0, b = 0;
      HSV_to_RGB(h, s, v, r, g, b);
      expect(colour, r, g, b, __LINE__);
    }
  }

  void hue_periodicity() {
    Triple first{}, second{}, third{};
    HSV_to_RGB(72, 0.56, 0.32, first.a, first.b, first.c);
    // 432 is 72 + 360 and -288 is 72 - 360; the floor step wraps both back to 72.
    HSV_to_RGB(432, 0.56, 0.32, second.a, second.b, second.c);
    HSV_to_RGB(-288, 0.56, 0.32, third.a, third.b, third.c);
    expect(first, second.a, second.b, second.c, __LINE__);
    expect(first, third.a, third.b, third.c, __LINE__);
  }
};

HSV_test the_HSV_test;

}  // namespace QV
