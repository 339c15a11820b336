/*
 * Checks the element table behind QV::Element. A lookup by symbol should return that row's number,
 * symbol, mass and both radii. The table should hold 111 rows numbered in order, and a default
 * Element should be the "Unknown" row. A symbol not in the table should make is_element false and
 * make construction throw a Flaw whose description quotes the symbol. Further tests cover equality
 * by row, comparison with plain symbol strings, and copying.
 */
#include "Atom/Element.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One expected row. The doubles are later compared with exact equality, so each literal must match
// the table's value exactly, for example 1.007947 for H.
struct Row {
  int index;
  const char* symbol;
  double mass;
  double covalent_radius;
  double van_der_Waals_radius;
};

// Rows from across the table: the first and last real elements, radii of 0, the heavy
// elements whose masses are not in order, and every pseudo-element up to the last row.
const Row sample[] = {
    {0, "Dummy", 0, 0, 0},
    {1, "H", 1.007947, 0.37, 1.2},
    {2, "He", 4.0026022, 0.85, 1.18},
    {3, "Li", 6.9412, 0, 1.82},
    {6, "C", 12.011, 0.77, 1.7},
    {7, "N", 14.0067, 0.7, 1.55},
    {8, "O", 15.9994, 0.66, 1.52},
    {11, "Na", 22.98977, 0, 2.27},
    {17, "Cl", 35.453, 0.99, 1.75},
    {25, "Mn", 54.938, 1.17, 1.53},
    {26, "Fe", 55.847, 1.17, 1.39},
    {37, "Rb", 85.4678, 0, 2.06},
    {52, "Te", 127.6, 1.37, 2.06},
    {53, "I", 126.9045, 1.33, 1.98},
    {55, "Cs", 132.9054, 0, 2.26},
    {63, "Eu", 151.96, 1.99, 1.75},
    {79, "Au", 196.9665, 1.34, 1.65},
    {87, "Fr", 223, 2, 2.45},
    {92, "U", 238.029, 1.58, 1.86},
    {102, "No", 255, 1.68, 1.64},
    {103, "Lr", 256, 1.7, 1.62},
    {104, "Ku", 261, 1.7, 1.6},
    {105, "Ns", 261, 1.7, 1.6},
    {106, "Lp", 0, 0, 0},
    {107, "Unknown", 1, 0.77, 1.7},
    {108, "Any", 0, 0.77, 1.7},
    {109, "Bead", 1000, 1.5, 3},
    {110, "One", 1, 1, 1},
};

// Every symbol, in table order.
const char* const all_symbols[] = {
    "Dummy", "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",  "P",
    "S",     "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",  "Ga",
    "Ge",    "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd",  "Ag",
    "Cd",    "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm",  "Eu",
    "Gd",    "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt",  "Au",
    "Hg",    "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu",  "Am",
    "Cm",    "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Ku", "Ns", "Lp", "Unknown", "Any", "Bead", "One",
};

}  // namespace

// The ASSERT ends the test at the first unknown symbol, before the constructor below could throw
// for it.
TEST(Element, sample_rows_hold_the_tabulated_values) {
  for (const Row& r : sample) {
    SCOPED_TRACE(r.symbol);
    ASSERT_TRUE(QV::Element::is_element(r.symbol));
    const QV::Element e(r.symbol);
    EXPECT_EQ(e.number(), r.index);
    EXPECT_STREQ(e.symbol(), r.symbol);
    // This is exact double equality, not a tolerance check, so the sample values must be typed
    // exactly as tabulated.
    EXPECT_EQ(e.mass(), r.mass);
    EXPECT_EQ(e.covalent_radius(), r.covalent_radius);
    EXPECT_EQ(e.van_der_Waals_radius(), r.van_der_Waals_radius);
  }
}

// The size assertion guards the loop bound: with fewer than 111 symbols, all_symbols[i] would read
// past the array. The set then confirms that the 111 numbers are distinct, not only that each
// equals its index.
TEST(Element, table_has_111_rows_in_element_number_order) {
  ASSERT_EQ(sizeof(all_symbols) / sizeof(all_symbols[0]), 111u);
  EXPECT_EQ(QV::Element::count, 111);
  std::set<int> numbers;
  for (int i = 0; i < 111; ++i) {
    SCOPED_TRACE(all_symbols[i]);
    const QV::Element e(all_symbols[i]);
    EXPECT_EQ(e.number(), i);
    EXPECT_STREQ(e.symbol(), all_symbols[i]);
    EXPECT_GE(e.mass(), 0.0);
    numbers.insert(e.number());
  }
  EXPECT_EQ(numbers.size(), 111u);
}

// The default constructor gives the same row as the sample entry for 107: mass 1, covalent radius
// 0.77 and van der Waals radius 1.7.
TEST(Element, default_is_unknown) {
  const QV::Element d;
  EXPECT_EQ(d.number(), 107);
  EXPECT_STREQ(d.symbol(), "Unknown");
  EXPECT_EQ(d.mass(), 1.0);
  EXPECT_EQ(d.covalent_radius(), 0.77);
  EXPECT_EQ(d.van_der_Waals_radius(), 1.7);
  EXPECT_TRUE(d == QV::Element("Unknown"));
}

// One-letter H, C, N, O are answered without the scan; longer symbols that begin with
// those letters must still reach their own rows.
TEST(Element, symbols_sharing_a_first_letter_find_their_own_rows) {
  // Each symbol is paired with its row number. The list mixes one-letter symbols with longer
  // symbols that share their first letter, such as "H" and "Hg", or "O" and "One".
  const struct {
    const char* symbol;
    int number;
  } cases[] = {{"H", 1},   {"He", 2},  {"Hf", 72}, {"Hg", 80}, {"C", 6},  {"Cl", 17}, {"Co", 27}, {"Cs", 55},
               {"Cu", 29}, {"N", 7},   {"Ne", 10}, {"Ni", 28}, {"No", 102}, {"Ns", 105}, {"O", 8}, {"Os", 76},
               {"One", 110}, {"B", 5}, {"Bead", 109}, {"Any", 108}, {"Ac", 89}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(QV::Element(c.symbol).number(), c.number);
  }
}

// Each wrong string differs from a real symbol only by case, by added or missing characters or
// spaces, or by being no symbol at all; the empty string is included. Log_capture holds the log
// output that each failed lookup writes.
TEST(Element, lookup_is_case_sensitive_and_exact) {
  km_test::Log_capture log;
  const char* const wrong[] = {"c", "h", "o", "n", "cl", "CL", "cL", "he", "HE", "unknown", "UNKNOWN",
                               "dummy", "lp", "LP", "bead", " C", "C ", "Cl ", "Unknow", "Unknown1",
                               "Xx", "", "D", "Du", "12"};
  for (const char* s : wrong) {
    SCOPED_TRACE(std::string("[") + s + "]");
    EXPECT_FALSE(QV::Element::is_element(s));
    // The expected description is the symbol in double quotes followed by " - no such element".
    // For "Cl " the trailing space appears inside the quotes.
    EXPECT_EQ(km_test::flaw_description([&] { QV::Element e(s); }), std::string("\"") + s + "\" - no such element");
  }
  EXPECT_TRUE(QV::Element::is_element("Cl"));
  EXPECT_TRUE(QV::Element::is_element("Dummy"));
  EXPECT_TRUE(QV::Element::is_element("Lp"));
}

// The logged line continues after " - no such element" with " in ", so only that prefix is
// searched for. The whole log is printed if it is missing.
TEST(Element, failing_lookup_is_logged_with_the_symbol) {
  km_test::Log_capture log;
  EXPECT_THROW(QV::Element("c"), QV::Flaw);
  EXPECT_NE(log.all().find("\"c\" - no such element in "), std::string::npos) << log.all();
}

// A null symbol behaves like an unknown one, and its description shows empty quotes.
TEST(Element, null_symbol_is_no_element) {
  km_test::Log_capture log;
  EXPECT_FALSE(QV::Element::is_element(nullptr));
  EXPECT_EQ(km_test::flaw_description([] { QV::Element e(nullptr); }), "\"\" - no such element");
}

// Equal rows compare equal even for separately built objects. Comparing an Element with a string
// matches its symbol exactly, so C differs from "Cl".
TEST(Element, equality_is_by_row) {
  const QV::Element mn1("Mn"), mn2("Mn"), c("C");
  EXPECT_TRUE(mn1 == mn2);
  EXPECT_FALSE(mn1 != mn2);
  EXPECT_TRUE(mn1 != c);
  EXPECT_FALSE(mn1 == c);
  // Elements compare with symbols directly.
  EXPECT_TRUE(c == "C");
  EXPECT_TRUE(c != "Cl");
  // Two pseudo-elements with equal radii are still different rows.
  EXPECT_TRUE(QV::Element("Unknown") != QV::Element("Any"));
}

// Both copy construction and assignment onto a default "Unknown" element take over every field of
// the Fe row.
TEST(Element, copies_keep_the_row) {
  const QV::Element fe("Fe");
  QV::Element copy(fe);
  EXPECT_EQ(copy, fe);
  QV::Element assigned;
  assigned = fe;
  EXPECT_EQ(assigned.number(), 26);
  EXPECT_STREQ(assigned.symbol(), "Fe");
  EXPECT_EQ(assigned.mass(), 55.847);
}
