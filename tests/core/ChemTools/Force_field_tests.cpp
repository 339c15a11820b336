/*
 * Checks how a Force_field loads a definition file. Each line is a keyword and a value separated
 * by blanks or tabs. Keywords that name a file read tables into bond, angle, torsion, improper,
 * Van der Waals and pair tables indexed by atom type, while number and rule keywords set scalar
 * members. The fixture writes the definition files and tables, and further load calls on the
 * returned force field add to the tables it already holds. After a load that found its definition,
 * the force field writes itself back as last.ff with fixed last_N_ table names, and a failed
 * write-back is only logged. Atom type indices follow the shared Micro_object_type list, which
 * reflects the last types table read.
 */
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "core/ChemTools/Force_field_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using QV::Force_field;
using QV::Text;

namespace {

// Turns every LF into CR LF so the same text can be fed in both line-end styles; every other
// character, including any CR already there, is copied unchanged.
std::string crlf(const std::string& lf) {
  std::string s;
  for (char c : lf) s += (c == '\n') ? std::string("\r\n") : std::string(1, c);
  return s;
}

// Covers each keyword once, separated by tabs, runs of blanks or both, with trailing tabs and
// trailing remarks that the reader skips; the last lines are an unknown keyword, an empty line and
// a keyword in the wrong case, which the first test expects only in the log.
const std::string every_keyword =
    "atom_type\ttypes.xls\tthe types\n"
    "bond_stretching   \tb.xls\t\n"
    "angle_bending     \ta.xls\n"
    "torsional t.xls remarks are ignored\n"
    "improper_torsional\ti.xls\t\n"
    "sigma_rule\tarithmetical\n"
    "epsilon_rule\tgeometrical\n"
    "Van_der_Waals\tv.xls\n"
    "VdW_exceptions\tx.xls\n"
    "dielectric\t4.5\t\n"
    "14_electrostatic\t0.8333333333\n"
    "14_Van_der_Waals 0.5\n"
    "partial_charges\tq.xls\n"
    "induction\tq.xls\n"
    "Rough_hydrophobic\t12\t0.1\t8\t-3\n"
    "I\t0.3\t0.4\n"
    "bogus\tb.xls\n"
    "\n"
    "Dielectric 7\n";

// The exact last.ff expected after loading "Every" or "Shuffled": two header rows, table keywords
// pointing at fixed last_N_ files, then the settings in one set order; 0.8333333333 and
// 0.833333333 both print as 0.833333, and Rough_hydrophobic, I, VdW_exceptions and induction get
// no line.
const std::string last_definition =
    "string          \tstring                     \tstring\n"
    "Type            \tFile                       \tRemarks\n"
    "atom_type       \tlast_0_atom_types.xls\t\n"
    "bond_stretching   \tlast_1_bond.xls\t\n"
    "angle_bending     \tlast_2_angle.xls\t\n"
    "torsional         \tlast_3_torsional.xls\t\n"
    "improper_torsional\tlast_4_improper_torsions.xls\t\n"
    "Van_der_Waals     \tlast_5_Van_der_Waals.xls\t\n"
    "partial_charges   \tlast_6_partial_charges.xls\t\n"
    "dielectric        \t4.5\t\n"
    "14_electrostatic  \t0.833333\t\n"
    "14_Van_der_Waals  \t0.5\t\n"
    "sigma_rule        \tarithmetical\t\n"
    "epsilon_rule      \tgeometrical\t\n";

}  // namespace

class Force_fields : public km_test::Force_field_fixture {
 protected:
  // The tables that every_keyword names, in the given line-end style.
  void write_tables(bool cr_lf) {
    const auto end = [&](const std::string& s) { return cr_lf ? crlf(s) : s; };
    // With the built-in types "?" and "*" at 0 and 1, these four rows become OW 2, HW 3, CT 4 and
    // HC 5, the indices the first test hard-codes.
    force_field_file("types.xls", end(std::string(type_header) + "OW 15.9994\nHW 1.008\nCT 12.01\nHC 1.008\n"));
    table("b.xls", end("OW\tHW\t553\t0.9572\nCT\tHC\t340\t1.09\n"));
    table("a.xls", end("HW\tOW\tHW\t100\t104.52\n"));
    table("t.xls", end("HC\tCT\tCT\tHC\t1\t0.15\t0\t3\n"));
    table("i.xls", end("**\t**\tCT\tHC\t1\t180\t2\n"));
    table("v.xls", end("CT\t2\t0.1\nOW\t1.7683\t0.152\n"));
    table("x.xls", end("OW  HW  1 2\n"));
    table("q.xls", end("CT\t-0.1\n"));
  }
};

TEST_F(Force_fields, keywords_set_their_members_with_lf_or_cr_lf_ends) {
  // Both runs share one fixture, so the second run reads the CR LF tables over the first, and the
  // log is cleared at the end of each run.
  for (bool cr_lf : {false, true}) {
    write_tables(cr_lf);
    definition("Every", cr_lf ? crlf(every_keyword) : every_keyword);
    auto ff = load("Every");
    const Micro_object_type& types = Micro_object_type::instance();
    // The count is 6 in the second run too: reading the types table again replaces the list
    // instead of adding to it.
    ASSERT_EQ(types.count(), 6) << cr_lf;
    const int ow = 2, hw = 3, ct = 4, hc = 5;
    EXPECT_EQ(types.index_of("CT"), ct);

    EXPECT_EQ(std::string(ff->name.c_str()), "Every");
    // b.xls lists OW HW, but the lookup uses HW OW, so a bond is found under either order of its
    // types.
    EXPECT_EQ(ff->bond_table[hw][ow].k, 553);
    ASSERT_NE(ff->angle_table.find({hw, ow, hw}), nullptr);
    ASSERT_NE(ff->torsion_table.find({hc, ct, ct, hc}), nullptr);
    ASSERT_EQ(ff->improper_table.size(), 1u);
    EXPECT_EQ(ff->improper_table[0].types[2], ct);
    EXPECT_EQ(ff->type_van_der_Waals[ct].r_star, 2);
    EXPECT_EQ(ff->pair_table[ow][hw].a, 1);  // the exception, read after the combination
    // 0.2 × 4096 equals 2 × 0.1 × (2 + 2)^6, made from CT's r_star 2 and epsilon 0.1 in v.xls; the
    // quotient is compared with a tolerance because b is a computed double.
    EXPECT_NEAR(ff->pair_table[ct][ct].b / (0.2 * 4096), 1, 1e-12);
    EXPECT_EQ(ff->dielectric, 4.5);
    EXPECT_EQ(ff->scale_14_electrostatic, 0.8333333333);
    EXPECT_EQ(ff->scale_14_van_der_Waals, 0.5);
    EXPECT_EQ(std::string(ff->sigma_rule.c_str()), "arithmetical");
    EXPECT_EQ(std::string(ff->epsilon_rule.c_str()), "geometrical");
    // The first Rough_hydrophobic value, 12, is also what nonbonded_cut_off answers below.
    EXPECT_EQ(ff->rough_hydrophobic[0], 12);
    EXPECT_EQ(ff->rough_hydrophobic[1], 0.1);
    EXPECT_EQ(ff->rough_hydrophobic[2], 8);
    EXPECT_EQ(ff->rough_hydrophobic[3], -3);
    EXPECT_EQ(ff->nonbonded_cut_off(), 12);
    EXPECT_EQ(ff->I_values[0], 0.3);
    EXPECT_EQ(ff->I_values[1], 0.4);
    EXPECT_TRUE(ff->partial_charges.empty());
    // Unknown keywords never reach the user reports.
    EXPECT_TRUE(user.reports.empty());

    // Unknown keywords (also the empty one and a wrong case) only go to the log, five writes each.
    const std::vector<std::string> expected = {
        "===> Unknown keyword '", "bogus", "' in line: ", "bogus\tb.xls", "\n",
        "===> Unknown keyword '", "",      "' in line: ", "",            "\n",
        "===> Unknown keyword '", "Dielectric", "' in line: ", "Dielectric 7", "\n"};
    // The logged line text carries no CR, since one set of expectations holds for both runs.
    EXPECT_EQ(log.records(), expected);
    log.clear();
  }
}

TEST_F(Force_fields, start_values_before_a_file_sets_them) {
  // "Nowhere" has no definition file: the load warns the user, keeps the name and leaves every
  // member at its start value.
  auto ff = load("Nowhere");
  EXPECT_EQ(user.reports,
            std::vector<std::string>{"warning: Force field 'Nowhere' was not found. Only atoms types were associated."});
  EXPECT_EQ(std::string(ff->name.c_str()), "Nowhere");
  EXPECT_TRUE(ff->report_missing);
  EXPECT_EQ(ff->missing_count, 0);
  EXPECT_FALSE(ff->found);
  EXPECT_EQ(ff->dielectric, 1);
  EXPECT_EQ(ff->scale_14_electrostatic, 1);
  EXPECT_EQ(ff->scale_14_van_der_Waals, 1);
  for (double v : ff->rough_hydrophobic) EXPECT_EQ(v, 0);
  EXPECT_EQ(ff->nonbonded_cut_off(), 0);
  EXPECT_EQ(ff->I_values[0], 0);
  EXPECT_EQ(ff->I_values[1], 0.2);
  EXPECT_TRUE(ff->sigma_rule.is_blank());
  EXPECT_TRUE(ff->epsilon_rule.is_blank());
  // 400 entries, each starting with r_star 1.6 and epsilon 0.020001234, sampled at both ends and
  // at CT.
  ASSERT_EQ(ff->type_van_der_Waals.size(), 400u);
  for (int t : {0, 1, int(CT), 399}) {
    EXPECT_EQ(ff->type_van_der_Waals[t].r_star, 1.6);
    EXPECT_EQ(ff->type_van_der_Waals[t].epsilon, 0.020001234);
  }
  for (int t : {0, int(CT), 399}) {
    // The pairs t and 399 - t reach both ends of the square bond and pair tables, which all start
    // at zero.
    EXPECT_EQ(ff->bond_table[t][399 - t].k, 0);
    EXPECT_EQ(ff->pair_table[399 - t][t].b, 0);
  }
  // size is the slot count, 4001, while count, the number of stored keys, is 0.
  EXPECT_EQ(ff->angle_table.size(), 4001);
  EXPECT_EQ(ff->torsion_table.size(), 4001);
  EXPECT_EQ(ff->angle_table.count(), 0);
  EXPECT_TRUE(ff->improper_table.empty());
  EXPECT_TRUE(ff->type_charges.empty());
  // A load that found no definition file writes nothing back.
  EXPECT_FALSE(std::filesystem::exists(force_field_path("last.ff")));
}

TEST_F(Force_fields, values_that_do_not_scan_leave_their_members) {
  // "Set" gives every scanned member a value; "Bad" repeats the keywords with values that are
  // words, missing, partial or blank.
  definition("Set", "dielectric 4\n14_electrostatic 0.5\nRough_hydrophobic 1 2 3 4\nI 5 6\nsigma_rule s\nepsilon_rule e\n");
  definition("Bad", "dielectric four\n14_electrostatic\nRough_hydrophobic 9 x 7 7\nI 8\nsigma_rule\nepsilon_rule \t\n");
  auto ff = load("Set");
  // load on an existing force field reads the second file over what the first one set.
  ff->load("Bad");
  EXPECT_EQ(ff->dielectric, 4);
  EXPECT_EQ(ff->scale_14_electrostatic, 0.5);
  // A word that is no number changes nothing of its line ("9 x" is not 9 and a stop).
  EXPECT_EQ(ff->rough_hydrophobic[0], 1);
  EXPECT_EQ(ff->rough_hydrophobic[1], 2);
  EXPECT_EQ(ff->rough_hydrophobic[2], 3);
  // "I 8" scans one number: the first value is set and the second keeps its start value.
  EXPECT_EQ(ff->I_values[0], 8);
  EXPECT_EQ(ff->I_values[1], 0.2);  // every load starts from (0, 0.2)
  // Both rules end blank although "Set" named them, while the number lines that failed to scan
  // keep their earlier values.
  EXPECT_TRUE(ff->sigma_rule.is_blank());
  EXPECT_TRUE(ff->epsilon_rule.is_blank());
  // Keywords with bad values are still known keywords, so nothing is logged.
  EXPECT_TRUE(log.records().empty());
}

TEST_F(Force_fields, loads_add_to_what_the_force_field_holds) {
  table("b1.xls", "CT\tHC\t340\t1.09\nCT\tCT\t310\t1.5\n");
  table("b2.xls", "CT\tHC\t300\t1.1\n");
  table("a.xls", "HC\tCT\tHC\t35\t109.5\n");
  table("a2.xls", "HC\tCT\tHC\t99\t99\nCT\tCT\tCT\t40\t109.5\n");
  definition("One", "bond_stretching b1.xls\nangle_bending a.xls\ndielectric 2\nI 0.7 0.8\n");
  definition("Two", "bond_stretching b2.xls\nangle_bending a2.xls\n");
  auto ff = load("One");
  // "Two" sets no dielectric and no I, so dielectric keeps the 2 from "One", while I_values falls
  // back to its start values.
  ff->load("Two");
  EXPECT_EQ(std::string(ff->name.c_str()), "Two");
  EXPECT_EQ(ff->bond_table[HC][CT].k, 300);  // replaced
  EXPECT_EQ(ff->bond_table[CT][CT].k, 310);  // kept
  // Angles go through Angle_Hash_table::set, which refuses a key already present and reports it;
  // bonds are simply overwritten.
  EXPECT_EQ(ff->angle_table.find({HC, CT, HC})->k, 35);  // refused, the first stays
  // Two keys: HC CT HC from a.xls and CT CT CT from a2.xls.
  EXPECT_EQ(ff->angle_table.count(), 2);
  EXPECT_EQ(ff->dielectric, 2);
  EXPECT_EQ(ff->I_values[0], 0);
  EXPECT_EQ(user.reports, std::vector<std::string>{"error: Angle_Hash_table::set\nKey HC CT HC  already exist."});

  // A name without a definition file keeps every table.
  user.reports.clear();
  // Only the not-found warning is added to the reports, and the name still changes.
  ff->load("Gone");
  EXPECT_EQ(std::string(ff->name.c_str()), "Gone");
  EXPECT_EQ(ff->bond_table[HC][CT].k, 300);
  EXPECT_EQ(ff->angle_table.count(), 2);
  EXPECT_EQ(user.reports.size(), 1u);
}

TEST_F(Force_fields, a_missing_table_fails_the_load) {
  // The load stops at the missing table and raises a failure naming its full path; no last.ff is
  // written, whatever the earlier lines set.
  definition("Broken", "dielectric 3\nbond_stretching none.xls\ndielectric 5\n");
  EXPECT_EQ(km_test::flaw_description([&] { load("Broken"); }),
            "Can not open file " + force_field_path("none.xls") + ".");
  EXPECT_FALSE(std::filesystem::exists(force_field_path("last.ff")));
}

TEST_F(Force_fields, the_default_force_field_loads_the_list_of_default_ff) {
  table("b.xls", "CT\tHC\t340\t1.09\n");
  table("a.xls", "HC\tCT\tHC\t35\t109.5\n");
  definition("AMBER94", "bond_stretching b.xls\ndielectric 2\n");
  definition("Extra", "angle_bending a.xls\n");
  // default.ff lists force-field names one per line, with CR LF ends and blanks or tabs around a
  // name dropped; the names load in order into one force field, and the last one gives its name.
  force_field_file("default.ff", "AMBER94\r\n\t Extra \r\n");
  // The missing-parameter report holds an old line, which the default constructor empties.
  write_file("Report/FF_error.txt", "an old miss\n");

  Force_field ff;
  EXPECT_EQ(std::string(ff.name.c_str()), "Extra");
  // The bond comes from AMBER94 and the angle from Extra: the second load adds to the first.
  EXPECT_EQ(ff.bond_table[CT][HC].k, 340);
  EXPECT_NE(ff.angle_table.find({HC, CT, HC}), nullptr);
  EXPECT_EQ(ff.dielectric, 2);
  EXPECT_EQ(read_file(report_path("FF_error.txt")), "");
  EXPECT_TRUE(std::filesystem::exists(force_field_path("last.ff")));
  EXPECT_TRUE(user.reports.empty());

  // A force field made by name leaves the missing-parameter log alone.
  write_file("Report/FF_error.txt", "a miss\n");
  Force_field named(Text("AMBER94"));
  EXPECT_EQ(read_file(report_path("FF_error.txt")), "a miss\n");
}

TEST_F(Force_fields, a_missing_default_ff_fails) {
  // This message has no closing period, unlike the table failures.
  EXPECT_EQ(km_test::flaw_description([] { Force_field ff; }), "Can not open file " + force_field_path("default.ff"));
}

TEST_F(Force_fields, the_write_back_lists_the_keywords_in_a_fixed_order) {
  write_tables(false);
  // The same settings in another order, without tables and with values in other forms.
  definition("Shuffled",
             "epsilon_rule geometrical\nsigma_rule arithmetical\n14_Van_der_Waals 5e-1\n14_electrostatic 0.833333333\n"
             "dielectric 4.50\nRough_hydrophobic 1 1 1 1\n");
  // Both names must give the same last.ff: the write-back prints each member in one fixed order
  // and form, whatever the order in the definition, and names the last_N_ table files even when
  // the definition named none.
  for (const char* name : {"Every", "Shuffled"}) {
    definition("Every", every_keyword);
    load(name);
    EXPECT_EQ(read_file(force_field_path("last.ff")), last_definition) << name;
  }
}

TEST_F(Force_fields, the_atom_type_table_written_back_reads_back_as_the_same_list) {
  // The last row has no mass, and the third has a mass with sixteen significant digits.
  force_field_file("types.xls", std::string(type_header) + "CT 12.0107\nHX 1.00794\nZZ 0.1234567890123456\nNM\n");
  definition("T", "atom_type types.xls\n");
  load("T");
  const std::string written = read_file(force_field_path("last_0_atom_types.xls"));
  // Masses are written back without padding and at full precision, and a missing mass is written
  // as 0.
  EXPECT_EQ(written, std::string(type_header) + "CT\t12.0107\t\nHX\t1.00794\t\nZZ\t0.1234567890123456\t\nNM\t0\t\n");

  Micro_object_type& types = Micro_object_type::instance();
  const std::vector<double> masses = {types.mass(2), types.mass(3), types.mass(4), types.mass(5)};
  // Reading the written table back gives the same names, indices and masses; exact equality shows
  // that no precision was lost in printing.
  types.read(force_field_path("last_0_atom_types.xls").c_str());
  ASSERT_EQ(types.count(), 6);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(types.mass(i), masses[i - 2]) << i;
  EXPECT_EQ(types.index_of("CT"), 2);
  EXPECT_EQ(types.index_of("NM"), 5);
  EXPECT_EQ(types.index_of("**"), 1);
}

TEST_F(Force_fields, table_writers_answer_their_file_names) {
  auto ff = load("Nowhere");
  // The second field decides whether the charge is written: HC's 0.06 with false leaves its cell
  // blank, and 2000, which is no type index, comes out as the number itself.
  ff->partial_charges[HC] = {0.06, false};
  ff->partial_charges[CT] = {-0.18, true};
  ff->partial_charges[2000] = {1, true};
  // write_partial_charges returns the file name it wrote, the prefix plus
  // "_6_partial_charges.xls", not a path.
  EXPECT_EQ(std::string(ff->write_partial_charges("P").c_str()), "P_6_partial_charges.xls");
  EXPECT_EQ(read_file(force_field_path("P_6_partial_charges.xls")),
            "string \tdouble \tstring   \nType   \tCharge \tReference\nCT\t-0.18\t\nHC\t\t\n2000\t1\t\n");
  EXPECT_EQ(std::string(ff->write_atom_types("P").c_str()), "P_0_atom_types.xls");

  const struct {
    Force_field::Table table;
    const char* name;
  } names[] = {{Force_field::atom_types, "X_0_atom_types.xls"},
               {Force_field::bonds, "X_1_bond.xls"},
               {Force_field::angles, "X_2_angle.xls"},
               {Force_field::torsions, "X_3_torsional.xls"},
               {Force_field::impropers, "X_4_improper_torsions.xls"},
               {Force_field::van_der_Waals, "X_5_Van_der_Waals.xls"},
               {Force_field::partial_charge_table, "X_6_partial_charges.xls"}};
  // table_file_name builds each name from the prefix, the table's number from 0 to 6 and a fixed
  // suffix; the write-back's last_N_ names follow the same scheme.
  for (const auto& n : names) EXPECT_EQ(std::string(Force_field::table_file_name("X", n.table).c_str()), n.name);
}

TEST_F(Force_fields, a_write_back_that_fails_is_logged_and_the_load_stands) {
  table("b.xls", "CT\tHC\t340\t1.09\n");
  definition("AMBER94", "bond_stretching b.xls\n");
  // A folder where a file is to be written cannot be opened for writing, even by root.
  for (const char* blocked : {"last.ff", "last_0_atom_types.xls", "last_6_partial_charges.xls"}) {
    // A directory at the target path makes that one write fail, whether it is the definition or
    // one of the tables.
    std::filesystem::create_directory(force_field_path(blocked));
    log.clear();
    auto ff = load("AMBER94");
    EXPECT_EQ(ff->bond_table[HC][CT].k, 340) << blocked;
    // The load keeps its tables; the failed write-back only leaves a warning in the log.
    EXPECT_NE(log.all().find("Warning: force field 'AMBER94' was loaded but could not be written back as 'last'.\n"),
              std::string::npos)
        << blocked;
    // The failure for last.ff names its full path, while a table writer's failure names only the
    // bare file name.
    const std::string failed = blocked == std::string("last.ff") ? force_field_path(blocked) : blocked;
    EXPECT_EQ(km_test::flaw_description([&] { ff->write("last"); }), "Can not open file " + failed);
    std::filesystem::remove(force_field_path(blocked));
  }
  // No write-back failure reaches the user reports.
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Force_fields, a_read_only_force_field_folder_still_loads) {
  // root bypasses the folder permissions, so the write-back would succeed and the failure could
  // not be observed.
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  table("b.xls", "CT\tHC\t340\t1.09\n");
  definition("AMBER94", "bond_stretching b.xls\n");
  namespace fs = std::filesystem;
  const fs::path folder = force_field_path("");
  // With every write bit removed, each write-back open fails.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto ff = load("AMBER94");
  // The owner's write bit is restored right after the load and before any check, so the folder is
  // writable again even when an expectation below fails.
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ff->bond_table[CT][HC].k, 340);
  EXPECT_FALSE(fs::exists(force_field_path("last.ff")));
  EXPECT_NE(log.all().find("could not be written back as 'last'"), std::string::npos);
}
