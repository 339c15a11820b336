#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Fixed_joint.h"
#include "Model/Float_joint.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Rigid_body.h"
#include "Storable/Model_file.h"
#include "Storable/Pdb_file.h"
#include "Storable/Storable.h"
#include "support/Flaw_description.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

namespace {

using km_test::flaw_description;

// An 80-column record that is blank except for the texts, each starting at its 1-based column.
std::string record(const std::vector<std::pair<int, std::string>>& fields) {
  std::string line(80, ' ');
  for (const auto& f : fields) line.replace(static_cast<std::size_t>(f.first - 1), f.second.size(), f.second);
  return line;
}

// An atom record: name field (4 columns, blanks kept), residue name, chain, residue number, x,
// y, z as 8-column texts, occupancy and B-factor as 6-column texts, element as 2 columns.
std::string atom_line(const std::string& name, const std::string& x, const std::string& y, const std::string& z,
                      const std::string& occupancy = "", const std::string& b = "", const std::string& element = "") {
  return record({{1, "ATOM"}, {7, "    1"}, {13, name}, {18, "GLY"}, {22, "A"}, {23, "  12"}, {31, x}, {39, y},
                 {47, z}, {55, occupancy}, {61, b}, {77, element}});
}

class Pdb_files : public km_test::Storable_fixture {
 protected:
  // Reads the text as a PDB file into a new model through a standard builder.
  QV::Model& read_text(const std::string& text) {
    const std::string p = write("Work/in.pdb", text);
    QV::Model& m = other_model();
    QV::Pdb_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(p.c_str());
    return m;
  }
  std::vector<std::string> written_lines() {
    EXPECT_TRUE(model->save(path("Work/out.pdb").c_str(), "auto detect"));
    return lines_of(read(path("Work/out.pdb")));
  }
};

TEST_F(Pdb_files, the_writer_fills_exactly_the_columns_of_its_records_and_reads_them_back) {
  QV::Atom& c = atom("C", 1, -2.5, 10);
  c.set_charge(-0.25);
  for (int i = 0; i < 10; ++i) atom("H");
  QV::Atom& ca = atom("C", 12.3456, 0, -1);
  chemistry.add_fine_type("CT");
  chemistry.map_fine_type("CT", "CA", 0, "PDB");
  ca.kit().set_fine_type_id(chemistry.fine_type_id("CT"));
  residue({});
  residue({});
  residue({&ca}).set_alias("Gly");

  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], record({{1, "HETATM"}, {11, "1"}, {14, "C"}, {34, "1.000"}, {41, "-2.500"}, {49, "10.000"},
                              {61, "-0.250"}, {78, "C"}}));
  EXPECT_EQ(lines[11], record({{1, "ATOM"}, {10, "12"}, {14, "CA"}, {18, "GLY"}, {26, "3"}, {33, "12.346"},
                               {42, "0.000"}, {49, "-1.000"}, {78, "C"}}));

  QV::Model& back = other_model();
  back.load(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), 12);
  EXPECT_STREQ(back.atom(0).element().symbol(), "C");
  EXPECT_DOUBLE_EQ(back.atom(0).y(), -2.5);
  EXPECT_DOUBLE_EQ(back.atom(0).charge(), -0.25);
  EXPECT_EQ(back.atom(0).kit().pdb().number(), 1);
  EXPECT_DOUBLE_EQ(back.atom(11).x(), 12.346);
  EXPECT_DOUBLE_EQ(back.atom(11).charge(), 0);
  const QV::Pdb_attributes& read = back.atom(11).kit().pdb();
  EXPECT_STREQ(read.name().c_str(), "CA");
  EXPECT_STREQ(read.residue_name().c_str(), "GLY");
  EXPECT_EQ(read.residue_number(), 3);
  EXPECT_EQ(read.number(), 12);
  EXPECT_STREQ(back.atom(11).element().symbol(), "C");  // from column 78, not calcium from the name
}

TEST_F(Pdb_files, writing_numbers_residues_and_molecules_and_keeps_every_field_in_its_columns) {
  QV::Atom& n = atom("N", -1000.25, 1234.5678, -99.9996);
  QV::Atom& o = atom("O", 0, 0, 0);
  QV::Atom& h = atom("H", 1, 1, 1);
  n.set_charge(-12.5);  // wider than its six columns at three decimals
  auto* attributes = new QV::Pdb_attributes;
  attributes->set_name("HG21");
  attributes->set_residue_name("THR");
  attributes->set_residue_number(12345);
  h.kit().set_pdb_attributes(attributes);
  QV::Residue& first = residue({&n});
  QV::Residue& second = residue({&o});
  second.set_alias("U");
  QV::Molecule& a = molecule({&n});
  QV::Molecule& b = molecule({&o, &h});
  first.set_ID("x");
  second.set_ID("y");
  a.set_ID("m");
  b.set_ID("n");

  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_STREQ(first.ID().c_str(), "1");
  EXPECT_STREQ(second.ID().c_str(), "2");
  EXPECT_STREQ(a.ID().c_str(), "0");
  EXPECT_STREQ(b.ID().c_str(), "1");
  // No name: HETATM; a number too wide for three decimals keeps fewer instead of spilling over.
  EXPECT_EQ(lines[0], record({{1, "HETATM"}, {11, "1"}, {14, "N"}, {26, "1"}, {31, "-1000.25"}, {39, "1234.568"},
                              {47, "-100.000"}, {61, "-12.50"}, {78, "N"}}));
  // A nucleic residue letter is recognised and named; the atom has no name, so it is HETATM.
  EXPECT_EQ(lines[1], record({{1, "HETATM"}, {11, "2"}, {14, "O"}, {18, "U"}, {26, "2"}, {34, "0.000"},
                              {42, "0.000"}, {50, "0.000"}, {78, "O"}}));
  // Its own record: a four-character name from column 13, the residue number wrapped to four
  // digits, not recognised (no residue), so HETATM.
  EXPECT_EQ(lines[2], record({{1, "HETATM"}, {11, "3"}, {13, "HG21"}, {18, "THR"}, {23, "2345"}, {34, "1.000"},
                              {42, "1.000"}, {50, "1.000"}, {78, "H"}}));

  QV::Model& back = other_model();
  back.load(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), 3);
  EXPECT_DOUBLE_EQ(back.atom(0).x(), -1000.25);
  EXPECT_DOUBLE_EQ(back.atom(0).y(), 1234.568);
  EXPECT_DOUBLE_EQ(back.atom(0).z(), -100);
  EXPECT_DOUBLE_EQ(back.atom(0).charge(), -12.5);
  EXPECT_STREQ(back.atom(2).kit().pdb().name().c_str(), "HG21");
  EXPECT_STREQ(back.atom(2).element().symbol(), "H");
}

// Chains and insertion codes a file gave its atoms are written back in their columns, so a
// protein read and written keeps its chains and residues 184 and 184A apart.
TEST_F(Pdb_files, chain_ids_and_insertion_codes_are_written_back_where_they_were_read) {
  struct Case {
    const char* chain;      // column 22
    const char* number;     // columns 23-26
    const char* insertion;  // column 27
  };
  const Case cases[] = {{"A", " 184", " "}, {"A", " 184", "A"}, {"B", " 184", " "}, {" ", "   7", "B"}, {"z", "9999", " "}};
  std::string text;
  for (const Case& c : cases)
    text += record({{1, "ATOM"}, {7, "    1"}, {14, "CA"}, {18, "GLY"}, {22, c.chain}, {23, c.number},
                    {27, c.insertion}, {31, "   1.000"}, {39, "   2.000"}, {47, "   3.000"}, {77, " C"}}) +
            "\n";
  model->load_replacing(write("Work/chains.pdb", text).c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 5);
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(lines[i].substr(21, 6), std::string(c.chain) + c.number + c.insertion) << lines[i];
  }
  QV::Model& back = read_text(read(path("Work/out.pdb")));
  ASSERT_EQ(back.atom_count(), 5);
  EXPECT_EQ(back.atom(1).kit().pdb().insertion_code(), 'A');
  EXPECT_EQ(back.atom(0).kit().pdb().insertion_code(), -1);
  EXPECT_EQ(back.atom(2).kit().pdb().chain_id(), 'B');
  EXPECT_EQ(back.atom(3).kit().pdb().chain_id(), -1);
  EXPECT_EQ(back.atom(3).kit().pdb().insertion_code(), 'B');

  // An atom the program made itself has neither.
  model->clear();
  atom("C", 1, 2, 3);
  EXPECT_EQ(written_lines().at(0).substr(21, 6), "      ");
}

// Residues that are no amino acid or nucleic letter (the chain builder's caps, nucleotides) keep
// their names, so that programs such as pdb2gmx find them; they stay HETATM records. A name that
// would run into the chain column is left out.
TEST_F(Pdb_files, other_named_residues_keep_their_name_in_upper_case_as_hetatm_records) {
  struct Case {
    const char* alias;
    const char* written;  // columns 18-21
    const char* record;
  };
  const Case cases[] = {{"Ace", "ACE ", "HETATM"}, {"Nme", "NME ", "HETATM"}, {"DA5", "DA5 ", "HETATM"},
                        {"Gly", "GLY ", "ATOM  "}, {"-", "    ", "HETATM"}, {"Cap_of_four", "    ", "HETATM"}};
  chemistry.add_fine_type("CT");
  chemistry.map_fine_type("CT", "CA", 0, "PDB");
  for (const Case& c : cases) {
    QV::Atom& a = atom("C", 1, 2, 3);
    a.kit().set_fine_type_id(chemistry.fine_type_id("CT"));
    residue({&a}).set_alias(c.alias);
  }
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(lines[i].substr(0, 6), c.record) << c.alias;
    EXPECT_EQ(lines[i].substr(17, 4), c.written) << lines[i];
  }
  QV::Model& back = read_text(read(path("Work/out.pdb")));
  ASSERT_EQ(back.atom_count(), static_cast<int>(std::size(cases)));
  EXPECT_STREQ(back.atom(0).kit().pdb().residue_name().c_str(), "ACE");
  EXPECT_STREQ(back.atom(2).kit().pdb().residue_name().c_str(), "DA5");
}

TEST_F(Pdb_files, serial_numbers_past_five_digits_wrap_instead_of_running_into_the_record_name) {
  for (int i = 0; i < 100001; ++i) atom("C", i % 7, i % 11, i % 13);
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 100001u);
  EXPECT_EQ(lines[99998].substr(0, 11), "HETATM99999");
  EXPECT_EQ(lines[99999].substr(0, 11), "HETATM    0");
  EXPECT_EQ(lines[100000].substr(0, 11), "HETATM    1");
}

TEST_F(Pdb_files, a_periodic_cell_is_written_as_cryst1_and_read_back_with_its_lengths_and_angles) {
  atom("Na", 1, 2, 3);
  model->kit().box().set_lattice_parameters(16.92, 11.25, 12.125, 100.5, 95.75, 120.25);
  model->kit().boundary_conditions().use_model_box();
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], record({{1, "CRYST1"}, {10, "16.920"}, {19, "11.250"}, {28, "12.125"}, {35, "100.50"},
                              {43, "95.75"}, {49, "120.25"}, {56, "P 1"}, {70, "1"}})
                          .substr(0, 70));
  QV::Model& back = other_model();
  back.load_replacing(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_TRUE(back.kit().boundary_conditions().is_periodic());
  const QV::Box& box = back.kit().box();
  const double got[6] = {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()};
  const double want[6] = {16.92, 11.25, 12.125, 100.5, 95.75, 120.25};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;

  // A model in vacuum writes no cell.
  QV::Model& vacuum = other_model();
  vacuum.load_replacing(path("Work/out.pdb").c_str(), "auto detect");
  vacuum.kit().boundary_conditions().set_type("Vacuum");
  ASSERT_TRUE(vacuum.save(path("Work/vacuum.pdb").c_str(), "auto detect"));
  EXPECT_EQ(read(path("Work/vacuum.pdb")).find("CRYST1"), std::string::npos);
}

TEST_F(Pdb_files, only_a_cell_of_space_group_p1_becomes_the_periodic_box) {
  const std::string atom = atom_line(" CA ", "   1.000", "   2.000", "   3.000") + "\n";
  const struct {
    const char* cryst1;
    bool periodic;
  } cases[] = {
      {"CRYST1   40.960   18.650   22.520  90.00  90.77  90.00 P 1           1", true},
      {"CRYST1   40.960   18.650   22.520  90.00  90.77  90.00 P 1 21 1      2", false},  // 1CRN's group
      {"CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1", false},  // no crystal
      {"CRYST1   40.960   18.650", false},
      {"CRYST1    0.000    0.000    0.000  90.00  90.00  90.00 P 1           1", false},  // no cell, as some write it
  };
  for (const auto& c : cases) {
    QV::Model& m = read_text(std::string(c.cryst1) + "\n" + atom);
    EXPECT_EQ(m.atom_count(), 1) << c.cryst1;
    EXPECT_EQ(m.kit().boundary_conditions().is_periodic(), c.periodic) << c.cryst1;
    if (c.periodic) {
      EXPECT_NEAR(m.kit().box().a_length(), 40.96, 1e-9);
      EXPECT_NEAR(m.kit().box().beta(), 90.77, 1e-9);
    }
  }
}

TEST_F(Pdb_files, each_field_is_read_within_its_own_columns) {
  const std::string text =
      // x, y and z fill their columns and touch each other.
      atom_line(" CA ", "1000.000", "-999.999", "1234.567") + "\n" +
      // Occupancy given: columns 61-66 are a B-factor, not a charge.
      atom_line(" N  ", "   1.000", "   2.000", "   3.000", "  1.00", " 25.00", " N") + "\n" +
      // Occupancy blank: the charge of this program's own writer.
      atom_line(" O  ", "   1.000", "   2.000", "   3.000", "", "-0.500", " O") + "\n" +
      // A line that ends after column 54.
      atom_line(" C  ", "   1.000", "   2.000", "   3.000").substr(0, 54) + "\n" +
      // Blanks around a number are no part of it; blank charge columns leave the charge as it is.
      atom_line(" C  ", "   0.0  ", "  -0    ", "   4.5  ", "", "      ") + "\n";
  QV::Model& m = read_text(text);
  ASSERT_EQ(m.atom_count(), 5);
  EXPECT_DOUBLE_EQ(m.atom(0).x(), 1000);
  EXPECT_DOUBLE_EQ(m.atom(0).y(), -999.999);
  EXPECT_DOUBLE_EQ(m.atom(0).z(), 1234.567);
  EXPECT_DOUBLE_EQ(m.atom(1).charge(), 0);
  EXPECT_DOUBLE_EQ(m.atom(2).charge(), -0.5);
  EXPECT_DOUBLE_EQ(m.atom(3).z(), 3);
  EXPECT_DOUBLE_EQ(m.atom(3).charge(), 0);
  EXPECT_DOUBLE_EQ(m.atom(4).x(), 0);
  EXPECT_DOUBLE_EQ(m.atom(4).y(), 0);
  EXPECT_DOUBLE_EQ(m.atom(4).z(), 4.5);
  EXPECT_DOUBLE_EQ(m.atom(4).charge(), 0);
  const QV::Pdb_attributes& a = m.atom(0).kit().pdb();
  EXPECT_EQ(a.number(), 1);
  EXPECT_STREQ(a.name().c_str(), "CA");
  EXPECT_STREQ(a.residue_name().c_str(), "GLY");
  EXPECT_EQ(a.chain_id(), 'A');
  EXPECT_EQ(a.residue_number(), 12);
}

TEST_F(Pdb_files, the_element_comes_from_columns_77_78_or_else_from_the_atom_name) {
  struct Case {
    const char* name;
    const char* element_columns;
    const char* element;
  };
  const Case cases[] = {
      {"CA  ", "", "Ca"},  {" CA ", "", "C"},   {"1HB ", "", "H"},    {"HG1 ", "", "Hg"},  {"HG21", "", "H"},
      {" HG2", "", "H"},   {"FE  ", "", "Fe"},  {" XX ", "", "Unknown"}, {"*H  ", "", "H"},
      {"CA  ", " C", "C"}, {" CL ", "CL", "Cl"}, {" C  ", "cl", "Cl"}, {"ZN  ", "Zn", "Zn"}, {"HG21", "Hg", "Hg"},
      {" CA ", "Xx", "C"}, {" N  ", " 1", "N"},  {"C   ", "", "C"},
      // Deuterium is hydrogen to the model.
      {" D  ", " D", "H"}, {" D1 ", "", "H"},    {"D   ", "", "H"}, {" CA ", " D", "H"},
  };
  std::string text;
  for (const Case& c : cases)
    text += atom_line(c.name, "   0.000", "   0.000", "   0.000", "  1.00", "  0.00", c.element_columns) + "\n";
  QV::Model& m = read_text(text);
  ASSERT_EQ(m.atom_count(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < m.atom_count(); ++i)
    EXPECT_STREQ(m.atom(i).element().symbol(), cases[i].element) << cases[i].name << "|" << cases[i].element_columns;
  // A symbol the line's end cuts short ("F" of "FE") is not read: the name decides.
  QV::Model& cut = read_text(atom_line("FE  ", "   0.000", "   0.000", "   0.000", "  1.00", "  0.00", "FE").substr(0, 77));
  ASSERT_EQ(cut.atom_count(), 1);
  EXPECT_STREQ(cut.atom(0).element().symbol(), "Fe");
}

// A coordinate that is no finite number, or that the eight columns of the format can not hold,
// breaks the file at its line: the model stays as it was. The largest numbers the columns hold
// still read.
TEST_F(Pdb_files, a_coordinate_that_is_no_number_the_columns_hold_breaks_the_file) {
  build_sample();
  const std::string good = atom_line(" C  ", "   1.000", "   2.000", "   3.000") + "\n";
  // Trailing characters make no number either: the field's start alone would be read.
  const char* const refused[] = {"nan     ", "     NaN", "     inf", "    -inf", " 1.0e+30", "1.000e08",
                                 "        ", "   abc  ", "   -    ", "   1,500", "  12.3x5", " 12-3.45",
                                 "    0x10", "1.5 2.5 "};
  for (const char* y : refused) {
    SCOPED_TRACE(y);
    user->reports.clear();
    const std::string p = write("Work/bad.pdb", good + atom_line(" O  ", "   1.000", y, "   3.000") + "\n" + good);
    model->load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_EQ(user->reports, std::vector<std::string>{"error: File " + p + " is broken at line 2:\nthe y coordinate '" +
                                                      y + "' is not a number that eight columns hold."});
  }
  user->reports.clear();
  const std::string p = write("Work/wide.pdb", atom_line(" C  ", "99999999", "-9999999", " 1.0e+07") + "\n");
  model->load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 1);
  EXPECT_DOUBLE_EQ(model->atom(0).x(), 99999999);
  EXPECT_DOUBLE_EQ(model->atom(0).y(), -9999999);
  EXPECT_DOUBLE_EQ(model->atom(0).z(), 1e7);
}

// A line whose record would be lost or misread breaks the file at that line, as a bad
// coordinate does, and the model stays as it was: a byte-order mark at the start of a line
// (a second one at the start of the file, or one where two files were joined) hides the record,
// and an occupancy or temperature factor that is not one number would be read by its start.
// Blank occupancy and temperature-factor columns are legal.
TEST_F(Pdb_files, a_mark_or_a_field_that_would_lose_or_misread_a_record_breaks_the_file_at_its_line) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string good = atom_line(" C  ", "   1.000", "   2.000", "   3.000", "  1.00", " 10.00") + "\n";
  const auto with = [](const std::string& occupancy, const std::string& factor) {
    return atom_line(" O  ", "   1.000", "   2.000", "   3.000", occupancy, factor) + "\n";
  };
  // The line reader refuses the mark for every reader, naming the line.
  const std::string mark_fault = "starts with a byte-order mark, as where two files were joined: its record would be lost.";
  struct Case {
    std::string text;
    int line;
    std::string fault;
  } cases[] = {
      {mark + mark + good + good, 1, mark_fault},
      {mark + good + mark + good, 2, mark_fault},
      {good + mark + "HEADER    JOINED\n" + good, 2, mark_fault},
      {good + with("  3-4 ", " 10.00"), 2, "the occupancy '  3-4 ' is not one number that six columns hold."},
      {good + with("   nan", " 10.00"), 2, "the occupancy '   nan' is not one number that six columns hold."},
      {good + with("1.0.0 ", ""), 2, "the occupancy '1.0.0 ' is not one number that six columns hold."},
      {good + with("  1.00", "   nan"), 2, "the temperature factor '   nan' is not one number that six columns hold."},
      {good + with("  1.00", " 12-34"), 2, "the temperature factor ' 12-34' is not one number that six columns hold."},
      {good + with("  1.00", "  7.5x"), 2, "the temperature factor '  7.5x' is not one number that six columns hold."},
  };
  build_sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault + " at line " + std::to_string(c.line));
    user->reports.clear();
    const std::string p = write("Work/bad.pdb", c.text);
    model->load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    const std::string report = c.fault == mark_fault
                                   ? "error: Line " + std::to_string(c.line) + " of file " + p + " " + c.fault
                                   : "error: File " + p + " is broken at line " + std::to_string(c.line) + ":\n" + c.fault;
    EXPECT_EQ(user->reports, std::vector<std::string>{report});
  }

  // Blank columns read as before: no occupancy, no temperature factor, no charge.
  user->reports.clear();
  QV::Model& m = read_text(mark + with("", "") + with("  0.25", "") + with("  0.50", " 12.50"));
  EXPECT_TRUE(user->reports.empty());
  ASSERT_EQ(m.atom_count(), 3);
  EXPECT_FALSE(m.atom(0).kit().pdb().has_occupancy());
  EXPECT_FALSE(m.atom(0).kit().pdb().has_temperature_factor());
  EXPECT_EQ(m.atom(0).charge(), 0);
  EXPECT_DOUBLE_EQ(m.atom(1).kit().pdb().occupancy(), 0.25);
  EXPECT_FALSE(m.atom(1).kit().pdb().has_temperature_factor());
  EXPECT_DOUBLE_EQ(m.atom(2).kit().pdb().occupancy(), 0.5);
  EXPECT_DOUBLE_EQ(m.atom(2).kit().pdb().temperature_factor(), 12.5);
}

// Negative residue numbers go back into their columns; a pseudo-element's symbol stays out of
// columns 77-78 and its name within 13-16, so the serial number and the segment id stay whole.
TEST_F(Pdb_files, negative_residue_numbers_and_pseudo_elements_stay_in_their_columns) {
  struct Case {
    const char* element;
    const char* name;
    int residue;
    const char* written_residue;  // columns 23-26
    const char* written_name;     // columns 13-16
    const char* written_element;  // columns 77-78
  };
  const Case cases[] = {
      {"C", "CA", -1, "  -1", " CA ", " C"},      {"C", "CB", -12, " -12", " CB ", " C"},
      {"N", "N", -999, "-999", " N  ", " N"},     {"C", "C", -1234, "-234", " C  ", " C"},
      {"Unknown", "", -3, "  -3", "UNKN", " X"},  {"Dummy", "", 7, "   7", "DUMM", "DU"},
      {"Any", "", 0, "   0", "ANY ", "  "},      {"C", "C10AB", 5, "   5", "C10A", " C"},
  };
  for (const Case& c : cases) {
    QV::Atom& a = atom(c.element, 1, 2, 3);
    a.kit().set_pdb_attributes(new QV::Pdb_attributes(-1, c.name, "LIG", c.residue, 'B', -1));
  }
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  QV::Model& back = other_model();
  back.load(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.element + std::string(" ") + c.name);
    const std::string& line = lines[i];
    EXPECT_EQ(line.substr(6, 5), (std::string(5, ' ') + std::to_string(i + 1)).substr(std::to_string(i + 1).size()));
    EXPECT_EQ(line.substr(12, 4), c.written_name);
    EXPECT_EQ(line.substr(21, 1), "B");
    EXPECT_EQ(line.substr(22, 4), c.written_residue);
    EXPECT_EQ(line.substr(66, 10), std::string(10, ' '));
    EXPECT_EQ(line.substr(76, 2), c.written_element);
    const QV::Pdb_attributes& read = back.atom(static_cast<int>(i)).kit().pdb();
    EXPECT_EQ(read.residue_number(), std::stoi(c.written_residue));
    EXPECT_EQ(read.number(), static_cast<int>(i + 1));
    EXPECT_EQ(read.chain_id(), 'B');
  }
}

// A pseudo-element's atom read back as the element its name suggested (D1 as deuterium, that is
// hydrogen): the element column holds what reads back as it.
TEST_F(Pdb_files, dummy_and_unknown_atoms_read_back_as_what_they_were_whatever_their_names) {
  const std::pair<const char*, const char*> atoms[] = {
      {"Dummy", "D1"}, {"Dummy", "C1"}, {"Unknown", "C2"}, {"Unknown", "H1"}, {"Dummy", ""}, {"Unknown", ""}, {"C", "D2"}};
  for (const auto& a : atoms) atom(a.first, 1, 2, 3).kit().set_pdb_attributes(new QV::Pdb_attributes(-1, a.second, "LIG", 1, -1, -1));
  written_lines();
  QV::Model& back = other_model();
  back.load_replacing(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), static_cast<int>(std::size(atoms)));
  for (int i = 0; i < back.atom_count(); ++i) {
    EXPECT_STREQ(back.atom(i).element().symbol(), atoms[i].first) << i;
    EXPECT_EQ(back.atom(i).kit().pdb().name(), atoms[i].second[0] ? QV::Text(atoms[i].second) : QV::Text(std::string(atoms[i].first).substr(0, 4).c_str()).upper()) << i;
  }
  // As other programs write them.
  QV::Model& read = read_text(atom_line(" D1 ", "   1.000", "   2.000", "   3.000", "", "", "DU") + "\n" +
                              atom_line(" C1 ", "   1.000", "   2.000", "   3.000", "", "", " X") + "\n");
  EXPECT_EQ(elements(read), std::string("DummyUnknown"));
}

// Names another format read are the atoms' names in PDB too: HyperChem's lost to the element
// symbol left ATOM records nameless.
TEST_F(Pdb_files, names_read_from_a_hyperchem_file_are_written_in_the_name_columns) {
  const std::string hin =
      "forcefield amber94\nsys 0\nmol 1\nres 1 GLY 1 - -\n"
      "atom 1 N N N - -0.4 0 0 0 1 2 s\natom 2 CA C CT - 0 1.45 0 0 2 1 s 3 s\n"
      "atom 3 HA2 H HP - 0.1 1.8 1.0 0 1 2 s\nendres 1\nendmol 1\n";
  model->load_replacing(write("Work/gly.hin", hin).c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(12, 4), " N  ");
  EXPECT_EQ(lines[1].substr(12, 4), " CA ");
  EXPECT_EQ(lines[2].substr(12, 4), " HA2");
  QV::Model& back = other_model();
  back.load_replacing(path("Work/out.pdb").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), 3);
  EXPECT_EQ(elements(back), "NCH");
  EXPECT_EQ(back.atom(0).kit().pdb().name(), "N");
  EXPECT_EQ(back.atom(1).kit().pdb().name(), "CA");
  EXPECT_EQ(back.atom(2).kit().pdb().name(), "HA2");
}

TEST_F(Pdb_files, only_one_location_of_an_atom_with_alternates_is_read) {
  const auto located = [](const char* name, char where, const char* x) {
    std::string line = atom_line(name, x, "   0.000", "   0.000", "  0.50", " 10.00");
    line[16] = where;
    return line + "\n";
  };
  QV::Model& m = read_text(located(" N  ", ' ', "   1.000") + located(" CA ", 'A', "   2.000") +
                           located(" CA ", 'B', "   3.000") + located(" CB ", 'B', "   4.000") +
                           located(" CB ", 'C', "   5.000") + located(" C  ", ' ', "   6.000") +
                           located(" C  ", ' ', "   7.000"));
  ASSERT_EQ(m.atom_count(), 5);
  std::vector<double> xs;
  for (int i = 0; i < m.atom_count(); ++i) xs.push_back(m.atom(i).x());
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 4, 6, 7}));
}

TEST_F(Pdb_files, reading_goes_past_ter_and_stops_at_the_end_of_the_first_model) {
  const std::string a = atom_line(" C  ", "   1.000", "   0.000", "   0.000");
  QV::Model& m = read_text("HEADER    TEST\r\nMODEL        1\r\n" + a + "\r\nTER\r\n" + a + "\r\nTER\r\nENDMDL\r\nMODEL 2\r\n" +
                           a + "\r\nENDMDL\r\nEND\r\n");
  EXPECT_EQ(m.atom_count(), 2);
  EXPECT_EQ(user->reports, (std::vector<std::string>{"warning: Only first model was read; 1 more model was left."}));
  EXPECT_DOUBLE_EQ(m.atom(1).x(), 1);  // the carriage return is not part of any field
}

// The end of the first model is said to leave models unread only when another one follows, and
// the warning counts them: a MODEL record starts one, and so do atom records after an ENDMDL
// without one (as some programs write their models). END after atoms ends a model as ENDMDL does,
// and a MODEL record after atoms begins the next one, whose atoms are not counted again.
TEST_F(Pdb_files, the_end_of_the_first_model_is_warned_of_only_when_models_follow_and_counts_them) {
  const std::string a = atom_line(" C  ", "   1.000", "   0.000", "   0.000") + "\n";
  const auto model = [&a](int n) { return "MODEL     " + std::to_string(n) + "\n" + a + "TER\nENDMDL\n"; };
  std::string ten;
  for (int n = 1; n <= 10; ++n) ten += model(n);
  const struct {
    std::string text;
    const char* said;  // "": nothing
  } cases[] = {
      {model(1) + "CONECT    1\nMASTER        0    0    0    0    0    0    0    0    1    1    0    0\nEND\n", ""},
      {a + "ENDMDL\n", ""},
      {ten + "END\n", "warning: Only first model was read; 9 more models were left."},
      {model(1) + a + "ENDMDL\n" + a + "ENDMDL\n", "warning: Only first model was read; 2 more models were left."},
      {model(1) + "MODEL 2\nENDMDL\n", "warning: Only first model was read; 1 more model was left."},
      {a + "END\n", ""},
      {model(1) + "END\n", ""},
      {a + "END\n" + a + "END\n" + a + "END\n", "warning: Only first model was read; 2 more models were left."},
      {a + "END\n" + a, "warning: Only first model was read; 1 more model was left."},
      {"MODEL 1\n" + a + "MODEL 2\n" + a + "MODEL 3\n" + a + "END\n",
       "warning: Only first model was read; 2 more models were left."},
      {"MODEL 1\n" + a + "TER\nMODEL 2\n" + a + "ENDMDL\n" + a + "END\nMODEL 4\n" + a,
       "warning: Only first model was read; 3 more models were left."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(m.atom_count(), 1);
    EXPECT_EQ(user->reports, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
  }
}

// Biopython's 1LCD.pdb (three models of about 1130 atoms) rewritten as trajectory tools write frames,
// with END after each model in place of MODEL and ENDMDL, or with MODEL records and no ENDMDL:
// the first model opens alone, the warning counts the two left, and a save over the file names
// their atoms among what it drops.
TEST_F(Pdb_files, a_real_file_of_models_ended_by_end_or_begun_by_model_alone_opens_its_first_model) {
  const std::string gz = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";
  if (!std::filesystem::exists(gz)) KM_SKIP_MISSING("python-biopython-doc is not installed");
  const std::string original = path("Work/1LCD.pdb");
  ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + original + "'").c_str()), 0);
  const std::vector<std::string> lines = lines_of(read(original));
  // The atom records of each model, counted apart from the reader.
  std::vector<int> atoms;
  for (const std::string& line : lines) {
    if (line.rfind("MODEL", 0) == 0) atoms.push_back(0);
    if (!atoms.empty() && (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0)) ++atoms.back();
  }
  ASSERT_EQ(atoms.size(), 3u);
  // The file with each MODEL or ENDMDL record dropped or replaced.
  const auto rewritten = [&lines](const char* model, const char* end_of_model) {
    std::string text;
    int models = 0;
    for (const std::string& line : lines) {
      const bool begins = line.rfind("MODEL", 0) == 0, ends = line.rfind("ENDMDL", 0) == 0;
      models += begins;
      if (begins && *model) text += model + std::to_string(models) + "\n";
      else if (ends && *end_of_model) text += std::string(end_of_model) + "\n";
      else if (!begins && !ends) text += line + "\n";
    }
    EXPECT_EQ(models, 3);
    return text;
  };
  const QV::Model_file& pdb = QV::Model_file::by_title("Protein Data Bank");
  const struct {
    const char* layout;
    std::string text;
  } cases[] = {{"END after each model", rewritten("", "END")}, {"MODEL without ENDMDL", rewritten("MODEL     ", "")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const std::string p = write("Work/frames.pdb", c.text);
    user->reports.clear();
    QV::Model& m = other_model();
    m.load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(m.atom_count(), atoms[0]);
    std::vector<std::string> warnings;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) warnings.push_back(r);
    EXPECT_EQ(warnings, (std::vector<std::string>{"warning: Only first model was read; 2 more models were left."}));
    const std::string lost = pdb.lost_by_rewriting(p.c_str()).c_str();
    const std::string later = "atoms of the models after the first (" + std::to_string(atoms[1] + atoms[2]) + ")";
    EXPECT_NE(lost.find(later), std::string::npos) << lost;
  }
}

// OpenMM's test.pdb holds its one model between MODEL and ENDMDL: every atom is read and
// nothing is said of other models.
TEST_F(Pdb_files, a_real_file_of_one_model_opens_whole_without_a_word_of_other_models) {
  const std::string file = "/usr/lib/python3/dist-packages/openmm/app/data/test.pdb";
  if (!std::filesystem::exists(file)) KM_SKIP_MISSING("python3-simtk (OpenMM) is not installed");
  const std::string text = read(file);
  int atoms = 0;
  for (const std::string& line : lines_of(text)) atoms += line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0;
  ASSERT_NE(text.find("\nENDMDL"), std::string::npos);
  QV::Model& m = other_model();
  m.load_replacing(write("Work/test.pdb", text).c_str(), "auto detect");
  EXPECT_EQ(m.atom_count(), atoms);
  for (const std::string& r : user->reports) EXPECT_EQ(r.find("model"), std::string::npos) << r;
}

// Biopython's 1A8O.pdb cut inside a field of line 655 (ATOM 316, CB of GLU 187 at z 15.408), as
// an interrupted download leaves it: a coordinate or a cell length cut short refuses the file
// with the line and the columns; an occupancy or a temperature factor cut short is named with
// them and left unread, and the atoms open. So are the fields after it that the file's other atom
// lines fill (occupancy, temperature factor, element): the line ends with no line end. A line
// that ends after a whole field with a line end is whole.
TEST_F(Pdb_files, a_real_file_cut_inside_a_field_is_refused_or_names_the_line_and_columns) {
  const std::string gz = "/usr/share/doc/python-biopython-doc/Tests/PDB/1A8O.pdb.gz";
  if (!std::filesystem::exists(gz)) KM_SKIP_MISSING("python-biopython-doc is not installed");
  const std::string whole_file = path("Work/1A8O.pdb");
  ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + whole_file + "'").c_str()), 0);
  const std::string whole = read(whole_file);
  const std::string record = "ATOM    316  CB  GLU A 187      11.625  29.849  15.408  1.00 22.78";
  const std::size_t at = whole.find(record);
  ASSERT_NE(at, std::string::npos);
  // The file up to the end of the text in line 655, or in the CRYST1 record.
  const auto cut_after = [&](const std::string& text) { return whole.substr(0, whole.find(text, at) + text.size()); };
  const std::string cell = "CRYST1   41.980   41.980   88";
  ASSERT_NE(whole.find(cell), std::string::npos);
  const struct {
    std::string text;
    const char* error;    // the fault after "is broken at line N:\n"; nullptr: opens
    const char* warning;  // the line of the warning; nullptr: none
    double z;             // of the last atom, when it opens
  } cases[] = {
      {cut_after("29.849  1"), "the z coordinate '  1' at columns 47-54 is cut short: the line ends at column 49.",
       nullptr, 0},
      {cut_after("29.8"), "the y coordinate '  29.8' at columns 39-46 is cut short: the line ends at column 44.",
       nullptr, 0},
      {cut_after("11.62"), "the x coordinate '  11.62' at columns 31-38 is cut short: the line ends at column 37.",
       nullptr, 0},
      {whole.substr(0, whole.find(cell) + cell.size()),
       "the cell's c '   88' at columns 25-33 is cut short: the line ends at column 29.", nullptr, 0},
      {cut_after("15.408  1.0"), nullptr,
       "the occupancy '  1.0' at columns 55-60 is cut short: the line ends at column 59; it is not read. The "
       "temperature factor at columns 61-66 and the element at columns 77-78 are cut off: the line ends at column 59 "
       "with no line end, where the file's other atom lines fill these columns; they are not read, and the element is "
       "taken from the atom name.",
       15.408},
      {cut_after("1.00 22.7"), nullptr,
       "the temperature factor ' 22.7' at columns 61-66 is cut short: the line ends at column 65; it is not read. The "
       "element at columns 77-78 is cut off: the line ends at column 65 with no line end, where the file's other atom "
       "lines fill these columns; it is not read, and the element is taken from the atom name.",
       15.408},
      {cut_after("29.849  15.408"), nullptr,
       "the occupancy at columns 55-60, the temperature factor at columns 61-66 and the element at columns 77-78 are "
       "cut off: the line ends at column 54 with no line end, where the file's other atom lines fill these columns; "
       "they are not read, and the element is taken from the atom name.",
       15.408},
      {cut_after("1.00 22.78"), nullptr,
       "the element at columns 77-78 is cut off: the line ends at column 66 with no line end, where the file's other "
       "atom lines fill these columns; it is not read, and the element is taken from the atom name.",
       15.408},
      {cut_after("29.849  15.408") + "\n", nullptr, nullptr, 15.408},
      {cut_after("1.00 22.78") + "\n", nullptr, nullptr, 15.408},
  };
  for (const auto& c : cases) {
    const std::string last_line = c.text.substr(c.text.rfind('\n') + 1);
    SCOPED_TRACE(last_line);
    const int line = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) + 1;
    int atoms = 0;
    for (const std::string& l : lines_of(c.text)) atoms += l.rfind("ATOM", 0) == 0 || l.rfind("HETATM", 0) == 0;
    user->reports.clear();
    const std::string p = write("Work/cut.pdb", c.text);
    QV::Model& m = other_model();
    m.load_replacing(p.c_str(), "auto detect");
    if (c.error != nullptr) {
      EXPECT_EQ(m.atom_count(), 0);
      EXPECT_EQ(user->reports, (std::vector<std::string>{"error: File " + p + " is broken at line " +
                                                         std::to_string(line) + ":\n" + c.error}));
      continue;
    }
    ASSERT_EQ(m.atom_count(), atoms);
    EXPECT_DOUBLE_EQ(m.atom(atoms - 1).z(), c.z);
    std::vector<std::string> warnings;
    for (const std::string& r : user->reports)
      if (r.rfind("warning: ", 0) == 0 && r.find("too close") == std::string::npos) warnings.push_back(r);
    if (c.warning == nullptr) {
      EXPECT_EQ(warnings, std::vector<std::string>{});
    } else {
      EXPECT_EQ(warnings, (std::vector<std::string>{"warning: File " + p + ": a line was not read whole:\nline " +
                                                     std::to_string(line) + ", '" + last_line + "': " + c.warning}));
      // Nothing of a field named is taken: no occupancy, or one without a temperature factor.
      const QV::Pdb_attributes& cut = m.atom(atoms - 1).kit().pdb();
      EXPECT_EQ(cut.has_temperature_factor(), std::string(c.warning).find("temperature factor") == std::string::npos);
      EXPECT_EQ(cut.has_occupancy(), std::string(c.warning).find("occupancy") == std::string::npos);
    }
  }
}

// The shipped Tryptophan.qvl saved as PDB (this program's writer puts each atom's charge in
// columns 61-66 and its element in 77-78) with its last atom line cut short and no line end, as an
// interrupted copy leaves it: a line that stops before the charge names the columns it leaves out,
// and its atom opens without a charge; one cut inside the charge names that too. The same short
// line with a line end, and the whole file without its last line end, open without a word.
TEST_F(Pdb_files, this_programs_file_cut_before_the_last_charge_names_the_columns_it_leaves_out) {
  QV::Model& residue = other_model();
  residue.load_replacing((std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/Tryptophan.qvl").c_str(),
                         "auto detect");
  ASSERT_EQ(residue.atom_count(), 36);
  ASSERT_TRUE(residue.save(path("Work/trp.pdb").c_str(), "auto detect"));
  const std::string whole = read(path("Work/trp.pdb"));
  ASSERT_EQ(whole.back(), '\n');
  const std::size_t last = whole.rfind('\n', whole.size() - 2) + 1;
  ASSERT_EQ(whole.substr(last + 60, 6), " 0.098");
  const std::string line = std::to_string(std::count(whole.begin(), whole.end(), '\n'));
  const auto cut_at = [&](std::size_t column) { return whole.substr(0, last + column); };
  const struct {
    std::string text;
    const char* said;  // after "line N, '...': "; nullptr: nothing
    double charge;     // of the last atom
  } cases[] = {
      {cut_at(57), "the charge at columns 61-66 and the element at columns 77-78 are cut off: the line ends at column 57 "
                   "with no line end, where the file's other atom lines fill these columns; they are not read, and the "
                   "element is taken from the atom name.",
       0},
      {cut_at(64), "the charge ' 0.0' at columns 61-66 is cut short: the line ends at column 64; it is not read. The "
                   "element at columns 77-78 is cut off: the line ends at column 64 with no line end, where the file's "
                   "other atom lines fill these columns; it is not read, and the element is taken from the atom name.",
       0},
      {cut_at(57) + "\n", nullptr, 0},
      {whole.substr(0, whole.size() - 1), nullptr, 0.098},
  };
  for (const auto& c : cases) {
    const std::string last_line = whole.substr(last, c.text.size() - last - (c.text.back() == '\n'));
    SCOPED_TRACE(last_line);
    user->reports.clear();
    const std::string p = write("Work/cut.pdb", c.text);
    QV::Model& m = other_model();
    m.load_replacing(p.c_str(), "auto detect");
    ASSERT_EQ(m.atom_count(), 36);
    EXPECT_EQ(m.atom(35).element(), QV::Element("H"));
    EXPECT_DOUBLE_EQ(m.atom(35).charge(), c.charge);
    EXPECT_DOUBLE_EQ(m.atom(34).charge(), 0.098);
    std::vector<std::string> warnings;
    for (const std::string& r : user->reports)
      if (r.rfind("warning: ", 0) == 0) warnings.push_back(r);
    if (c.said == nullptr)
      EXPECT_EQ(warnings, std::vector<std::string>{});
    else
      EXPECT_EQ(warnings, (std::vector<std::string>{"warning: File " + p + ": a line was not read whole:\nline " + line +
                                                     ", '" + last_line + "': " + c.said}));
  }
}

// The project's 1crn.pdb with a segment id on every atom line, as X-PLOR and CHARMM write them,
// and PyMOL's pept.pdb (segment "E"), their last atom line cut inside the segment with no line
// end: the segment may be cut short ("CR" of "CRN "), so it is named and not read, with the
// element after it. The same short line with its line end is whole: writers leave off the blanks
// after a short segment.
TEST_F(Pdb_files, a_last_line_cut_inside_the_segment_names_it_and_leaves_it_unread) {
  const std::string crambin = read(std::string(KM_SOURCE_DIR) + "/data/Tests/1crn.pdb");
  std::string with_segment;
  for (std::string line : lines_of(crambin)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) {
      line.resize(80, ' ');
      line.replace(72, 4, "CRN ");
    }
    with_segment += line + "\n";
  }
  std::string pept;
  if (std::filesystem::exists("/usr/share/pymol/test/dat/pept.pdb")) pept = read("/usr/share/pymol/test/dat/pept.pdb");
  // The text up to the last atom line, and that line.
  const auto last_atom_line = [](const std::string& text, std::string& before) {
    const std::size_t end = text.rfind("\nATOM") + 1;
    before = text.substr(0, end);
    return text.substr(end, text.find('\n', end) - end);
  };
  struct Case {
    const char* what;
    const std::string* text;
    std::size_t cut;   // the columns the last line keeps
    bool line_end;     // after them
    const char* said;  // nullptr: nothing
  };
  const Case cases[] = {
      {"1crn, 'CR' of 'CRN '", &with_segment, 74, false,
       "the segment 'CR' at columns 73-76 is cut short: the line ends at column 74; it is not read. The element at "
       "columns 77-78 is cut off: the line ends at column 74 with no line end, where the file's other atom lines fill "
       "these columns; it is not read, and the element is taken from the atom name."},
      {"1crn, 'CRN'", &with_segment, 75, false,
       "the segment 'CRN' at columns 73-76 is cut short: the line ends at column 75; it is not read. The element at "
       "columns 77-78 is cut off: the line ends at column 75 with no line end, where the file's other atom lines fill "
       "these columns; it is not read, and the element is taken from the atom name."},
      {"1crn, 'CRN' and a line end", &with_segment, 75, true, nullptr},
      {"1crn, 'CRN ' whole", &with_segment, 76, false,
       "the element at columns 77-78 is cut off: the line ends at column 76 with no line end, where the file's other "
       "atom lines fill these columns; it is not read, and the element is taken from the atom name."},
      {"pept, 'E'", &pept, 73, false,
       "the segment 'E' at columns 73-76 is cut short: the line ends at column 73; it is not read. The element at "
       "columns 77-78 is cut off: the line ends at column 73 with no line end, where the file's other atom lines fill "
       "these columns; it is not read, and the element is taken from the atom name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text->empty()) continue;
    std::string before;
    const std::string last = last_atom_line(*c.text, before).substr(0, c.cut);
    user->reports.clear();
    const std::string p = write("Work/cut.pdb", before + last + (c.line_end ? "\n" : ""));
    QV::Model& m = other_model();
    m.load_replacing(p.c_str(), "auto detect");
    ASSERT_GT(m.atom_count(), 1);
    const QV::Pdb_attributes& read_last = m.atom(m.atom_count() - 1).kit().pdb();
    const std::string whole_segment(last.substr(72, 4) + std::string(4 - last.substr(72, 4).size(), ' '));
    EXPECT_EQ(std::string(read_last.segment()), c.said != nullptr && std::string(c.said).find("segment") != std::string::npos
                                                     ? std::string(4, ' ')
                                                     : whole_segment);
    EXPECT_EQ(std::string(m.atom(m.atom_count() - 2).kit().pdb().segment()),
              c.text == &pept ? std::string("E   ") : std::string("CRN "));
    std::vector<std::string> warnings;
    for (const std::string& r : user->reports)
      if (r.rfind("warning: ", 0) == 0) warnings.push_back(r);
    const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
    if (c.said == nullptr)
      EXPECT_EQ(warnings, std::vector<std::string>{});
    else
      EXPECT_EQ(warnings, (std::vector<std::string>{"warning: File " + p + ": a line was not read whole:\nline " + line +
                                                     ", '" + last + "': " + c.said}));
  }
  if (pept.empty()) KM_SKIP_MISSING("pymol-data is not installed: the pept.pdb case did not run");
}

TEST_F(Pdb_files, joint_records_before_the_atoms_make_joints_and_bad_ones_are_skipped) {
  std::string atoms;
  for (int i = 0; i < 4; ++i)
    atoms += atom_line(" C  ", "   " + std::to_string(i) + ".000", "   0.000", "   0.000") + "\n";
  QV::Model& m = read_text(
      "REMARK @qv joint fixed 1 2 3 of 2 3 4\n"
      "REMARK @qv joint fixed 1 2 3 of 2 3 4 x 1\n"
      "REMARK @qv joint float 4 3 2\n"
      "REMARK @qv joint fixed 1 2 9\n"
      "REMARK @qv joint float 1 2 3 of 5\n"
      "REMARK @qv joint fixed 1 2\n"
      "REMARK @qv joint loose 1 2 3\n"
      "REMARK    some other remark\n" +
      atoms + "REMARK @qv joint fixed 1 2 3\n");
  QV::Rigid_body& body = m.kit().rigid_body();
  ASSERT_EQ(body.fixed_count(), 1);
  ASSERT_EQ(body.float_count(), 1);
  QV::Fixed_joint& fixed = body.fixed_joint(0);
  EXPECT_EQ(&fixed.stub(), &m.atom(0));
  EXPECT_EQ(&fixed.terminal(), &m.atom(1));
  EXPECT_EQ(&fixed.directional(), &m.atom(2));
  QV::Float_joint& floating = body.float_joint(0);
  EXPECT_EQ(&floating.stub(), &m.atom(3));
  EXPECT_EQ(&floating.directional(), &m.atom(1));
  // Four requests were skipped, each with a warning: two name atoms the file lacks, one names
  // only two atoms, and one lists a moved atom that is no number (not the atoms before it).
  EXPECT_EQ(user->reports.size(), 4u);
  for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("warning: ", 0), 0u) << r;
}

TEST_F(Pdb_files, joint_numbers_count_the_atoms_of_the_file_not_those_already_in_the_model) {
  QV::Model& m = other_model();
  QV::Default_builder builder;
  builder.add_atom(m, QV::Element("O"));
  std::string text = "REMARK @qv joint float 1 2 3\n";
  for (int i = 0; i < 3; ++i) text += atom_line(" C  ", "   0.000", "   0.000", "   0.000") + "\n";
  QV::Pdb_file file(m);
  file.set_builder(new QV::Default_builder);
  file.read(write("Work/in.pdb", text).c_str());
  ASSERT_EQ(m.kit().rigid_body().float_count(), 1);
  EXPECT_EQ(&m.kit().rigid_body().float_joint(0).stub(), &m.atom(1));
}

TEST_F(Pdb_files, an_unopenable_file_fails_and_a_wrong_or_unopenable_output_fails_the_save) {
  QV::Model& m = other_model();
  QV::Pdb_file file(m);
  file.set_builder(new QV::Default_builder);
  EXPECT_EQ(flaw_description([&] { file.read(path("Work/absent.pdb").c_str()); }),
            "Can not open file " + path("Work/absent.pdb") + ".");

  atom("C");
  model->kit().file_name = "model.txt";
  std::unique_ptr<QV::Model_file> writer(QV::Model_file::by_title("Protein Data Bank").create(*model));
  EXPECT_EQ(flaw_description([&] { writer->write(false); }), "model.txt is a wrong file name.\nCheck file name extension.");
  const std::string missing = path("No/such/folder/model.pdb");
  EXPECT_FALSE(model->save(missing.c_str(), "auto detect"));
  EXPECT_EQ(user->reports.back(), "error: Can not save file " + missing + ": No such file or directory.");
}

TEST_F(Pdb_files, a_loaded_file_gets_bonds_and_molecules_detected) {
  const std::string water = record({{1, "HETATM"}, {11, "1"}, {13, " O  "}, {18, "HOH"}, {31, "   0.000"},
                                    {39, "   0.000"}, {47, "   0.000"}, {77, " O"}}) +
                            "\n" +
                            record({{1, "HETATM"}, {11, "2"}, {13, " H1 "}, {18, "HOH"}, {31, "   0.957"},
                                    {39, "   0.000"}, {47, "   0.000"}, {77, " H"}}) +
                            "\n" +
                            record({{1, "HETATM"}, {11, "3"}, {13, " H2 "}, {18, "HOH"}, {31, "  -0.240"},
                                    {39, "   0.927"}, {47, "   0.000"}, {77, " H"}}) +
                            "\n" +
                            record({{1, "HETATM"}, {11, "4"}, {13, "NA  "}, {18, " NA"}, {31, "  10.000"},
                                    {39, "   0.000"}, {47, "   0.000"}, {77, "NA"}}) +
                            "\n";
  model->load_replacing(write("Work/water.ent", water).c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 4);
  EXPECT_EQ(elements(), "OHHNa");
  EXPECT_EQ(model->bond_count(), 2);
  EXPECT_EQ(model->molecule_count(), 2);
  EXPECT_STREQ(model->kit().storable().file_type().title().c_str(), "Protein Data Bank");
}

TEST_F(Pdb_files, a_written_file_pulled_on_moves_the_models_own_atoms_back) {
  QV::Atom& o = atom("O", 0, 0, 0);
  QV::Atom& h = atom("H", 0.96, 0, 0);
  ASSERT_TRUE(model->save(path("Work/pose.pdb").c_str(), "auto detect"));
  o.set_position(5, 5, 5);
  h.set_position(6, 5, 5);
  model->pull_on(path("Work/pose.pdb").c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 2);
  EXPECT_DOUBLE_EQ(o.x(), 0);
  EXPECT_DOUBLE_EQ(h.x(), 0.96);
  EXPECT_DOUBLE_EQ(h.y(), 0);
  EXPECT_EQ(o.kit().pdb().number(), 1);
}

}  // namespace
