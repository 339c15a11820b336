/*
 * Checks that model_summary_html appends an HTML summary of a model to text already present: a
 * table of file, boundary conditions, extent or crystal cell and mass, then a paragraph of atom,
 * bond and molecule counts, then a table with one row per kind of molecule. The fixture's helpers
 * build the models (atoms, bonds, molecules) and the tests compare the exact HTML or search it for
 * expected cells. Masses are checked as numbers read back out of the HTML, within 0.01.
 */
#include "Atom/Atom.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_summary.h"
#include "Storable/Storable.h"
#include "Util/Text.h"
#include "Model_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Model_summaries : public km_test::Model_fixture {
 protected:
  // The text starts as "before|" so that each expected string also proves the summary is appended
  // after what the text already holds rather than replacing it.
  std::string summary() {
    QV::Text out("before|");
    QV::model_summary_html(out, *model);
    return out.c_str();
  }
  // One water molecule near x: oxygen at x, hydrogens at x+0.96 on the axis and at (x-0.24, 0.93).
  // The charges sum to -0.834+0.417+0.417 = 0, which is why the kind row shows "0 electrons".
  void water(double x) {
    QV::Atom& o = atom("O", x, 0, 0);
    QV::Atom& h1 = atom("H", x + 0.96, 0, 0);
    QV::Atom& h2 = atom("H", x - 0.24, 0.93, 0);
    o.set_charge(-0.834);
    h1.set_charge(0.417);
    h2.set_charge(0.417);
    bond(o, h1);
    bond(o, h2);
    molecule({&o, &h1, &h2});
  }
};

// In vacuum the box is no crystal cell, and is not called one.
TEST_F(Model_summaries, an_empty_model_has_a_vacuum_box_of_40_and_no_kinds) {
  // Both tables open with this tag; for an empty model the second table has no rows at all.
  const std::string head = "<table border=1 cellpadding=3 bgcolor=#F8F8F2>";
  const std::string expected =
      "before|" + head + "<tr><td>File</td><td>" + model->kit().storable().file_name().c_str() +
      "</td></tr><tr><td>Boundary conditions</td><td>Vacuum</td></tr>"
      "<tr><td>Extent (no crystal cell)</td><td>a=40&nbsp;&nbsp;&nbsp; b=40&nbsp;&nbsp;&nbsp; c=40<br/> alpha=90"
      "&nbsp;&nbsp;&nbsp; beta=90&nbsp;&nbsp;&nbsp; gamma=90</td></tr>"
      "<tr><td>Mass</td><td>0 Dalton</td></tr></table>"
      "<p>0 atoms &nbsp;&nbsp;&nbsp;0 bonds &nbsp;&nbsp;&nbsp;0 molecules</p>" +
      head + "</table>";
  EXPECT_EQ(summary(), expected);
}

TEST_F(Model_summaries, like_molecules_share_one_row_with_their_mean_charge) {
  // Ten waters 3 apart along x give 30 atoms, 20 bonds and 10 molecules, the counts checked below.
  for (int i = 0; i < 10; ++i) water(3.0 * i);
  model->kit().file_name = "waters.qvl";
  // With use_model_box the box is no longer vacuum, so the summary shows a Box boundary row and
  // labels the extent "Crystal cell" instead of "Extent (no crystal cell)".
  model->kit().box().set_lattice_parameters(30, 20, 10, 90, 90, 120);
  model->kit().boundary_conditions().use_model_box();
  const std::string s = summary();
  EXPECT_NE(s.find("<td>Box</td>"), std::string::npos) << s;
  EXPECT_NE(s.find("<tr><td>Crystal cell</td><td>a=30&nbsp;&nbsp;&nbsp; b=20&nbsp;&nbsp;&nbsp; c=10<br/> alpha=90&nbsp;&nbsp;&nbsp; beta=90"
                   "&nbsp;&nbsp;&nbsp; gamma=120</td>"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<p>30 atoms &nbsp;&nbsp;&nbsp;20 bonds &nbsp;&nbsp;&nbsp;10 molecules</p>"), std::string::npos) << s;
  EXPECT_NE(s.find("<tr><td><h3>H<sub>2</sub>O</h3></td><td>10 molecules</td><td>"), std::string::npos) << s;
  EXPECT_NE(s.find(" Dalton</td><td>0 electrons</td></tr></table>"), std::string::npos) << s;
  EXPECT_EQ(s.find("Force Field"), std::string::npos) << "no force field, no row";
  // The second search starts one character past the first kind row; finding none proves all ten
  // identical waters were merged into a single row.
  EXPECT_EQ(s.find("<tr><td><h3>", s.find("<tr><td><h3>") + 1), std::string::npos) << "one kind";
}

// Masses are chemical: the atoms' standard atomic weights (IUPAC: H 1.008, C 12.011, N 14.007,
// O 15.999), not the dynamics masses that count hydrogen as 10.
TEST_F(Model_summaries, the_masses_are_the_chemical_ones) {
  struct Case {
    const char* elements;
    double mass;  // from the IUPAC weights
  };
  // Each case spells its atoms as one-letter symbols; for water the expected mass is 2*1.008 +
  // 15.999 = 18.015.
  const Case cases[] = {{"OHH", 2 * 1.008 + 15.999},
                        {"CHHHH", 12.011 + 4 * 1.008},
                        // ACE-ALA-NME, C6H12N2O2
                        {"CCCCCCHHHHHHHHHHHHNNOO", 6 * 12.011 + 12 * 1.008 + 2 * 14.007 + 2 * 15.999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    model->clear();
    std::vector<QV::Atom*> atoms;
    // Each character becomes its own element symbol, and each atom sits at x equal to its index;
    // no bonds are made, only the single molecule.
    for (const char* e = c.elements; *e != '\0'; ++e) atoms.push_back(&atom(std::string(1, *e).c_str(), atoms.size(), 0, 0));
    molecule(atoms);
    const std::string s = summary();
    const std::string total = "<tr><td>Mass</td><td>";
    const std::size_t at = s.find(total);
    ASSERT_NE(at, std::string::npos) << s;
    // stod reads the leading number of the Mass cell and stops at " Dalton".
    EXPECT_NEAR(std::stod(s.substr(at + total.size())), c.mass, 0.01) << s;
    // The kind row's count cell ends in " molecules"; the cell after it is the kind's mass, which
    // for a single molecule must equal the total.
    const std::string kind = " molecules</td><td>";
    const std::size_t row = s.find(kind);
    ASSERT_NE(row, std::string::npos) << s;
    EXPECT_NEAR(std::stod(s.substr(row + kind.size())), c.mass, 0.01) << s;
  }
}

}  // namespace
