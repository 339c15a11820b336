/*
 * Checks how Visual_style picks sphere radii and bond-end colours for the five styles numbered 0
 * to 4. Radii and type colours are drawn from the shipped display-type table that the fixture
 * loads. A style is built from its number. Colour channels lie in 0..1, and a type colour is the
 * table's 0..255 channels divided by 255, with alpha 1. An own colour set on a style replaces type
 * colours for atoms and for dummy bonds. A number outside 0..4 fails only when a radius or colour
 * is first asked for.
 */
#include "Model/Visual_style.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Model/View_atom_type_manager.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"
#include "support/Shipped_display_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using QV::Visual_style;
using Colour = Visual_style::Colour;

// Compares each channel with float tolerance, expected values first as gtest reports them.
void expect_colour(float red, float green, float blue, float alpha, const Colour& c) {
  EXPECT_FLOAT_EQ(red, c.red);
  EXPECT_FLOAT_EQ(green, c.green);
  EXPECT_FLOAT_EQ(blue, c.blue);
  EXPECT_FLOAT_EQ(alpha, c.alpha);
}

class Display_styles : public km_test::Bonded_atoms {
 protected:
  Display_styles() { km_test::load_shipped_display_types(); }

  // Looks the shipped display type up by element symbol in the manager's single instance.
  static const QV::View_atom_type& type(const char* symbol) {
    return QV::View_atom_type_manager::instance().find(symbol);
  }
  // Scales the type's 0..255 channels to 0..1 with full alpha, matching how the styles report atom
  // colours.
  static Colour type_colour(const char* symbol) {
    return {type(symbol).red / 255.0f, type(symbol).green / 255.0f, type(symbol).blue / 255.0f, 1.0f};
  }
  // Each call makes two new atoms and a new bond with the given order, so cases in a loop never
  // share a bond.
  QV::Bond& bond_of(const char* a, const char* b, QV::Order::Value order) {
    QV::Bond& made = bond(atom(a), atom(b, 1.5));
    made.set_order(order);
    return made;
  }
};

TEST_F(Display_styles, the_sphere_radius_follows_the_style_and_the_display_type) {
  QV::Atom& carbon = atom("C");
  const float r = static_cast<float>(type("C").radius);
  const float expected[] = {r, 0.3f, r * 0.2857142857142857f, 0.0f, r * 0.06666667f};
  for (int style = 0; style < 5; ++style) EXPECT_FLOAT_EQ(expected[style], Visual_style(style).radius(carbon)) << style;
  EXPECT_FLOAT_EQ(1.7f * 2.0f / 7.0f, Visual_style(2).radius(carbon));
}

// Building the style with 5 or -1 does not fail. The flaw comes from radius or first_end_color,
// and each message names its method exactly as the code spells it, including "color".
TEST_F(Display_styles, an_unknown_style_fails_on_the_first_radius_or_colour_request) {
  QV::Bond& b = bond_of("C", "C", QV::Order::Single);
  for (int style : {5, -1}) {
    EXPECT_EQ("Unknown visual style    @ Visual_style::radius",
              km_test::flaw_description([&] { Visual_style(style).radius(b.atom(0)); }));
    EXPECT_EQ("Unknown visual style    @ Visual_style::color",
              km_test::flaw_description([&] { Visual_style(style).first_end_color(b); }));
  }
}

// In every style an own colour replaces the type colour, while the radius stays the one the style
// gives without it.
TEST_F(Display_styles, an_atom_takes_its_type_colour_unless_it_has_its_own_in_every_style) {
  QV::Atom& oxygen = atom("O");
  const Colour o = type_colour("O");
  for (int style = 0; style < 5; ++style) {
    expect_colour(o.red, o.green, o.blue, 1, Visual_style(style).atom_color(oxygen));
    Visual_style own(style);
    own.set_color(0.2f, 0.4f, 0.6f, 1, true);
    expect_colour(0.2f, 0.4f, 0.6f, 1, own.atom_color(oxygen));
    EXPECT_FLOAT_EQ(Visual_style(style).radius(oxygen), own.radius(oxygen));
  }
}

// A dummy bond gets 0.8 0.7 0.5 on both ends in every style. An own colour, here with alpha 0.5,
// replaces it on both ends.
TEST_F(Display_styles, a_dummy_bond_is_tan_in_every_style_but_an_own_colour_wins) {
  QV::Bond& dummy = bond_of("C", "O", QV::Order::Dummy);
  for (int style = 0; style < 5; ++style) {
    Colour end_1, end_2;
    Visual_style(style).color(dummy, end_1, end_2);
    expect_colour(0.8f, 0.7f, 0.5f, 1, end_1);
    expect_colour(0.8f, 0.7f, 0.5f, 1, end_2);
    Visual_style own(style);
    own.set_color(0.1f, 0.2f, 0.3f, 0.5f, true);
    own.color(dummy, end_1, end_2);
    expect_colour(0.1f, 0.2f, 0.3f, 0.5f, end_1);
    expect_colour(0.1f, 0.2f, 0.3f, 0.5f, end_2);
  }
}

// Style 2 writes only the first end, picking the colour by bond order; Amide gives 0 0 0. The
// second end is preset to odd values to show it is left as it was.
TEST_F(Display_styles, ball_and_stick_colours_a_bond_by_its_order_at_its_first_end_only) {
  struct Case {
    QV::Order::Value order;
    float red, green, blue;
  } const cases[] = {{QV::Order::Single, 0.58f, 0.6f, 0.5f},
                     {QV::Order::Double, 0.99f, 0.5f, 0.99f},
                     {QV::Order::Triple, 0.5f, 0.99f, 0.5f},
                     {QV::Order::Aromatic, 0.5f, 0.8f, 0.99f},
                     {QV::Order::Amide, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    Colour end_1, end_2{0.01f, 0.02f, 0.03f, 0.04f};
    Visual_style(2).color(bond_of("C", "N", c.order), end_1, end_2);
    expect_colour(c.red, c.green, c.blue, 1, end_1);
    expect_colour(0.01f, 0.02f, 0.03f, 0.04f, end_2);  // not set
  }
}

// Style 0 leaves both ends exactly as passed in. Style 1 gives each end its own atom's type
// colour, following the bond's atom order, so C goes to the first end and O to the second.
TEST_F(Display_styles, cpk_sets_no_bond_colour_and_stick_takes_each_atoms_type_colour) {
  QV::Bond& co = bond_of("C", "O", QV::Order::Single);
  Colour end_1{0.1f, 0.1f, 0.1f, 0.1f}, end_2{0.2f, 0.2f, 0.2f, 0.2f};
  Visual_style(0).color(co, end_1, end_2);
  expect_colour(0.1f, 0.1f, 0.1f, 0.1f, end_1);
  expect_colour(0.2f, 0.2f, 0.2f, 0.2f, end_2);
  Visual_style(1).color(co, end_1, end_2);
  const Colour c = type_colour("C"), o = type_colour("O");
  expect_colour(c.red, c.green, c.blue, 1, end_1);
  expect_colour(o.red, o.green, o.blue, 1, end_2);
}

// Style 3 colours both ends 1 1 0.2 when either atom is sulphur, whichever end it sits on, and
// 0.75 0.78 0.8 otherwise.
TEST_F(Display_styles, wire_frame_bonds_with_sulphur_are_yellow_and_others_grey_on_both_ends) {
  struct Case {
    const char *a, *b;
    float red, green, blue;
  } const cases[] = {{"S", "S", 1, 1, 0.2f}, {"C", "S", 1, 1, 0.2f}, {"S", "H", 1, 1, 0.2f}, {"C", "C", 0.75f, 0.78f, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "-" + c.b);
    Colour end_1, end_2;
    Visual_style(3).color(bond_of(c.a, c.b, QV::Order::Single), end_1, end_2);
    expect_colour(c.red, c.green, c.blue, 1, end_1);
    expect_colour(c.red, c.green, c.blue, 1, end_2);
  }
}

// Style 4 gives hydrogen a fixed 100 of 255 on each channel. Other elements keep the hue of their
// type colour but take a set saturation and value.
TEST_F(Display_styles, wire_frame_cpk_makes_carbon_dark_hydrogen_grey_and_others_vivid) {
  Colour h, c;
  Visual_style(4).color(bond_of("H", "C", QV::Order::Single), h, c);
  expect_colour(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1, h);
  // carbon's grey has no hue: saturation 1 and value 80 at hue 0 give a dark red
  expect_colour(80 / 255.0f, 0, 0, 1, c);
  Colour n, o;
  Visual_style(4).color(bond_of("N", "O", QV::Order::Single), n, o);
  // full value: the strongest component is 255 and the weakest a tenth of it (saturation 0.9)
  for (const Colour& end : {n, o}) {
    const float high = std::max({end.red, end.green, end.blue});
    const float low = std::min({end.red, end.green, end.blue});
    EXPECT_FLOAT_EQ(1.0f, high);
    EXPECT_NEAR(0.1f, low, 1e-6);
  }
  // The hue survives the change: oxygen's end stays more red than blue, and nitrogen's more blue
  // than red.
  EXPECT_GT(o.red, o.blue);   // oxygen stays red
  EXPECT_GT(n.blue, n.red);   // nitrogen stays blue
}

}  // namespace
