#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Hyperchem_file.h"
#include "Storable/Model_file.h"
#include "Storable/Storable.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

class Hyperchem_files : public km_test::Storable_fixture {
 protected:
  QV::Model& read_text(const std::string& text, QV::Model* into = nullptr) {
    const std::string p = write("Work/in.hin", text);
    QV::Model& m = into != nullptr ? *into : other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(p.c_str());
    return m;
  }
  std::vector<std::string> written_lines(bool comments = false) {
    EXPECT_TRUE(model->save(path("Work/out.hin").c_str(), "auto detect", nullptr, comments ? 1 : 0))
        << (user->reports.empty() ? "" : user->reports.back());
    return lines_of(read(path("Work/out.hin")));
  }
  QV::Model& read_back() {
    QV::Model& back = other_model();
    back.load_replacing(path("Work/out.hin").c_str(), "auto detect");
    return back;
  }
  // "a-b order" for each bond, a and b the indices of its atoms.
  static std::vector<std::string> bonds_with_orders(const QV::Model& m) {
    std::vector<std::string> out;
    const std::vector<std::string> pairs = bonds_of(m);
    QV::Order order;
    for (int i = 0; i < m.bond_count(); ++i)
      out.push_back(pairs[static_cast<std::size_t>(i)] + " " + m.bond(i).order(order).letter());
    return out;
  }
  void water() {
    QV::Atom& o = atom("O", 0, 0, 0);
    QV::Atom& h1 = atom("H", 0.96, 0, 0);
    QV::Atom& h2 = atom("H", -0.24, 0.93, 0);
    o.set_charge(-0.8);
    h1.set_charge(0.4);
    h2.set_charge(0.4);
    bond(o, h1);
    bond(o, h2);
  }
};

TEST_F(Hyperchem_files, the_water_example_is_written_word_for_word_and_read_back) {
  water();
  // A model without a force field is given none.
  const std::vector<std::string> expected{"sys 0",
                                          "mol 1",
                                          "atom 1 - O ** - -0.8 0 0 0 2 2 s 3 s",
                                          "atom 2 - H ** - 0.4 0.96 0 0 1 1 s",
                                          "atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s",
                                          "endmol 1"};
  EXPECT_EQ(written_lines(), expected);
  EXPECT_EQ(model->atom(2).kit().hyperchem().number(), 3);  // the model keeps the numbers

  QV::Model& back = read_back();
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  EXPECT_EQ(elements(back), "OHH");
  EXPECT_EQ(bonds_with_orders(back), (std::vector<std::string>{"0-1 s", "0-2 s"}));
  ASSERT_EQ(back.molecule_count(), 1);
  EXPECT_EQ(back.molecule(0).atom_count(), 3);
  EXPECT_DOUBLE_EQ(back.atom(0).charge(), -0.8);
  EXPECT_DOUBLE_EQ(back.atom(2).x(), -0.24);
  EXPECT_DOUBLE_EQ(back.atom(2).y(), 0.93);
  EXPECT_STREQ(back.atom(1).kit().hyperchem().type().c_str(), "**");
  EXPECT_STREQ(back.atom(1).kit().mot_type_name().c_str(), "**");
  EXPECT_STREQ(back.kit().storable().file_type().title().c_str(), "HyperChem");
}

TEST_F(Hyperchem_files, every_field_and_far_coordinates_read_back_exactly) {
  QV::Atom& c1 = atom("C", 123.456789012345, -1000.000001, 0.1);
  QV::Atom& c2 = atom("C", 124.9, -999.25, 1e-7);
  QV::Atom& o = atom("O", 99999.125, 0, -0.000123456);
  QV::Atom& n = atom("N", 1, 2, 3);
  QV::Atom& na = atom("Na", 50, 50, 50);  // alone: a second molecule
  c1.set_charge(-0.123456789);
  c1.kit().hyperchem().set_name("CA");
  c1.kit().hyperchem().set_flags("hi");
  c2.kit().set_mot_type("CT");
  o.kit().hyperchem().set_type("O2");
  o.kit().hyperchem().set_flags("x-s");
  na.kit().hyperchem().set_name("NA");
  bond(c1, c2, 'a');
  bond(c2, o, 'd');
  bond(c1, n, 't');
  bond(n, o, 'm');   // amide: written single
  bond(n, c2, 'y');  // dummy: not written
  residue({&c1, &c2, &o, &n}, "GLY");

  written_lines(true);
  QV::Model& back = read_back();
  // The column header comes back as a status message, nothing else is said.
  for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << r;
  EXPECT_EQ(elements(back), "CCONNa");
  ASSERT_EQ(back.atom_count(), 5);
  for (int i = 0; i < 5; ++i) {
    const QV::Atom& a = model->atom(i);
    const QV::Atom& b = back.atom(i);
    EXPECT_EQ(a.x(), b.x()) << i;
    EXPECT_EQ(a.y(), b.y()) << i;
    EXPECT_EQ(a.z(), b.z()) << i;
    EXPECT_EQ(a.charge(), b.charge()) << i;
  }
  EXPECT_STREQ(back.atom(0).kit().hyperchem().name().c_str(), "CA");
  EXPECT_STREQ(back.atom(0).kit().hyperchem().flags().c_str(), "hi");
  EXPECT_STREQ(back.atom(1).kit().hyperchem().type().c_str(), "CT");
  EXPECT_STREQ(back.atom(2).kit().hyperchem().type().c_str(), "O2");
  EXPECT_STREQ(back.atom(2).kit().hyperchem().flags().c_str(), "x-s");
  EXPECT_STREQ(back.atom(4).kit().hyperchem().name().c_str(), "NA");
  EXPECT_EQ(bonds_with_orders(back), (std::vector<std::string>{"0-1 a", "0-3 t", "1-2 d", "2-3 s"}));
  EXPECT_EQ(back.molecule_count(), 2);
}

TEST_F(Hyperchem_files, residues_comments_and_force_fields_are_written_as_records) {
  QV::Atom& c = atom("C");
  QV::Atom& o = atom("O", 1.2);
  QV::Atom& ar = atom("Ar", 9);
  bond(c, o, 'd');
  residue({&o, &c}).set_alias("ALA");
  residue({&ar}).set_alias("ARGON");
  model->kit().comment_line = "first\nsecond";
  chemistry.force_fields[model.get()] = "CHARMM27";
  const std::vector<std::string> lines = written_lines(true);
  const std::vector<std::string> expected{
      "; first", "; second", ";", "forcefield charmm22", "sys 0",
      "; atom <at#> <name> <element> <type> <flags> <charge> <x> <y> <z> <bonds> <nbor# nbor-bond>", "mol 1",
      "res 1 ALA 0 - -", "atom 1 - O ** - 0 1.2 0 0 1 2 d", "atom 2 - C ** - 0 0 0 0 1 1 d", "endres 1", "endmol 1",
      "mol 2", "res 1 - 0 - -", "atom 1 - Ar ** - 0 9 0 0 0", "endres 1", "endmol 2"};
  EXPECT_EQ(lines, expected);

  struct Case {
    const char* model_field;  // empty: none
    const char* written;      // empty: no record
  };
  const Case cases[] = {{"", ""},                          {"AMBER94", "forcefield amber94"},
                        {"AMBER96", "forcefield amber94"}, {"AMBER99", "forcefield amber94"},
                        {"CHARMM19", "forcefield bio+"},   {"CHARMM22", "forcefield charmm22"},
                        {"OPLS", "forcefield opls"},       {"MMFF", ""}};
  model->kit().comment_line = "";
  for (const Case& k : cases) {
    chemistry.force_fields[model.get()] = k.model_field;
    EXPECT_EQ(written_lines()[0], *k.written != 0 ? k.written : "sys 0") << k.model_field;
  }

  struct Read_case {
    const char* in_file;
    const char* model_field;  // empty: not set
  };
  const Read_case read_cases[] = {{"amber94", "AMBER94"},  {"amber96", "AMBER94"},   {"amber99", "AMBER99"},
                                  {"bio+", "CHARMM19"},    {"charmm22", "CHARMM22"}, {"charmm27", "CHARMM27"},
                                  {"opls", "OPLS"},        {"mm+", ""},              {"AMBER94", ""}};
  for (const Read_case& k : read_cases) {
    QV::Model& m = read_text(std::string("forcefield ") + k.in_file + "\nsys 0\nmol 1\natom 1 - C ** - 0 0 0 0 0\nendmol 1\n");
    EXPECT_EQ(m.atom_count(), 1);
    auto found = chemistry.force_fields.find(&m);
    EXPECT_EQ(found == chemistry.force_fields.end() ? "" : found->second, k.model_field) << k.in_file;
  }
}

TEST_F(Hyperchem_files, names_and_types_the_reader_would_refuse_are_written_as_its_defaults) {
  QV::Atom& h = atom("H", 1);
  QV::Atom& c = atom("C");
  QV::Atom& o = atom("O", 2);
  auto* pdb = new QV::Pdb_attributes;
  pdb->set_name("HG211");
  h.kit().set_pdb_attributes(pdb);
  c.kit().hyperchem().set_name("C'1");
  o.kit().hyperchem().set_name("O 1");
  c.kit().set_mot_type_name("opls_135");
  o.kit().hyperchem().set_flags("q");
  // A name the type list knows that the atom does not count as its type (a Mol2 atom name):
  // written, it would read back as that force-field type.
  h.kit().set_mot_type_name("HC");
  bond(h, c);
  bond(c, o);
  const std::vector<std::string> lines = written_lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "atom 1 - H ** - 0 1 0 0 1 2 s");
  EXPECT_EQ(lines[3], "atom 2 - C ** - 0 0 0 0 2 1 s 3 s");
  EXPECT_EQ(lines[4], "atom 3 - O ** - 0 2 0 0 1 2 s");
  QV::Model& back = read_back();
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  EXPECT_EQ(back.bond_count(), 2);
}

TEST_F(Hyperchem_files, the_file_name_check_ignores_case_and_a_wrong_name_fails_the_save_with_a_report) {
  water();
  EXPECT_TRUE(model->save(path("Work/water.HIN").c_str(), "auto detect"));
  EXPECT_TRUE(std::filesystem::exists(path("Work/water.HIN")));

  model->kit().file_name = path("Work/water.txt").c_str();
  std::unique_ptr<QV::Model_file> writer(QV::Model_file::by_title("HyperChem").create(*model));
  EXPECT_EQ(flaw_description([&] { writer->write(false); }),
            path("Work/water.txt") + " is a wrong file name.\nCheck file name extension.");
  EXPECT_FALSE(std::filesystem::exists(path("Work/water.txt")));

  // A save under the HyperChem title with a name that is no HyperChem name: reported, not saved.
  user->reports.clear();
  model->kit().storable().set_file_type("HyperChem");
  EXPECT_FALSE(model->kit().storable().write(false));
  EXPECT_FALSE(std::filesystem::exists(path("Work/water.txt")));
}

TEST_F(Hyperchem_files, each_broken_line_is_reported_with_its_reason_and_what_came_before_stays) {
  const std::string head = "sys 0\nmol 1\natom 1 - O ** - -0.8 0 0 0 2 2 s 3 s\n";
  struct Case {
    std::string bad;          // the third atom line (line 5 of the file), or a replacement tail
    std::string description;  // empty: none
    int atoms;
    int bonds;
  };
  const std::string h2 = "atom 2 - H ** - 0.4 0.96 0 0 1 1 s\n";
  const Case cases[] = {
      {"atom 3 - H ** - 0.4 x 0.93 0 1 1 s", "The x coordinate 'x' at column 21 is not one finite number.", 2, 0},
      {"atom 3 - H ** -",
       "The atom record holds 5 of its fields: number, name, element, type, flags, charge, x, y, z and the count of "
       "bound atoms (cn).",
       2, 0},
      {"atom 0 - H ** - 0.4 -0.24 0.93 0 1 1 s", "Atom number should be more then 0.", 2, 0},
      {"atom 3 HHHHH H ** - 0.4 -0.24 0.93 0 1 1 s", "Atom name should have up to four characters.", 2, 0},
      {"atom 3 H\"1 H ** - 0.4 -0.24 0.93 0 1 1 s", "Atom name cannot contain quotes.", 2, 0},
      {"atom 3 - h ** - 0.4 -0.24 0.93 0 1 1 s", "Don't chemical element symbol.", 2, 0},
      {"atom 3 - H HW123 - 0.4 -0.24 0.93 0 1 1 s", "Atom type should have up to four characters.", 2, 0},
      {"atom 3 - H ** hq 0.4 -0.24 0.93 0 1 1 s", "Atom flags cannot contain characters other then 'hixs-'.", 2, 0},
      // The second pass: atom 1 has made both its bonds before line 5 breaks.
      {"atom 3 - H ** - 0.4 -0.24 0.93 0", "The atom record ends before its count of bound atoms (cn).", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 x s", "The bound atom number 'x' at column 36 is not a whole number.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 13 1 s", "The number of covalently bound atoms (cn) should be from 0 to 12.",
       3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 q", "Bond type cannot be other then s, d, t or a.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 4 s", "Bound atom number 4 is out of range 1-3.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 2 1 s",
       "The line lists fewer bound atoms, each with its bond type, than its count (cn) of 2.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 1",
       "The line lists fewer bound atoms, each with its bond type, than its count (cn) of 1.", 3, 2},
      {"atom 4 - H ** - 0.4 -0.24 0.93 0 1 1 s",
       "Atom number 4 should be 3: the atoms of a molecule are numbered from 1 in the order of their records.", 3, 2},
      {"atom 2 - H ** - 0.4 -0.24 0.93 0 1 1 s",
       "Atom number 2 should be 3: the atoms of a molecule are numbered from 1 in the order of their records.", 3, 2},
      // Bonds the file can not mean: to the atom itself, beyond the count, or listed on one atom.
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 2 1 s 3 s", "Atom 3 is listed as bound to itself.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s 2 s", "The line lists more bound atoms than its count (cn) of 1.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s 2", "The line lists more bound atoms than its count (cn) of 1.", 3, 2},
      {"atom 3 - H ** - 0.4 -0.24 0.93 0 2 1 s 2 s", "Atom 3 lists a bond to atom 2, whose line does not list it.", 3, 2},
  };
  for (const Case& c : cases) {
    user->reports.clear();
    QV::Model& m = read_text(head + h2 + c.bad + "\nendmol 1\n");
    const std::string expected = "error: " + c.description + "\nFile " + path("Work/in.hin") + " is broken at line 5.\n'" +
                                 c.bad + "'";
    EXPECT_EQ(user->reports, std::vector<std::string>{expected}) << c.bad;
    EXPECT_EQ(m.atom_count(), c.atoms) << c.bad;
    EXPECT_EQ(m.bond_count(), c.bonds) << c.bad;
  }

  user->reports.clear();
  QV::Model& outside = read_text("sys 0\natom 1 - O ** - 0 0 0 0 0\n");
  EXPECT_EQ(user->reports, std::vector<std::string>{"error: Current molecule should exist.\nFile " +
                                                    path("Work/in.hin") +
                                                    " is broken at line 2.\n'atom 1 - O ** - 0 0 0 0 0'"});
  EXPECT_EQ(outside.atom_count(), 0);

  user->reports.clear();
  QV::Model& m = other_model();
  QV::Hyperchem_file file(m);
  file.set_builder(new QV::Default_builder);
  file.read(path("Work/absent.hin").c_str());
  EXPECT_EQ(user->reports, std::vector<std::string>{"error: Cannot open file " + path("Work/absent.hin")});
}

TEST_F(Hyperchem_files, comments_show_as_status_and_other_records_change_nothing) {
  QV::Model& m = read_text(
      "; made by hand\r\n"
      "sys 0\r\nview 40 1 0 0\r\nmol 1\r\nres 1 GLY 0 - -\r\n"
      "atom 1 N1 N NT h -0.5 0 0 0 1 2 s\r\n"
      "vel 1 0.1 0.2 0.3\r\nmass 1 14\r\nwhatever 1 2 3\r\n"
      "atom 2 C1 C CT - 0.5 1.47 0 0 2 1 s 3 s\r\n"
      "atom 3 C2 C C - 0 2 1.4 0 1 2 s\r\n"
      "endres 1\r\nendmol 1\r\n");
  // A record of no HyperChem kind changes nothing either, but is named.
  EXPECT_EQ(user->reports, (std::vector<std::string>{"status:  made by hand",
                                                     "warning: File " + path("Work/in.hin") +
                                                         ": a line was not read whole:\nline 9, 'whatever 1 2 3': "
                                                         "'whatever' is no HyperChem record."}));
  EXPECT_EQ(elements(m), "NCC");
  // Each bond listed on both its atoms is made once.
  EXPECT_EQ(bonds_of(m), (std::vector<std::string>{"0-1", "1-2"}));
  EXPECT_EQ(m.residue_count(), 0);
  EXPECT_DOUBLE_EQ(m.atom(0).kit().velocity().x(), 0);
  EXPECT_STREQ(m.atom(0).kit().hyperchem().flags().c_str(), "h");
  EXPECT_STREQ(m.atom(1).kit().mot_type_name().c_str(), "CT");
}

// A bond listed on one of its atoms only is refused, naming the line that lists it: on the
// higher-numbered atom when its line comes, on the lower one when its molecule (or the file) ends
// without the other listing it.
TEST_F(Hyperchem_files, a_bond_listed_on_one_atom_only_is_refused_naming_the_line_that_lists_it) {
  struct Case {
    std::string text;
    int line;
    std::string listed;  // the line named
    std::string description;
    bool cut = false;  // the file ends inside the molecule, which is said after the refusal
  };
  const std::string c1 = "atom 1 - C ** - 0 0 0 0 1 2 s";
  const std::string c2 = "atom 2 - C ** - 0 1.5 0 0 1 1 s";
  const std::string c1_bare = "atom 1 - C ** - 0 0 0 0 0";
  const std::string c2_bare = "atom 2 - C ** - 0 1.5 0 0 0";
  const Case cases[] = {
      {"mol 1\n" + c1_bare + "\n" + c2 + "\nendmol 1\n", 3, c2, "Atom 2 lists a bond to atom 1, whose line does not list it."},
      {"mol 1\n" + c1 + "\n" + c2_bare + "\nendmol 1\n", 2, c1, "Atom 1 lists a bond to atom 2, whose line does not list it."},
      // A file that ends inside its molecule.
      {"mol 1\n" + c1 + "\n" + c2_bare + "\n", 2, c1, "Atom 1 lists a bond to atom 2, whose line does not list it.",
       true},
      // The next molecule begins: its atom 2 is no answer.
      {"mol 1\n" + c1 + "\n" + c2_bare + "\nmol 2\n" + c1_bare + "\n" + c2 + "\nendmol 2\n", 2, c1,
       "Atom 1 lists a bond to atom 2, whose line does not list it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    user->reports.clear();
    read_text(c.text);
    std::vector<std::string> expected{"error: " + c.description + "\nFile " + path("Work/in.hin") +
                                      " is broken at line " + std::to_string(c.line) + ".\n'" + c.listed + "'"};
    // Refused, the file gives nothing: it is not said to have been read.
    if (c.cut)
      expected.push_back("error: File " + path("Work/in.hin") +
                         ": the file ends inside molecule 1: it may be cut short (its record 'mol 1' is line 1).");
    EXPECT_EQ(user->reports, expected);
  }
  // Opened, such a file leaves the model as it was.
  user->reports.clear();
  atom("O", 0, 0, 0);
  const std::string p = write("Work/one_sided.hin", "mol 1\n" + c1_bare + "\n" + c2 + "\nendmol 1\n");
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(elements(*model), "O");
  EXPECT_EQ(user->reports.size(), 1u);
}

TEST_F(Hyperchem_files, bonds_join_the_atoms_of_the_file_also_in_a_model_that_has_atoms) {
  QV::Model& m = other_model();
  read_text("mol 1\natom 1 - C ** - 0 0 0 0 1 2 s\natom 2 - C ** - 0 1.5 0 0 1 1 s\nendmol 1\n", &m);
  read_text(
      "mol 1\natom 1 - O ** - 0 5 0 0 1 2 d\natom 2 - C ** - 0 6.2 0 0 1 1 d\nendmol 1\n"
      "mol 2\natom 1 - N ** - 0 9 0 0 1 2 t\natom 2 - N ** - 0 10.1 0 0 1 1 t\nendmol 2\n",
      &m);
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  EXPECT_EQ(elements(m), "CCOCNN");
  EXPECT_EQ(bonds_with_orders(m), (std::vector<std::string>{"0-1 s", "2-3 d", "4-5 t"}));
  ASSERT_EQ(m.molecule_count(), 3);
  EXPECT_EQ(index_of(m, m.molecule(2).atom(0)), 4);
}

}  // namespace

namespace {

// Bond detection gives a carbon among fourteen close hydrogens fourteen bonds; the reader takes
// twelve at most, so a save that wrote them was a file that opened with no atom.
TEST_F(Hyperchem_files, a_model_the_reader_could_not_take_back_is_refused_with_the_reason) {
  QV::Atom& c = atom("C", 0, 0, 0);
  for (int k = 0; k < 14; ++k) bond(c, atom("H", std::cos(k * 0.45), std::sin(k * 0.45), 0.1 * k));
  const std::string out = path("Work/crowded.hin");
  EXPECT_FALSE(model->save(out.c_str(), "auto detect"));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(user->reports,
            std::vector<std::string>{"error: Can not save file " + out +
                                     ": The HyperChem format can not hold this model: atom 1 (C) has 14 bonds, more "
                                     "than the 12 an atom record holds. Save the model in another format."});

  // Twelve are written and read back.
  user->reports.clear();
  model->clear();
  QV::Atom& d = atom("C", 0, 0, 0);
  for (int k = 0; k < 12; ++k) bond(d, atom("H", std::cos(k * 0.5), std::sin(k * 0.5), 0.1 * k));
  ASSERT_TRUE(model->save(out.c_str(), "auto detect")) << user->reports.back();
  QV::Model& back = other_model();
  back.load_replacing(out.c_str(), "auto detect");
  EXPECT_EQ(back.bond_count(), 12);

  // A bond without order: which one, and why.
  user->reports.clear();
  model->clear();
  QV::Atom& o = atom("O", 0, 0, 0);
  bond(o, atom("H", 0.96, 0, 0));
  bond(o, atom("H", -0.24, 0.93, 0), 'n');
  EXPECT_FALSE(model->save(out.c_str(), "auto detect"));
  EXPECT_EQ(user->reports,
            std::vector<std::string>{"error: Can not save file " + out +
                                     ": The HyperChem format can not hold this model: the bond of atom 1 (O) and "
                                     "atom 3 (H) has no order. Save the model in another format."});
}

// The refusal names a bond's atoms by their numbers, the lower first, wherever the atoms lie in
// memory: the oxygen is made first both times, once as atom 1 and once, merged in after the
// hydrogens, as atom 3.
TEST_F(Hyperchem_files, a_bond_refused_is_named_by_its_atoms_numbers_whatever_their_places_in_memory) {
  const std::string out = path("Work/unordered.hin");
  for (const bool oxygen_last : {false, true}) {
    SCOPED_TRACE(oxygen_last ? "oxygen merged in last" : "oxygen first");
    model->clear();
    user->reports.clear();
    QV::Default_builder builder;
    QV::Model& scratch = other_model();
    QV::Atom& o = builder.add_atom(oxygen_last ? scratch : *model, QV::Element("O"));
    QV::Atom& h1 = atom("H", 0.96, 0, 0);
    QV::Atom& h2 = atom("H", -0.24, 0.93, 0);
    if (oxygen_last) model->merge(scratch);
    bond(o, h1);
    bond(o, h2, 'n');
    ASSERT_EQ(&model->atom(oxygen_last ? 2 : 0), &o);
    const std::string oxygen = oxygen_last ? "atom 3 (O)" : "atom 1 (O)";
    const std::string hydrogen = oxygen_last ? "atom 2 (H)" : "atom 3 (H)";
    EXPECT_FALSE(model->save(out.c_str(), "auto detect"));
    EXPECT_EQ(user->reports,
              std::vector<std::string>{"error: Can not save file " + out +
                                       ": The HyperChem format can not hold this model: the bond of " +
                                       (oxygen_last ? hydrogen + " and " + oxygen : oxygen + " and " + hydrogen) +
                                       " has no order. Save the model in another format."});
  }
}

// File > Open reads into a scratch model first: the force field the file names goes to the model
// opened, and each type keeps its place in the type list, which is what a copied atom keeps.
TEST_F(Hyperchem_files, an_opened_file_gives_its_force_field_and_types_to_the_model_opened) {
  const std::string p = write("Work/typed.hin",
                              "forcefield amber94\nsys 0\nmol 1\natom 1 C1 C CT - -0.2 0 0 0 1 2 s\n"
                              "atom 2 H1 H HC - 0.2 1.09 0 0 1 1 s\natom 3 X1 H ZZ - 0 5 0 0 0\nendmol 1\n");
  model->kit().storable().open(p.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  EXPECT_EQ(chemistry.force_fields[model.get()], "AMBER94");
  EXPECT_EQ(model->atom(0).kit().mot_type_index(), 1);
  EXPECT_EQ(model->atom(1).kit().mot_type_index(), 2);
  EXPECT_EQ(model->atom(2).kit().mot_type_index(), 0);
  EXPECT_EQ(model->atom(2).kit().mot_type(), "ZZ");
  ASSERT_TRUE(model->save(path("Work/out.hin").c_str(), "auto detect"));
  const std::vector<std::string> lines = lines_of(read(path("Work/out.hin")));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], "atom 1 C1 C CT - -0.2 0 0 0 1 2 s");
  EXPECT_EQ(lines[4], "atom 2 H1 H HC - 0.2 1.09 0 0 1 1 s");
}

}  // namespace

namespace {

// The project's B-DNA duplex: two strands, "mol 1" at line 4 and "mol 2" at line 198, of 192
// atoms each, and no residue records.
class Hyperchem_cut_files : public km_test::Storable_fixture {
 protected:
  void SetUp() override {
    Storable_fixture::SetUp();
    whole = read(std::string(KM_SOURCE_DIR) + "/data/Tests/B_DNA_6.hin");
    ASSERT_NE(whole.find("\nmol 2\n"), std::string::npos);
  }
  // The text up to the start of `at`, or just past it.
  std::string cut(const std::string& text, const std::string& at, bool past = false) const {
    const std::size_t start = text.find(at);
    EXPECT_NE(start, std::string::npos) << at;
    return text.substr(0, start == std::string::npos ? 0 : start + (past ? at.size() : 0));
  }
  // The text with `inserted` put before `at`.
  static std::string with(std::string text, const std::string& at, const std::string& inserted) {
    const std::size_t start = text.find(at);
    EXPECT_NE(start, std::string::npos) << at;
    if (start != std::string::npos) text.insert(start, inserted);
    return text;
  }
  // The file with one residue around the second strand, "res" at line 199, as a writer of
  // residues puts it.
  std::string with_residue() const {
    std::string text = with(whole, "endmol 2", "endres 1\n");
    return with(text, "atom 1 P1 P ** - 0.000000 21.059900", "res 1 DT 0 - -\n");
  }
  // opened: the file opens with what it holds, not refused for a line.
  std::string ends_inside(const std::string& what, const std::string& record, int line, bool opened = true) const {
    return "error: File " + path("Work/cut.hin") + ": the file ends inside " + what +
           ": it may be cut short (its record '" + record + "' is line " + std::to_string(line) + ")." +
           (opened ? " What it holds was read." : "");
  }
  // What the user heard besides the status line of the file's comment.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) out.push_back(r);
    return out;
  }
  std::string whole;
};

// A file that ends inside a molecule or a residue is read as far as it goes, atoms and the bonds
// among them, and is named as maybe cut short: the rest of the molecule, or a whole strand, may
// be missing. The read counts as damaged. The whole file, with or without residues, reads
// silently and intact.
TEST_F(Hyperchem_cut_files, a_file_that_ends_inside_a_molecule_or_residue_is_named_and_counts_as_damaged) {
  const std::string with_res = with_residue();
  enum Bonds { none, first_strand, both_strands };
  struct Case {
    const char* what;
    std::string text;
    int atoms;
    Bonds bonds;
    std::vector<std::string> said;
    bool whole;  // read_whole()
  };
  const std::string last_atom = "atom 192 H192 H ** - 0.000000 2.205000 -1.395600 0.227500 1 175 s";
  ASSERT_NE(whole.rfind(last_atom), std::string::npos);
  const Case cases[] = {
      {"whole", whole, 384, both_strands, {}, true},
      {"whole, with a residue", with_res, 384, both_strands, {}, true},
      {"after mol 2", cut(whole, "\nmol 2\n", true), 192, first_strand, {ends_inside("molecule 2", "mol 2", 198)}, true},
      {"before endmol 2", cut(whole, "endmol 2"), 384, both_strands, {ends_inside("molecule 2", "mol 2", 198)}, true},
      {"before endmol 1", cut(whole, "endmol 1"), 192, first_strand, {ends_inside("molecule 1", "mol 1", 4)}, true},
      // The last atom line without its line end.
      {"before the last line end", cut(whole, last_atom, true), 384, both_strands,
       {ends_inside("molecule 2", "mol 2", 198)}, true},
      {"before endres", cut(with_res, "endres 1"), 384, both_strands,
       {ends_inside("residue 1 of molecule 2", "res 1 DT 0 - -", 199)}, true},
      {"after endres", cut(with_res, "endmol 2"), 384, both_strands, {ends_inside("molecule 2", "mol 2", 198)}, true},
      // Cut inside the last atom's z: the line reads as an atom, then is refused for its bonds.
      {"inside the last atom line", cut(whole, last_atom.substr(0, 52), true), 384, both_strands,
       {"error: The atom record ends before its count of bound atoms (cn).\nFile " + path("Work/cut.hin") +
            " is broken at line 390.\n'" + last_atom.substr(0, 52) + "'",
        ends_inside("molecule 2", "mol 2", 198, false)},
       false},
  };
  // The bonds of each strand, from the whole file.
  int bonds[3] = {0, 0, 0};
  {
    QV::Model& m = other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(write("Work/whole.hin", whole).c_str());
    ASSERT_EQ(m.atom_count(), 384);
    bonds[both_strands] = m.bond_count();
    std::set<const QV::Atom*> strand;
    for (int i = 0; i < 192; ++i) strand.insert(&m.atom(i));
    for (int i = 0; i < m.bond_count(); ++i) bonds[first_strand] += strand.count(&m.bond(i).atom(0)) > 0;
    ASSERT_GT(bonds[first_strand], 0);
    ASSERT_LT(bonds[first_strand], bonds[both_strands]);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user->reports.clear();
    QV::Model& m = other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(write("Work/cut.hin", c.text).c_str());
    EXPECT_EQ(said(), c.said);
    EXPECT_EQ(m.atom_count(), c.atoms);
    EXPECT_EQ(m.bond_count(), bonds[c.bonds]);
    EXPECT_EQ(file.read_whole(), c.whole);
    EXPECT_EQ(file.read_intact(), c.said.empty());
  }
}

// Every HyperChem file the project ships ends each molecule and residue it begins: each reads
// whole and intact, with no word but the status lines of its comments.
TEST_F(Hyperchem_cut_files, every_hyperchem_file_under_data_reads_intact_without_a_word) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KM_SOURCE_DIR) + "/data")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".hin") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    user->reports.clear();
    QV::Model& m = other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(entry.path().string().c_str());
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_GT(m.atom_count(), 0);
    EXPECT_TRUE(file.read_whole());
    EXPECT_TRUE(file.read_intact());
  }
  EXPECT_GT(files, 0);
}

// Pulled on, a file that ends inside a molecule or a residue moves none of the atoms, which it
// would move only in part (or moved whole, with its end unknown); the same file whole moves them.
TEST_F(Hyperchem_cut_files, a_pull_on_of_a_file_that_ends_inside_a_molecule_or_residue_moves_nothing) {
  model->load_replacing(write("Work/B_DNA_6.hin", whole).c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 384);
  const double first = model->atom(0).x(), last = model->atom(383).x();
  for (int i = 0; i < 384; ++i) model->atom(i).set_x(model->atom(i).x() + 1);
  const std::string with_res = with_residue();
  for (const std::string& text : {cut(whole, "\nmol 2\n", true), cut(whole, "endmol 2"), cut(with_res, "endres 1")}) {
    SCOPED_TRACE(text.substr(text.size() - 40));
    user->reports.clear();
    model->pull_on(write("Work/cut.hin", text).c_str(), "auto detect");
    EXPECT_DOUBLE_EQ(model->atom(0).x(), first + 1);
    EXPECT_DOUBLE_EQ(model->atom(383).x(), last + 1);
    EXPECT_EQ(std::count_if(user->reports.begin(), user->reports.end(),
                            [](const std::string& r) { return r.find("cut short") != std::string::npos; }),
              1);
  }
  model->pull_on(write("Work/cut.hin", whole).c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(0).x(), first);
  EXPECT_DOUBLE_EQ(model->atom(383).x(), last);
}

}  // namespace

namespace {

// The project's crambin (1crn.pdb) saved by this program as HyperChem, one molecule, cut after whole atom lines inside its atom list, as an interrupted copy leaves it: the
// atoms left list bonds to atoms the cut took away (numbers past the last atom line), which are
// no fault of the lines but of the file's end. The file opens with the atoms and the bonds among
// them, names the residue it ends inside and counts as damaged.
TEST_F(Hyperchem_cut_files, a_file_cut_inside_its_atom_list_opens_with_the_atoms_and_bonds_it_holds) {
  QV::Model& crambin = other_model();
  crambin.load_replacing((std::string(KM_SOURCE_DIR) + "/data/Tests/1crn.pdb").c_str(), "auto detect");
  ASSERT_EQ(crambin.atom_count(), 327);
  ASSERT_TRUE(crambin.save(path("Work/1crn.hin").c_str(), "auto detect"));
  const std::vector<std::string> lines = lines_of(read(path("Work/1crn.hin")));
  // The bonds among the first atoms of the file, from the whole file read.
  QV::Model& whole_model = other_model();
  {
    QV::Hyperchem_file file(whole_model);
    file.set_builder(new QV::Default_builder);
    file.read(path("Work/1crn.hin").c_str());
    ASSERT_EQ(whole_model.atom_count(), 327);
    ASSERT_TRUE(file.read_intact());
  }
  const auto bonds_among_first = [&whole_model](int atoms) {
    std::set<const QV::Atom*> first;
    for (int i = 0; i < atoms; ++i) first.insert(&whole_model.atom(i));
    int count = 0;
    for (int i = 0; i < whole_model.bond_count(); ++i)
      count += first.count(&whole_model.bond(i).atom(0)) > 0 && first.count(&whole_model.bond(i).atom(1)) > 0;
    return count;
  };
  int mol_line = 0, cuts = 0;
  int atoms = 0, residues = 0, res_line = 0;
  std::string text, res_record, mol_record;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    text += line + "\n";
    if (line.rfind("mol ", 0) == 0) mol_line = static_cast<int>(i) + 1, mol_record = line;
    if (line.rfind("res ", 0) == 0) ++residues, res_line = static_cast<int>(i) + 1, res_record = line;
    if (line.rfind("atom ", 0) != 0) continue;
    ++atoms;
    // Every fifteenth atom, and the atoms from 16 to 30.
    if (atoms % 15 != 0 && (atoms < 16 || atoms > 30)) continue;
    SCOPED_TRACE("cut after " + line);
    ++cuts;
    user->reports.clear();
    QV::Model& m = other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(write("Work/cut.hin", text).c_str());
    // The save writes residue records where the model has residues.
    EXPECT_EQ(said(), std::vector<std::string>{residues > 0 ? ends_inside("residue " + std::to_string(residues) +
                                                                              " of molecule 1",
                                                                          res_record, res_line)
                                                            : ends_inside("molecule 1", mol_record, mol_line)});
    EXPECT_TRUE(file.read_whole());
    EXPECT_FALSE(file.read_intact());
    EXPECT_EQ(m.atom_count(), atoms);
    EXPECT_EQ(m.bond_count(), bonds_among_first(atoms));
  }
  EXPECT_GT(cuts, 20);
  EXPECT_GT(mol_line, 0);
}

// The same crambin file cut inside an atom line, which the cut leaves with no line end: the line
// is refused whatever field the cut falls in (the file does not open), and then the file is named
// as ending inside its molecule, as when the cut falls after the coordinates.
TEST_F(Hyperchem_cut_files, a_file_cut_inside_an_atom_line_is_named_as_ending_inside_its_molecule) {
  QV::Model& crambin = other_model();
  crambin.load_replacing((std::string(KM_SOURCE_DIR) + "/data/Tests/1crn.pdb").c_str(), "auto detect");
  ASSERT_EQ(crambin.atom_count(), 327);
  ASSERT_TRUE(crambin.save(path("Work/1crn.hin").c_str(), "auto detect"));
  const std::string whole = read(path("Work/1crn.hin"));
  const std::size_t at = whole.find("\natom 20 ") + 1;
  ASSERT_NE(at, 0u);
  const std::string line = whole.substr(at, whole.find('\n', at) - at);
  const std::size_t mol = whole.find("mol 1");
  ASSERT_NE(mol, std::string::npos);
  const std::string mol_record = whole.substr(mol, whole.find('\n', mol) - mol);
  const int mol_line = static_cast<int>(std::count(whole.begin(), whole.begin() + static_cast<long>(mol), '\n')) + 1;
  const std::string line_number = std::to_string(std::count(whole.begin(), whole.begin() + static_cast<long>(at), '\n') + 1);
  int cuts = 0;
  for (std::size_t keep = 8; keep < line.size(); keep += 3) {
    SCOPED_TRACE(line.substr(0, keep));
    ++cuts;
    user->reports.clear();
    QV::Model& m = other_model();
    QV::Hyperchem_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(write("Work/cut.hin", whole.substr(0, at + keep)).c_str());
    const std::vector<std::string> heard = said();
    ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(heard);
    EXPECT_NE(heard[0].find("is broken at line " + line_number + "."), std::string::npos) << heard[0];
    EXPECT_EQ(heard[1], ends_inside("molecule 1", mol_record, mol_line, false));
    EXPECT_FALSE(file.read_whole());
  }
  EXPECT_GT(cuts, 10);
}

}  // namespace
