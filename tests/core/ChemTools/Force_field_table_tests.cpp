/*
 * Tests how Force_field reads its tables: bonds, angles, torsions, impropers, Van der Waals radii
 * with combination rules and exceptions, and charge and induction files. Rows are split on tabs or
 * blanks, with LF, CR LF or lone CR line endings, after two header lines. Type names map to
 * indices in the fixture's type list, where unknown names go to 0 and "**" goes to 1. A blank()
 * force field reads nothing at load, so each reader can be called on its own. Angles and phases
 * are turned from degrees into radians.
 */
#include "ChemTools/Force_field.h"
#include "core/ChemTools/Force_field_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using QV::Force_field;
using QV::Text;
using QV::Torsion_terms;

namespace {

// Pi / 180, for checking stored angles and phases.
const double degree = 0.017453292519943295;

}  // namespace

class Force_field_tables : public km_test::Force_field_fixture {
 protected:
  // A force field with nothing loaded (its definition file is empty).
  std::unique_ptr<Force_field> blank() {
    // An empty definition file loads no tables.
    definition("blank", "");
    return load("blank");
  }
  Text path(const std::string& file) const { return force_field_path(file).c_str(); }
};

TEST_F(Force_field_tables, bonds_are_stored_in_both_orders_and_later_rows_replace) {
  auto ff = blank();
  // A missing bond table throws a flaw naming the full path.
  EXPECT_EQ(km_test::flaw_description([&] { ff->read_bonds(path("none.xls")); }),
            "Can not open file " + force_field_path("none.xls") + ".");

  // Rows may use blanks and CR LF. HW OW comes after OW HW and replaces it in both orders (600 and
  // 0.96). Pairs with no row, such as CT CT, stay 0.
  table("b.xls", "CT\tHC\t340.0\t1.09\nOW HW 553 0.9572\r\nHW\tOW\t600\t0.96\n");
  ff->read_bonds(path("b.xls"));
  EXPECT_EQ(ff->bond_table[CT][HC].k, 340);
  EXPECT_EQ(ff->bond_table[HC][CT].r0, 1.09);
  EXPECT_EQ(ff->bond_table[OW][HW].k, 600);
  EXPECT_EQ(ff->bond_table[HW][OW].r0, 0.96);
  EXPECT_EQ(ff->bond_table[CT][CT].k, 0);
}

TEST_F(Force_field_tables, lines_may_end_in_lf_cr_lf_or_a_lone_cr) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    auto ff = blank();
    force_field_file("b.xls", "string\tstring\tdouble" + end + "Type1\tType2\tK" + end + "CT\tHC\t340\t1.09" + end +
                                  end + "OW HW 553 0.9572" + end);
    ff->read_bonds(path("b.xls"));
    EXPECT_EQ(ff->bond_table[CT][HC].k, 340);
    EXPECT_EQ(ff->bond_table[HW][OW].r0, 0.9572);
    EXPECT_TRUE(user.reports.empty()) << user.reports.front();
  }
}

TEST_F(Force_field_tables, rows_that_do_not_scan_are_skipped) {
  auto ff = blank();
  table("b.xls", "CT\tHC\t340\t1.09\n\n  \t\r\nCT\tOW\t300\nOW\tHW\t553\t0.9572\n");
  ff->read_bonds(path("b.xls"));
  EXPECT_EQ(ff->bond_table[OW][HW].k, 553);
  EXPECT_EQ(ff->bond_table[CT][OW].k, 0);
  EXPECT_EQ(user.reports,
            std::vector<std::string>{"warning: Line 6 of " + force_field_path("b.xls") + " was skipped: 'CT\tOW\t300'"});
}

TEST_F(Force_field_tables, angles_are_stored_in_both_orders_once) {
  auto ff = blank();
  table("a.xls", "HC\tCT\tHC\t35\t109.5\nCT\tCT\tHC\t37.5\t110.7\nHC\tCT\tHC\t99\t99\n");
  ff->read_angles(path("a.xls"));
  // The palindrome HC CT HC is stored once and CT CT HC in both orders, giving 3 entries. The
  // duplicate HC CT HC row is refused with an error report, and the first values (35, 109.5) are
  // kept.
  EXPECT_EQ(ff->angle_table.count(), 3);
  const struct {
    int t1, t2, t3;
    double k, degrees;
  } stored[] = {{HC, CT, HC, 35, 109.5}, {CT, CT, HC, 37.5, 110.7}, {HC, CT, CT, 37.5, 110.7}};
  for (const auto& s : stored) {
    const QV::Angle_parameter* p = ff->angle_table.find({s.t1, s.t2, s.t3});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->k, s.k);
    EXPECT_DOUBLE_EQ(p->angle, s.degrees * degree);
  }
  EXPECT_EQ(user.reports, std::vector<std::string>{"error: Angle_Hash_table::set\nKey HC CT HC  already exist."});
}

TEST_F(Force_field_tables, torsion_rows_of_one_key_are_its_fourier_terms) {
  auto ff = blank();
  table("t.xls",
        "HC\tCT\tCT\tHC\t1\t0.15\t0\t3\n"
        "HC\tCT\tCT\tHC\t2\t0.25\t180\t2\n"
        "CT\tCT\tOW\tHW\t3\t1.5\t90\t1\n"
        "**\tCT\tCT\t**\t9\t1.4\t0\t3\n");
  ff->read_torsions(path("t.xls"));
  // The palindrome is stored once; the others in both orders.
  EXPECT_EQ(ff->torsion_table.count(), 4);
  const Torsion_terms* hcct = ff->torsion_table.find({HC, CT, CT, HC});
  ASSERT_NE(hcct, nullptr);
  ASSERT_EQ(hcct->size(), 2u);
  EXPECT_EQ((*hcct)[0].divider, 1);
  EXPECT_EQ((*hcct)[0].barrier, 0.15);
  EXPECT_EQ((*hcct)[0].periodicity, 3);
  EXPECT_EQ((*hcct)[1].divider, 2);
  EXPECT_DOUBLE_EQ((*hcct)[1].phase, 180 * degree);
  for (const auto& key : {QV::Hash_table::Key{CT, CT, OW, HW}, QV::Hash_table::Key{HW, OW, CT, CT}}) {
    const Torsion_terms* t = ff->torsion_table.find(key);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->size(), 1u);
    EXPECT_DOUBLE_EQ((*t)[0].phase, 90 * degree);
  }
  ASSERT_NE(ff->torsion_table.find({1, CT, CT, 1}), nullptr);

  // Reading more adds terms.
  ff->read_torsions(path("t.xls"));
  // Reading the same file again appends the terms instead of replacing them, so 2 becomes 4.
  EXPECT_EQ(ff->torsion_table.find({HC, CT, CT, HC})->size(), 4u);
}

TEST_F(Force_field_tables, an_improper_table_replaces_the_rows_read_before) {
  auto ff = blank();
  table("i1.xls", "**\t**\tC\tO\t10.5\t180\t2\nCT\tN\tC\tO\t1.1\t180\t3\nHC\tHC\tN\tH\t2\t0\t2\n");
  table("i2.xls", "CT\tN\tC\tO\t4\t-55.5\t3\nXX\t**\tN\tH\t5\t1e3\t1\n");
  ff->read_impropers(path("i1.xls"));
  // Unlike the other readers, read_impropers empties the list first, so the second table's two
  // rows replace the first table's three.
  EXPECT_EQ(ff->improper_table.size(), 3u);
  ff->read_impropers(path("i2.xls"));
  ASSERT_EQ(ff->improper_table.size(), 2u);
  const QV::Improper_record& r = ff->improper_table[1];
  // XX is not in the type list, so it maps to 0, and "**" maps to the wildcard index 1.
  EXPECT_EQ(r.types[0], 0);  // a name not in the list
  EXPECT_EQ(r.types[1], 1);
  EXPECT_EQ(r.types[2], N);
  EXPECT_EQ(r.types[3], H);
  EXPECT_EQ(r.barrier, 5);
  EXPECT_EQ(r.periodicity, 1);
  EXPECT_EQ(ff->improper_table[0].barrier, 4);
  EXPECT_EQ(ff->improper_table[0].periodicity, 3);

  // A table that cannot be opened keeps the rows.
  EXPECT_NE(km_test::flaw_description([&] { ff->read_impropers(path("none.xls")); }), "(nothing thrown)");
  // The failed open throws before anything is cleared, so the two rows stay.
  EXPECT_EQ(ff->improper_table.size(), 2u);
}

TEST_F(Force_field_tables, combination_rules) {
  // With A = 4 eps sigma^12 and B = 4 eps sigma^6, and sigma^6 = (2 R*)^6 / 2, a like pair gives A
  // = eps (2 R*)^12 and B = 2 eps (2 R*)^6. For CT that is 0.1 * 4^12 and 0.2 * 4^6.
  const double sixth_root_2 = std::pow(2.0, 1.0 / 6.0);
  // CT: R* 2, epsilon 0.1; HC: R* 1, epsilon 0.4.
  const double like_a = 0.1 * std::pow(4.0, 12), like_b = 0.2 * std::pow(4.0, 6);
  const double si = 4 / sixth_root_2, sj = 2 / sixth_root_2;
  const double s6 = (std::pow(si, 6) + std::pow(sj, 6)) / 2;
  const double e_wh = 2 * 0.2 * std::pow(si, 3) * std::pow(sj, 3) / (std::pow(si, 6) + std::pow(sj, 6));
  const struct {
    const char* sigma;
    const char* epsilon;
    double cross_a, cross_b;
  } rules[] = {
      {"arithmetical", "geometrical", 0.2 * std::pow(3.0, 12), 0.4 * std::pow(3.0, 6)},
      {"geometrical", "geometrical", 0.2 * std::pow(8.0, 6), 0.4 * std::pow(8.0, 3)},
      {"Waldman-Hagler", "Waldman-Hagler", 4 * e_wh * s6 * s6, 4 * e_wh * s6},
  };
  // A blank-separated row with CR LF is read like a tab-separated one.
  table("v.xls", "CT\t2\t0.1\nHC 1 0.4\r\n");
  for (const auto& r : rules) {
    definition("V", std::string("sigma_rule\t") + r.sigma + "\nepsilon_rule\t" + r.epsilon + "\nVan_der_Waals\tv.xls\n");
    auto ff = load("V");
    EXPECT_NEAR(ff->pair_table[CT][CT].a / like_a, 1, 1e-12) << r.sigma;
    EXPECT_NEAR(ff->pair_table[CT][CT].b / like_b, 1, 1e-12) << r.sigma;
    EXPECT_NEAR(ff->pair_table[CT][HC].a / r.cross_a, 1, 1e-12) << r.sigma;
    EXPECT_NEAR(ff->pair_table[HC][CT].b / r.cross_b, 1, 1e-12) << r.sigma;
    EXPECT_EQ(ff->pair_table[HC][CT].a, ff->pair_table[CT][HC].a);
    // Types without a row keep the start values 1.6 and 0.020001234.
    EXPECT_EQ(ff->type_van_der_Waals[OW].r_star, 1.6);
    // OW and H have no row and use the same start values, so their pairs are non-zero and equal to
    // each other.
    EXPECT_GT(ff->pair_table[OW][H].a, 0);
    EXPECT_EQ(ff->pair_table[OW][OW].a, ff->pair_table[H][OW].a);
    // An index one past the type list gets no coefficients.
    EXPECT_EQ(ff->pair_table[CH3E + 1][H].a, 0);  // beyond the type list
  }
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Force_field_tables, two_radii_of_zero_give_no_pair_term_under_Waldman_Hagler) {
  table("v.xls", "HW\t0\t0\nOW\t1.7683\t0.1520\n");
  definition("V", "sigma_rule Waldman-Hagler\nepsilon_rule Waldman-Hagler\nVan_der_Waals v.xls\n");
  auto ff = load("V");
  // With both R* and epsilon 0 for HW, its pairs come out 0. Paired with OW, the zero epsilon
  // alone makes the term 0.
  EXPECT_EQ(ff->pair_table[HW][HW].a, 0);
  EXPECT_EQ(ff->pair_table[HW][HW].b, 0);
  EXPECT_EQ(ff->pair_table[HW][OW].a, 0);
  EXPECT_GT(ff->pair_table[OW][OW].a, 0);
}

TEST_F(Force_field_tables, unknown_rules_keep_the_pair_coefficients) {
  table("v.xls", "CT\t2\t0.1\nXX\t3\t0.3\n");
  // The Van der Waals line comes before the rules: the rules in force are empty.
  definition("V", "Van_der_Waals v.xls\nsigma_rule geometrical\nepsilon_rule arithmetical\nVan_der_Waals v.xls\n");
  auto ff = load("V");
  // Each Van_der_Waals line combines with the rules in force at that line. The first line sees
  // empty rules, and the pair "geometrical" sigma with "arithmetical" epsilon is also refused.
  // Each case gives one fatal report.
  EXPECT_EQ(user.reports, (std::vector<std::string>{"fatal: \" and \"\" are unknown sigma-epsilon rules.",
                                                    "fatal: \"geometrical and \"arithmetical\" are unknown sigma-epsilon rules."}));
  // The refused rules leave the pair coefficients at 0, while the per-type R* and epsilon are
  // still read.
  EXPECT_EQ(ff->pair_table[CT][CT].a, 0);
  EXPECT_EQ(ff->type_van_der_Waals[CT].r_star, 2);
  // A name not in the type list lands on index 0.
  EXPECT_EQ(ff->type_van_der_Waals[0].r_star, 3);
  EXPECT_EQ(ff->type_van_der_Waals[0].epsilon, 0.3);
}

TEST_F(Force_field_tables, rows_beyond_400_are_ignored_with_one_warning) {
  std::string rows;
  for (int i = 0; i < 400; ++i) rows += "HC\t1\t0.1\n";
  table("v.xls", rows + "CT\t9\t9\nOW\t9\t9\n");
  definition("V", "sigma_rule arithmetical\nepsilon_rule geometrical\nVan_der_Waals v.xls\n");
  auto ff = load("V");
  EXPECT_EQ(ff->type_van_der_Waals[HC].r_star, 1);
  // Only the first 400 rows, all HC, are read. CT and OW come after them and keep the start R* of
  // 1.6, and the warning counts the 2 ignored rows.
  EXPECT_EQ(ff->type_van_der_Waals[CT].r_star, 1.6);
  EXPECT_EQ(ff->type_van_der_Waals[OW].r_star, 1.6);
  EXPECT_EQ(user.reports, std::vector<std::string>{"warning: The Van der Waals table " + force_field_path("v.xls") +
                                                   " has more than 400 rows; the 2 rows after them were ignored."});
}

TEST_F(Force_field_tables, exceptions_replace_combined_pairs_after_every_other_line) {
  table("v.xls", "CT\t2\t0.1\nHC\t1\t0.4\n");
  table("x.xls", "CH3EHC 5 6\nOW  HW 7 8\nCT CH3E 1 2\n");
  // The first exceptions table does not exist: only the last one named is read.
  definition("V",
             "VdW_exceptions none.xls\nVdW_exceptions x.xls\nsigma_rule arithmetical\nepsilon_rule geometrical\n"
             "Van_der_Waals v.xls\n");
  auto ff = load("V");
  // A four-character name needs no blank after it.
  EXPECT_EQ(ff->pair_table[CH3E][HC].a, 5);
  EXPECT_EQ(ff->pair_table[HC][CH3E].b, 6);
  EXPECT_EQ(ff->pair_table[CH3E][CT].a, 1);
  EXPECT_EQ(ff->pair_table[HW][OW].a, 7);
  EXPECT_EQ(ff->pair_table[OW][HW].b, 8);
  // CT has no exception row, so CT CT keeps its combined value even though the exceptions were
  // named before Van_der_Waals.
  EXPECT_NEAR(ff->pair_table[CT][CT].a / (0.1 * std::pow(4.0, 12)), 1, 1e-12);
}

TEST_F(Force_field_tables, charge_and_induction_tables_are_read_through) {
  auto ff = blank();
  table("q.xls", "CT\t-0.1\nHC\t0.1\n");
  ff->read_partial_charges(path("q.xls"));
  ff->read_induction(path("q.xls"));
  // Both files are opened and read, yet partial_charges stays empty.
  EXPECT_TRUE(ff->partial_charges.empty());
  // Both readers throw the same "Cannot open file" text for a missing file, unlike the "Can not"
  // text of read_bonds.
  for (auto reader : {&Force_field::read_partial_charges, &Force_field::read_induction})
    EXPECT_EQ(km_test::flaw_description([&] { ((*ff).*reader)(path("none.xls")); }),
              "Cannot open file " + force_field_path("none.xls"));
}
