/*
 * Tests the unit-of-measure classes through their shared Unit interface. A table of kinds drives
 * most tests, each row building a fresh unit through a factory. The tests cover each kind's
 * ordered unit names, its defaults, how unknown names fail, value round trips through
 * set_value/value_in and through text/parse, conversion factors against physical constants,
 * cloning and copying, and how parse treats blank, dash, unit-only and number-only input. The
 * Unit_with_user fixture registers a recording user in the prototype repository, so typed text a
 * unit refuses can be checked for its single report and for leaving the unit unchanged.
 */
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Measures/Angle_unit.h"
#include "Measures/Charge_unit.h"
#include "Measures/Dipole_moment_unit.h"
#include "Measures/Duration_unit.h"
#include "Measures/Energy_unit.h"
#include "Measures/Force_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Mass_unit.h"
#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"
#include "Util/Flaw.h"
#include "Util/Any.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QV;

namespace {

// One row per unit class: how to build it, its unit names in the order the class lists them (index
// 0 is the internal unit, which value_of relies on), the display unit of a new instance and its
// internal value.
struct Kind {
  const char* name;
  std::function<Unit*()> make;
  std::vector<std::string> unit_names;
  const char* default_display;
  double default_value;
};

// Duration_unit is the one row with an empty default display unit, which the defaults test relies
// on to show that text() fails; its default value is 2.0 ps and Temperature_unit's is 298.15 K.
const std::vector<Kind> kinds = {
    {"Angle_unit", [] { return new Angle_unit; }, {"rad", "deg"}, "rad", 0},
    {"Charge_unit", [] { return new Charge_unit; }, {"electron", "C", "Fr"}, "electron", 0},
    {"Dipole_moment_unit", [] { return new Dipole_moment_unit; }, {"D", "Cm"}, "D", 0},
    {"Duration_unit", [] { return new Duration_unit; }, {"ps", "steps", "fs", "ns", "sec"}, "", 2.0},
    {"Energy_unit", [] { return new Energy_unit; }, {"kcal/mol", "kJ/mol", "J/mol", "Hartrees", "eV", "cm-1", "K"},
     "kcal/mol", 0},
    {"Force_unit", [] { return new Force_unit; }, {"kcal/mol*A", "N"}, "kcal/mol*A", 0},
    {"Length_unit", [] { return new Length_unit; }, {"m", "cm", "nm", "A", "bohr"}, "A", 0},
    {"Mass_unit", [] { return new Mass_unit; }, {"amu", "kg", "me"}, "amu", 0},
    {"Pressure_unit", [] { return new Pressure_unit; }, {"Pa", "kcal/mol*A3", "atm", "at", "bar", "torr"}, "Pa", 0},
    {"Temperature_unit", [] { return new Temperature_unit; }, {"K", "deg"}, "K", 298.15},
};

// The internal value, whatever the kind; read through the internal unit's name.
double value_of(const Unit& u) { return u.value_in(u.unit_name(0)); }

// Runs f and returns the Flaw message cut at its last " in ", so "Out of range. in X" compares as
// "Out of range."; with no " in ", rfind gives npos and substr keeps the whole message. Exceptions
// other than Flaw pass through to the test.
template <class F>
std::string flaw_of(F f) {
  try {
    f();
  } catch (const Flaw& flaw) {
    const std::string m = flaw.message().c_str();
    return m.substr(0, m.rfind(" in "));
  }
  // A readable marker rather than an empty string, so a missing throw shows plainly in the
  // EXPECT_EQ failure.
  return "(nothing thrown)";
}

}  // namespace

// Besides the names and their order, this checks that two instances of a kind return the same Text
// object for a name (by address), so the names are held once per kind, not per instance.
TEST(Unit, kinds_list_their_unit_names_in_order) {
  km_test::Log_capture log;
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    ASSERT_EQ(u->unit_count(), static_cast<int>(k.unit_names.size())) << k.name;
    for (int i = 0; i < u->unit_count(); ++i) {
      EXPECT_EQ(u->unit_name(i).c_str(), k.unit_names[i]) << k.name;
      EXPECT_TRUE(u->has_unit_name(k.unit_names[i].c_str()));
      // One text for the whole run, shared by every unit of the kind.
      std::unique_ptr<Unit> other(k.make());
      EXPECT_EQ(&u->unit_name(i), &other->unit_name(i));
    }
    // Both one past the end and -1 must throw, so the index is checked at both ends.
    EXPECT_EQ(flaw_of([&] { u->unit_name(u->unit_count()); }), "Out of range.") << k.name;
    EXPECT_EQ(flaw_of([&] { u->unit_name(-1); }), "Out of range.") << k.name;
    EXPECT_FALSE(u->has_unit_name("grad"));
    EXPECT_FALSE(u->has_unit_name(""));
    // The first name upper-cased with an "x" appended is never listed, so the lookup must compare
    // the exact text.
    EXPECT_FALSE(u->has_unit_name(Text(k.unit_names[0].c_str()).upper() + "x"));
  }
}

// Every kind starts defined and invariant(), with the display unit and internal value given in its
// table row.
TEST(Unit, defaults_of_each_kind) {
  km_test::Log_capture log;
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    EXPECT_TRUE(u->defined) << k.name;
    EXPECT_STREQ(u->display_unit().c_str(), k.default_display) << k.name;
    EXPECT_EQ(value_of(*u), k.default_value) << k.name;
    EXPECT_TRUE(u->invariant());
  }
  EXPECT_STREQ(Temperature_unit().text().c_str(), "298.15 K");
  EXPECT_STREQ(Length_unit().text().c_str(), "0 A");
  EXPECT_EQ(Duration_unit().time_step, 0.003);
  // A new duration has no display unit: printing it fails until its owner sets one.
  EXPECT_EQ(flaw_of([] { Duration_unit().text(); }), "Unknown Duration_unit ''.");
}

// Each kind's error names the class and quotes the unit name, as in "Unknown Length_unit 'grad'.".
TEST(Unit, unknown_unit_names_fail_with_the_kind_in_the_message) {
  km_test::Log_capture log;
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    const std::string expected = std::string("Unknown ") + k.name + " 'grad'.";
    EXPECT_EQ(flaw_of([&] { u->value_in("grad"); }), expected);
    // A set_value that throws must leave the old internal value in place.
    const double before = value_of(*u);
    EXPECT_EQ(flaw_of([&] { u->set_value(1, "grad"); }), expected);
    EXPECT_EQ(value_of(*u), before) << k.name;
    // Names are compared exactly, case included.
    EXPECT_EQ(flaw_of([&] { u->value_in(Text(k.unit_names[0].c_str()) + " "); }),
              std::string("Unknown ") + k.name + " '" + k.unit_names[0] + " '.");
    // The display unit is not checked when set; the failure shows only when text() converts into
    // it, with the same message as value_in.
    u->set_display_unit("grad");  // stored unchecked
    EXPECT_STREQ(u->display_unit().c_str(), "grad");
    EXPECT_EQ(flaw_of([&] { u->text(); }), expected);
  }
}

// Setting a value in any unit and reading it back in the same unit gives the number again.
TEST(Unit, every_unit_name_round_trips_a_value) {
  // The numbers cover a negative value and a tiny one; the relative tolerance of 4e-16 allows
  // about two rounding steps.
  const double numbers[] = {1, -3.5, 1234.5678, 2.5e-7};
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    // Celsius goes through an offset of 273.15, which costs absolute rather than relative precision.
    const double offset_rounding = std::string(k.name) == "Temperature_unit" ? 1e-12 : 0;
    for (int i = 0; i < u->unit_count(); ++i) {
      for (double x : numbers) {
        // For "steps" this goes through the default time_step of 0.003 ps, which is non-zero, so
        // the round trip is defined.
        u->set_value(x, u->unit_name(i));
        EXPECT_NEAR(u->value_in(u->unit_name(i)), x, std::abs(x) * 4e-16 + offset_rounding)
            << k.name << " " << u->unit_name(i).c_str();
      }
    }
  }
}

// One conversion case: build the unit, set x in the named unit, and expect the internal value
// within a relative tolerance; source only labels the failure message.
struct Conversion {
  std::function<Unit*()> make;
  const char* name;
  double x;           // in the named unit
  double internal;    // expected internal value
  double tolerance;   // relative
  const char* source;
};

// Physical values from CODATA 2018 (typed in and evaluated with python3; N_A = 6.02214076e23,
// 1 kcal = 4184 J, h = 6.62607015e-34, c = 299792458, k_B = 1.380649e-23, e = 1.602176634e-19,
// a0 = 5.29177210903e-11 m, E_h = 4.3597447222071e-18 J, u = 1.66053906660e-27 kg,
// m_e = 5.48579909065e-4 u). The engine's factors are older or rounded values, so each case allows
// the relative difference stated; cases marked "exact" were computed from the engine's own factor.
TEST(Unit, conversions_agree_with_physical_constants) {
  // The engine's Hartree factor is tested twice, once against CODATA within 5e-7 and once exactly
  // against its own 1/0.001593601.
  const Conversion cases[] = {
      {[] { return new Angle_unit; }, "deg", 180, M_PI, 1e-15, "pi rad"},
      {[] { return new Charge_unit; }, "C", 1, 1 / 1.602176634e-19, 1e-7, "1 / e"},
      {[] { return new Charge_unit; }, "Fr", 2997924580.0, 1 / 1.602176634e-19, 1e-7, "1 C = 2997924580 Fr"},
      {[] { return new Charge_unit; }, "Fr", 4.803204712570263e-10, 1, 1e-7, "e * c * 10 Fr"},
      {[] { return new Dipole_moment_unit; }, "Cm", 3.33564095198152e-30, 1, 1e-6, "1 D = 1e-21 / c C m"},
      {[] { return new Duration_unit; }, "fs", 1500, 1.5, 1e-15, "exact"},
      {[] { return new Duration_unit; }, "ns", 0.25, 250, 1e-15, "exact"},
      {[] { return new Duration_unit; }, "sec", 1e-9, 1000, 1e-15, "exact"},
      {[] { return new Energy_unit; }, "kJ/mol", 4.184, 1, 1e-15, "1 kcal = 4.184 kJ"},
      {[] { return new Energy_unit; }, "J/mol", 418.4, 0.1, 1e-15, "1 kcal = 4184 J"},
      {[] { return new Energy_unit; }, "Hartrees", 1, 627.5094740630558, 5e-7, "E_h N_A / 4184"},
      {[] { return new Energy_unit; }, "Hartrees", 1, 627.5096463920391, 1e-16, "exact: 1 / 0.001593601"},
      {[] { return new Energy_unit; }, "eV", 1, 23.06054783061903, 5e-7, "e N_A / 4184"},
      {[] { return new Energy_unit; }, "cm-1", 1, 0.0028591435382097755, 5e-7, "h c 100 N_A / 4184"},
      {[] { return new Energy_unit; }, "K", 1, 0.0019872042586408316, 1e-5, "k_B N_A / 4184"},
      {[] { return new Force_unit; }, "N", 6.947695457055374e-11, 1, 1e-3, "4184 / N_A / 1e-10 N"},
      {[] { return new Length_unit; }, "bohr", 1, 5.29177210903e-11, 1e-7, "a0"},
      {[] { return new Length_unit; }, "A", 1.23, 1.23e-10, 1e-15, "exact"},
      {[] { return new Length_unit; }, "nm", 0.154, 1.54e-10, 1e-15, "exact"},
      {[] { return new Length_unit; }, "cm", 2.5, 0.025, 1e-15, "exact"},
      {[] { return new Mass_unit; }, "kg", 1.6605390666e-27, 1, 1e-6, "u"},
      {[] { return new Mass_unit; }, "me", 1, 5.48579909065e-4, 1e-6, "m_e in u"},
      {[] { return new Pressure_unit; }, "atm", 1, 101325, 1e-5, "1 atm = 101325 Pa"},
      {[] { return new Pressure_unit; }, "at", 1, 98066.5, 1e-4, "1 at = 98066.5 Pa"},
      {[] { return new Pressure_unit; }, "bar", 1, 1e5, 1e-15, "1 bar = 1e5 Pa"},
      {[] { return new Pressure_unit; }, "torr", 760, 101325, 1e-5, "760 torr = 1 atm"},
      {[] { return new Pressure_unit; }, "kcal/mol*A3", 1, 6947695457.055373, 1e-3, "4184 / N_A / 1e-30 Pa"},
      {[] { return new Temperature_unit; }, "deg", 25, 298.15, 1e-15, "0 C = 273.15 K"},
      {[] { return new Temperature_unit; }, "deg", -273.15, 0, 0, "absolute zero"},
  };
  for (const Conversion& c : cases) {
    std::unique_ptr<Unit> u(c.make());
    u->set_value(c.x, c.name);
    // The tolerance is relative to the expected internal value, so the absolute-zero case, with
    // internal 0 and tolerance 0, needs an exact 0 K. The reverse check adds 1e-15 to cover the
    // rounding of converting back.
    EXPECT_NEAR(value_of(*u), c.internal, std::abs(c.internal) * c.tolerance) << c.name << ": " << c.source;
    // And back from the internal value.
    EXPECT_NEAR(u->value_in(c.name), c.x, std::abs(c.x) * (c.tolerance + 1e-15))
        << c.name << ": " << c.source;
  }
}

// Reads 1.23 A and converts it to bohr, checking the engine's factor exactly and the CODATA value
// within 2e-7.
TEST(Unit, lengths_in_bohr) {
  Length_unit l;
  ASSERT_TRUE(l.parse("1.23 A"));
  // python3: 1.23e-10 * 18897259877.218678 (the engine's factor) = 2.324362964897897;
  // with CODATA 2018 a0: 1.23e-10 / 5.29177210903e-11 = 2.324363133289697.
  EXPECT_DOUBLE_EQ(l.value_in("bohr"), 2.324362964897897);
  EXPECT_NEAR(l.value_in("bohr"), 2.324363133289697, 2e-7);
  // The printed text holds only six significant figures, so 2.3243629... is expected to appear as
  // 2.32436.
  EXPECT_NEAR(l.value_in("bohr"), 2.32436, 5e-6);
  l.set_display_unit("bohr");
  EXPECT_STREQ(l.text().c_str(), "2.32436 bohr");
}

// The default 298.15 K reads as 25 deg, and -40 deg sets 233.15 K through the 273.15 offset.
TEST(Unit, special_conversions_of_temperature_and_duration) {
  Temperature_unit t;
  EXPECT_NEAR(t.value_in("deg"), 25, 1e-12);
  t.set_value(-40, "deg");
  EXPECT_NEAR(t.value, 233.15, 1e-12);

  Duration_unit d;
  d.value = 30;
  d.time_step = 0.003;
  // Steps divide by time_step: 30 ps / 0.003 ps = 10000, and 500 steps * 0.003 = 1.5 ps.
  EXPECT_NEAR(d.value_in("steps"), 10000, 1e-9);
  d.set_value(500, "steps");
  EXPECT_NEAR(d.value, 1.5, 1e-15);
  d.time_step = 0;
  // A zero or negative time_step gives 0 steps rather than a division by zero or a negative count.
  EXPECT_EQ(d.value_in("steps"), 0);
  d.time_step = -0.001;
  EXPECT_EQ(d.value_in("steps"), 0);
}

// clone() keeps the kind, value and display unit but comes back defined even when the source is
// not. The copy constructor keeps defined false, and assignment gives the copy a display unit of
// its own.
TEST(Unit, clone_and_copy_carry_value_and_display_unit) {
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    // The last name is used so the display unit differs from the default one and its copy can be
    // seen.
    u->set_display_unit(u->unit_name(u->unit_count() - 1));
    u->set_value(3.25, u->unit_name(0));
    u->defined = false;
    std::unique_ptr<Unit> c(u->clone());
    EXPECT_TRUE(c->defined) << k.name;
    EXPECT_EQ(c->display_unit(), u->display_unit());
    EXPECT_EQ(value_of(*c), value_of(*u));
    EXPECT_EQ(typeid(*c), typeid(*u));
  }
  Duration_unit d;
  d.time_step = 0.002;
  d.value = 7;
  // clone() on a Duration_unit returns a Duration_unit, which keeps time_step.
  std::unique_ptr<Duration_unit> dc(d.clone());
  EXPECT_EQ(dc->time_step, 0.002);
  EXPECT_EQ(dc->value, 7);

  Angle_unit a;
  a.set_display_unit("deg");
  a.value = 1;
  a.defined = false;
  Angle_unit b(a);
  EXPECT_FALSE(b.defined);
  EXPECT_STREQ(b.display_unit().c_str(), "deg");
  Angle_unit e;
  e = a;
  EXPECT_EQ(e.value, 1);
  a.set_display_unit("rad");
  EXPECT_STREQ(e.display_unit().c_str(), "deg");
}

// Angle: 45 deg sets pi/4 rad internally, and the parsed unit becomes the display unit that text()
// prints.
TEST(Unit, parse_reads_number_and_unit) {
  Angle_unit a;
  EXPECT_TRUE(a.parse("45 deg"));
  EXPECT_STREQ(a.display_unit().c_str(), "deg");
  EXPECT_DOUBLE_EQ(a.value, 0.7853981633974483);
  EXPECT_STREQ(a.text().c_str(), "45 deg");

  Length_unit l;
  // A bare number is taken in the current display unit: 2 with display "A" stores 2e-10 m.
  EXPECT_TRUE(l.parse("2"));
  EXPECT_EQ(l.value, 2e-10);
  EXPECT_STREQ(l.display_unit().c_str(), "A");
  // A bare unit name changes only the display unit; the value 2e-10 stays.
  EXPECT_TRUE(l.parse("nm"));
  EXPECT_STREQ(l.display_unit().c_str(), "nm");
  EXPECT_EQ(l.value, 2e-10);
  EXPECT_TRUE(l.parse("  1.5e-1nm"));  // leading blanks, no blank before the unit
  EXPECT_NEAR(l.value, 1.5e-10, 1e-25);

  Temperature_unit t;
  t.value = 0;
  EXPECT_TRUE(t.parse("25 deg"));
  EXPECT_NEAR(t.value, 298.15, 1e-12);

  Energy_unit e;
  EXPECT_TRUE(e.parse("-1.5 Hartrees"));
  EXPECT_DOUBLE_EQ(e.value, -1.5 * 627.5096463920391);

  Duration_unit d;
  // 100 steps at the default time_step of 0.003 ps is 0.3 ps.
  EXPECT_TRUE(d.parse("100 steps"));
  EXPECT_NEAR(d.value, 0.3, 1e-15);
}

// Blank and "-" both parse successfully and mark the quantity undefined, keeping its value and
// display unit.
TEST(Unit, parse_of_blank_or_dash_leaves_the_quantity_open) {
  for (const char* open : {"", "-"}) {
    Pressure_unit p;
    p.set_value(2, "bar");
    EXPECT_TRUE(p.parse(open));
    EXPECT_FALSE(p.defined);
    EXPECT_STREQ(p.display_unit().c_str(), "Pa");
    EXPECT_NEAR(p.value, 2e5, 1e-9);
    EXPECT_TRUE(p.parse("atm"));  // a unit alone leaves the flag alone
    EXPECT_FALSE(p.defined);
    // A bare number sets defined again and is read in the display unit set just before: 3 atm is 3
    // * 101325.33538686013 Pa, which is the engine's atm factor rather than 101325.
    EXPECT_TRUE(p.parse("3"));
    EXPECT_TRUE(p.defined);
    EXPECT_NEAR(p.value, 3 * 101325.33538686013, 1e-9);
  }
}

// A new Duration_unit has no display unit, so a bare number cannot be converted. The throw leaves
// the value at 2.0 and defined false, while "5 fs" names its unit and stores 0.005 ps.
TEST(Unit, parse_of_a_number_into_a_duration_without_display_unit_fails) {
  km_test::Log_capture log;
  Duration_unit d;
  d.defined = false;
  EXPECT_EQ(flaw_of([&] { d.parse("5"); }), "Unknown Duration_unit ''.");
  EXPECT_EQ(d.value, 2.0);
  EXPECT_FALSE(d.defined);
  EXPECT_TRUE(d.parse("5 fs"));
  EXPECT_EQ(d.value, 0.005);
}

// What a unit prints, a unit of the same kind reads back.
TEST(Unit, text_round_trips_through_parse) {
  // For every unit name, -12.375 is printed and parsed into a fresh unit whose display unit starts
  // at index 0, so a correct result shows that parse takes the display unit from the printed text.
  for (const Kind& k : kinds) {
    std::unique_ptr<Unit> u(k.make());
    for (int i = 0; i < u->unit_count(); ++i) {
      u->set_display_unit(u->unit_name(i));
      u->set_value(-12.375, u->unit_name(i));
      const Text printed = u->text();
      std::unique_ptr<Unit> back(k.make());
      back->set_display_unit(back->unit_name(0));
      ASSERT_TRUE(back->parse(printed)) << printed.c_str();
      EXPECT_EQ(back->display_unit(), u->display_unit());
      EXPECT_NEAR(back->value_in(back->display_unit()), -12.375, 1e-12) << printed.c_str();
      EXPECT_EQ(back->text(), printed);
    }
  }
}

namespace {

// Registers a recording user for the test and restarts the repository around it.
class Unit_with_user : public ::testing::Test {
 protected:
  // Starts from a restarted repository and adds the recording user, so the reports of refused
  // input land in user.reports.
  void SetUp() override {
    restart_repository();
    Prototype_repository::instance().add(Any(static_cast<User*>(&user)));
  }
  void TearDown() override { restart_repository(); }
  // Restarts the repository and forgets the User instance together, so the next test starts with
  // neither. The log capture keeps their output out of the test log.
  static void restart_repository() {
    km_test::Log_capture quiet;
    Prototype_repository::instance().restart();
    User::forget_instance();
  }
  // A typed text the unit refuses: its one report, and the unit as it was.
  struct Refusal {
    std::function<Unit*()> make;
    const char* typed;
    const char* report;
  };
  // For each case, readable() and parse() must both refuse the text, the two calls together must
  // leave exactly one report with the given wording, and the value, display unit and undefined
  // flag must be as before.
  void expect_refused(std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
      user.reports.clear();
      std::unique_ptr<Unit> u(c.make());
      u->defined = false;
      const double before = value_of(*u);
      const Text display = u->display_unit();
      EXPECT_FALSE(u->readable(c.typed)) << c.typed;
      EXPECT_FALSE(u->parse(c.typed)) << c.typed;
      ASSERT_EQ(user.reports.size(), 1u) << c.typed;
      EXPECT_EQ(user.reports[0], c.report);
      EXPECT_EQ(value_of(*u), before) << c.typed;
      EXPECT_EQ(u->display_unit(), display) << c.typed;
      EXPECT_FALSE(u->defined) << c.typed;
    }
  }

  km_test::Recording_user user;
};

}  // namespace

// Each report lists the kind's unit names in table order. A comma decimal (" 1,5"), a case
// mismatch ("a") and "nan" are all refused as unknown units.
TEST_F(Unit_with_user, unknown_typed_unit_is_reported_and_changes_nothing) {
  expect_refused({
      {[] { return new Angle_unit; }, "5 grad",
       "error: 5 grad - is not known units.\nSupported units: rad deg ."},
      {[] { return new Length_unit; }, "furlong",
       "error: furlong - is not known units.\nSupported units: m cm nm A bohr ."},
      {[] { return new Length_unit; }, "2 a",  // names are case-sensitive
       "error: 2 a - is not known units.\nSupported units: m cm nm A bohr ."},
      {[] { return new Energy_unit; }, " 1,5 eV",
       "error:  1,5 eV - is not known units.\nSupported units: kcal/mol kJ/mol J/mol Hartrees eV cm-1 K ."},
      {[] { return new Temperature_unit; }, "nan",
       "error: nan - is not known units.\nSupported units: K deg ."},
      {[] { return new Duration_unit; }, "3 min",
       "error: 3 min - is not known units.\nSupported units: ps steps fs ns sec ."},
  });
}

// A quantity is a number and a unit name and no more; a value that no double holds in the kind's
// own unit is none. Neither is read as its first characters or as infinity.
TEST_F(Unit_with_user, text_after_the_unit_and_a_value_too_large_are_refused_and_change_nothing) {
  // The values are too large because they overflow once converted to the internal unit: 1e306 atm
  // is about 1e311 Pa and 1e306 Hartrees about 6e308 kcal/mol, both above the largest double.
  expect_refused({
      {[] { return new Length_unit; }, "1.5e-1nm and more",
       "error: 1.5e-1nm and more - has more after its unit: a quantity is a number and a unit name."},
      {[] { return new Duration_unit; }, "5 ps 7",
       "error: 5 ps 7 - has more after its unit: a quantity is a number and a unit name."},
      {[] { return new Pressure_unit; }, "1e306atm", "error: 1e306atm - is too large a value."},
      {[] { return new Energy_unit; }, "1e306 Hartrees", "error: 1e306 Hartrees - is too large a value."},
  });
}

// A full quantity, a unit alone and "-" each parse without any report.
TEST_F(Unit_with_user, known_units_are_not_reported) {
  Mass_unit m;
  EXPECT_TRUE(m.parse("12.011 amu"));
  EXPECT_TRUE(m.parse("kg"));
  EXPECT_TRUE(m.parse("-"));
  EXPECT_TRUE(user.reports.empty());
}
