/*
 * Tests the parameter lookups of a Force_field loaded from a definition file that names a type
 * list and bond, angle, torsion and improper tables. Bond, angle and torsion lookups give the
 * parameters, set found, and on a miss zero the outputs, clear found, raise missing_count, and log
 * a line to Report/FF_error.txt. A miss also raises a warning while report_missing is set.
 * reset_errors clears the count and chooses whether the next miss is shown, and QV::ad_hoc turns
 * misses into counts only. Improper lookups follow their own matching rules and report nothing.
 */
#include "ChemTools/Force_field.h"
#include "core/ChemTools/Force_field_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using QV::Force_field;
using QV::Improper_record;
using QV::Torsion_terms;

class Force_field_lookups : public km_test::Force_field_fixture {
 protected:
  void SetUp() override {
    Force_field_fixture::SetUp();
    // Bond rows hold two types, k and r0. Angle rows hold three types, k and an angle in degrees.
    // Torsion rows hold four types, divider, barrier, phase in degrees and periodicity. Improper
    // rows hold four types, barrier, phase and periodicity. "**" is the wildcard type.
    table("b.xls", "CT\tHC\t340\t1.09\nCT\tCT\t310\t1.526\n");
    table("a.xls", "HC\tCT\tHC\t35\t109.5\nCT\tCT\tHC\t37.5\t110.7\n");
    table("t.xls",
          "HC\tCT\tCT\tHC\t1\t0.15\t0\t3\n"
          "**\tCT\tCT\t**\t9\t1.4\t0\t3\n"
          "**\tCT\tOW\t**\t3\t1.2\t180\t2\n");
    table("i.xls",
          "**\t**\tC\tO\t10.5\t180\t2\n"
          "CT\tN\tC\tO\t1.1\t180\t3\n"
          "HC\tHC\tN\tH\t2\t0\t2\n");
    definition("F",
               "atom_type\tOPLS_and_AMBER94_atom_types.xls\n"
               "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n");
    ff = load("F");
  }
  // Every logged miss is appended to this file, and the tests compare its whole text.
  std::string error_log() const { return read_file(report_path("FF_error.txt")); }

  std::unique_ptr<Force_field> ff;
};

TEST_F(Force_field_lookups, found_parameters) {
  double k = -1, r0 = -1;
  ff->bond_parameters(HC, CT, k, r0);
  EXPECT_TRUE(ff->found);
  EXPECT_EQ(k, 340);
  EXPECT_EQ(r0, 1.09);

  double angle = 0;
  // Angles are stored under both orders, so CT CT HC also answers HC CT CT, and the angle comes
  // back in radians.
  ff->angle_parameters(HC, CT, CT, k, angle);  // stored from the row CT CT HC
  EXPECT_TRUE(ff->found);
  EXPECT_EQ(k, 37.5);
  EXPECT_DOUBLE_EQ(angle, 110.7 * 0.017453292519943295);

  const Torsion_terms* exact = ff->torsion_terms(HC, CT, CT, HC);
  ASSERT_NE(exact, nullptr);
  ASSERT_EQ(exact->size(), 1u);
  // HC CT CT HC matches both the exact row and "** CT CT **", and the exact row is returned.
  EXPECT_EQ((*exact)[0].barrier, 0.15);  // the exact row wins over the wildcard row

  const Torsion_terms* wild = ff->torsion_terms(OW, CT, CT, N);
  ASSERT_NE(wild, nullptr);
  EXPECT_EQ((*wild)[0].divider, 9);
  // H OW CT HC reversed is HC CT OW H, which the wildcard row "** CT OW **" covers, and its phase
  // of 180 degrees is returned as pi.
  const Torsion_terms* reversed = ff->torsion_terms(H, OW, CT, HC);  // of the row ** CT OW **
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ((*reversed)[0].periodicity, 2);
  EXPECT_DOUBLE_EQ((*reversed)[0].phase, 3.141592653589793);
  EXPECT_TRUE(ff->found);

  EXPECT_EQ(ff->missing_count, 0);
  EXPECT_TRUE(user.reports.empty());
  EXPECT_EQ(error_log(), "");
}

TEST_F(Force_field_lookups, misses_are_counted_warned_once_and_logged) {
  double k = 7, r0 = 7, angle = 7;
  // Type 0 is printed as "?" in the message, and k and r0 are overwritten with 0.
  ff->bond_parameters(0, HC, k, r0);
  EXPECT_EQ(ff->missing_count, 1);
  EXPECT_FALSE(ff->found);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(r0, 0);
  EXPECT_EQ(user.reports, std::vector<std::string>{"warning: No such bond parameter:  ? HC"});

  ff->angle_parameters(CT, HC, CT, k, angle);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(ff->torsion_terms(CT, HC, HC, CT), nullptr);
  // Type 1 is the wildcard, printed as "*", and it never matches in a bond lookup.
  ff->bond_parameters(CT, 1, k, r0);  // the wildcard has no bond
  ff->bond_parameters(-1, CT, k, r0);
  ff->bond_parameters(CT, 4000, k, r0);  // stale indices stay outside the table
  // The six misses are 4 bonds, 1 angle and 1 torsion. All six are logged, but only the first is
  // warned about.
  EXPECT_EQ(ff->missing_count, 6);
  EXPECT_FALSE(ff->found);
  EXPECT_EQ(user.reports.size(), 1u);
  EXPECT_EQ(error_log(),
            "No such bond parameter:  ? HC\n"
            "No such angle parameter:  CT HC CT\n"
            "No such torsion parameter:  CT HC HC CT\n"
            "No such bond parameter:  CT *\n"
            "No such bond parameter:  -1 CT\n"
            "No such bond parameter:  CT 4000\n");

  // A found parameter sets found again.
  ff->bond_parameters(CT, CT, k, r0);
  EXPECT_TRUE(ff->found);

  // After a reset with reporting, the next miss is shown again; without, it is only logged.
  ff->reset_errors(true);
  // Resetting with true clears the count and lets the next miss be warned about again.
  EXPECT_EQ(ff->missing_count, 0);
  ff->angle_parameters(OW, OW, OW, k, angle);
  EXPECT_EQ(user.reports.back(), "warning: No such angle parameter:  OW OW OW");
  // With false, report_missing is cleared, so the next miss goes to the count and the log only.
  ff->reset_errors(false);
  EXPECT_FALSE(ff->report_missing);
  user.reports.clear();
  ff->angle_parameters(HW, OW, OW, k, angle);
  EXPECT_TRUE(user.reports.empty());
  EXPECT_EQ(ff->missing_count, 1);
  EXPECT_NE(error_log().find("No such angle parameter:  HW OW OW\n"), std::string::npos);
}

TEST_F(Force_field_lookups, with_ad_hoc_on_misses_are_only_counted) {
  // With ad_hoc on, misses are still counted and zeroed, but there is no warning, no log line, and
  // report_missing is left set.
  QV::ad_hoc = true;
  double k = 7, r0 = 7, angle = 7;
  ff->bond_parameters(0, HC, k, r0);
  ff->angle_parameters(CT, HC, CT, k, angle);
  EXPECT_EQ(ff->torsion_terms(CT, HC, HC, CT), nullptr);
  EXPECT_EQ(ff->missing_count, 3);
  EXPECT_FALSE(ff->found);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(angle, 0);
  EXPECT_TRUE(ff->report_missing);
  EXPECT_TRUE(user.reports.empty());
  EXPECT_EQ(error_log(), "");
}

// CT OW has no row, yet the lookup succeeds with zeros and warns "Zero bond parameter". That
// clears report_missing, so the second zero pair, OW HW, gives no second warning. Neither counts
// as missing, with ad_hoc on or off.
TEST_F(Force_field_lookups, a_bond_never_read_warns_of_a_zero_parameter_once) {
  for (bool switched : {false, true}) {
    QV::ad_hoc = switched;
    ff->reset_errors(true);
    user.reports.clear();
    double k = 7, r0 = 7;
    ff->bond_parameters(CT, OW, k, r0);
    EXPECT_TRUE(ff->found);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(r0, 0);
    ff->bond_parameters(OW, HW, k, r0);
    EXPECT_EQ(ff->missing_count, 0);
    EXPECT_FALSE(ff->report_missing);
    EXPECT_EQ(user.reports, std::vector<std::string>{"warning: Zero bond parameter:  CT OW"});
    EXPECT_EQ(error_log(), "");
  }
}

// Without a Report folder the log line cannot be written. Misses are still counted and warned
// once, and the lookup does not throw.
TEST_F(Force_field_lookups, a_report_folder_that_cannot_take_the_log_is_skipped) {
  std::filesystem::remove_all(root() + "Report");
  double k = 7, r0 = 7;
  ff->bond_parameters(0, 0, k, r0);
  ff->bond_parameters(0, 0, k, r0);
  EXPECT_EQ(ff->missing_count, 2);
  EXPECT_EQ(user.reports.size(), 1u);
}

// An improper lookup keeps the centre (third) type fixed and tries the other three in six orders.
// A later matching row replaces an earlier one. place1, place2 and place4 give the row position
// that query atoms 1, 2 and 4 matched.
TEST_F(Force_field_lookups, impropers_match_in_six_orders_and_the_last_row_wins) {
  const struct {
    int t1, t2, t3, t4;
    double barrier;  // 0: no row
    int place1, place2, place4;
  } cases[] = {
      {CT, N, C, O, 1.1, 1, 2, 4},  // rows 1 and 2 match; row 2 is later
      {O, CT, C, N, 1.1, 4, 1, 2},  // the sixth order of row 2
      {N, O, C, CT, 1.1, 2, 4, 1},  // the fourth order
      {O, H, C, HC, 10.5, 4, 2, 1}, // only the wildcard row: its fifth order
      {H, HC, C, O, 10.5, 1, 2, 4},
      {HC, HC, N, H, 2, 1, 2, 4},
      {H, HC, N, HC, 2, 4, 2, 1},   // the fifth order comes before the sixth
      {1, 1, N, 1, 2, 1, 2, 4},     // a wildcard in the query matches too
      {HC, HC, C, OW, 0, 0, 0, 0},  // nothing at place 4 matches O
      {CT, N, N, O, 0, 0, 0, 0},    // the centre must be equal
      {O, CT, 1, N, 0, 0, 0, 0},    // even to a wildcard
  };
  // In the second case, O CT C N matches row "CT N C O" with O at place 4, CT at place 1 and N at
  // place 2, giving 4, 1, 2.
  for (const auto& c : cases) {
    int p1 = -7, p2 = -7, p4 = -7;
    const Improper_record* r = ff->improper_parameters(c.t1, c.t2, c.t3, c.t4, p1, p2, p4);
    if (c.barrier == 0) {
      EXPECT_EQ(r, nullptr) << c.t1 << " " << c.t2 << " " << c.t3 << " " << c.t4;
      EXPECT_EQ(p1, -7);
      EXPECT_EQ(p2, -7);
      // When no row matches, the places keep the caller's -7.
      EXPECT_EQ(p4, -7);
      continue;
    }
    ASSERT_NE(r, nullptr) << c.t1 << " " << c.t2 << " " << c.t3 << " " << c.t4;
    EXPECT_EQ(r->barrier, c.barrier);
    EXPECT_EQ(p1, c.place1) << c.t1 << " " << c.t2 << " " << c.t3 << " " << c.t4;
    EXPECT_EQ(p2, c.place2);
    EXPECT_EQ(p4, c.place4);
  }
  EXPECT_EQ(ff->missing_count, 0);
  // Improper lookups neither count misses nor set found, so found stays as the fixture left it.
  EXPECT_FALSE(ff->found);
  EXPECT_TRUE(user.reports.empty());
}
