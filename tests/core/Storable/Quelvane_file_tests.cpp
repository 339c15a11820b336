/*
 * Covers saving a model in the native format and reading such files back, through a fixture that
 * supplies the model under work, fresh models from other_model(), a test chemistry and a user
 * object that records every report and answers questions with a set value. Writing tests save with
 * written() and compare the exact text. Round-trip tests then load that file into another model
 * and compare atoms, bonds, groups, box and model texts. Reading tests feed hand-made text through
 * read_text() and check the exact reports: the file name, the line number, the offending row, and
 * that rows read before an error stay in the model. Each test clears the reports just before a
 * read, so the first and last reports belong to that read.
 */
#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "support/Flaw_description.h"
#include "IO/Logger.h"
#include "IO/Text_output.h"
#include "Util/Own.h"
#include "Model/Box.h"
#include "Model/Box_impl.h"
#include "Model/Default_builder.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Quelvane_file.h"
#include "Storable/Storable.h"
#include "Model/Torsion_setter.h"

#include "Measures/Dihedral_angle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

// Adds two helpers to the storable fixture: one reads given text into a new model, the other saves
// the main model and returns the text written.
class Quelvane_files : public km_test::Storable_fixture {
 protected:
  // Reads the text as a native file into a new model through a standard builder.
  QV::Model& read_text(const std::string& text, QV::Quelvane_file** file_out = nullptr) {
    // write() stores the text under the work path and returns the full path. Error messages in
    // later tests embed that path, so their expected strings are built with path("Work/in.qvl")
    // too.
    const std::string p = write("Work/in.qvl", text);
    QV::Model& m = other_model();
    auto* file = new QV::Quelvane_file(m);
    // The file goes into the fixture-owned list before read() runs. If the read throws, the file
    // is still deleted with the fixture. Its torsion lists also stay reachable after the read.
    files.emplace_back(file);
    file->set_builder(new QV::Default_builder);
    file->read(p.c_str());
    // Callers that need the file's own lists (torsion types, torsions) can take the file object
    // back through file_out.
    if (file_out) *file_out = file;
    return m;
  }
  // Names the model's file Work/out.qvl and saves it under the "auto detect" choice with the
  // comment flag 1 or 0. It returns the whole text, so tests can match exact lines. The round-trip
  // test checks that a file saved this way loads as the "Quelvane" type.
  std::string written(bool comments) {
    model->kit().file_name = path("Work/out.qvl").c_str();
    EXPECT_TRUE(model->save(model->kit().file_name, "auto detect", nullptr, comments ? 1 : 0));
    return read(path("Work/out.qvl"));
  }
  // Owns every file object read_text creates, so they all live until the fixture is torn down.
  std::vector<std::unique_ptr<QV::Quelvane_file>> files;
};

// The registry lists five formats in a fixed order, with the native one at index 2. Lookup by
// title is exact and case-sensitive: "quelvane" raises a flaw instead of matching "Quelvane".
TEST_F(Quelvane_files, the_registry_holds_the_native_format_found_by_its_exact_title) {
  std::vector<std::string> titles;
  for (int i = 0; i < QV::Model_file::count(); ++i) titles.push_back(QV::Model_file::at(i).title().c_str());
  EXPECT_EQ(titles, (std::vector<std::string>{"HyperChem", "SYBYL mol2", "Quelvane", "Protein Data Bank", "XYZ"}));
  // Placed after the list comparison so that at(2) below is never reached when fewer formats are
  // registered.
  ASSERT_EQ(titles.size(), 5u);
  const QV::Model_file& native = QV::Model_file::at(2);
  EXPECT_STREQ(native.title().c_str(), "Quelvane");
  ASSERT_EQ(native.extension_count(), 1);
  EXPECT_STREQ(native.extension(0).c_str(), "qvl");
  EXPECT_TRUE(native.can_read() && native.can_write() && native.gives_bonds() && native.gives_molecules());
  EXPECT_EQ(&QV::Model_file::by_title("Quelvane"), &native);
  EXPECT_EQ(flaw_description([] { QV::Model_file::by_title("quelvane"); }), "No file type 'quelvane'.");
}

TEST_F(Quelvane_files, a_file_object_serves_its_model_file_name_and_owns_one_builder) {
  // create() binds the file object to *model. The file name comes from the model's kit, which
  // starts as "New.qvl", and set_file_name writes straight back into that kit.
  std::unique_ptr<QV::Model_file> file(QV::Model_file::by_title("Quelvane").create(*model));
  EXPECT_STREQ(file->file_name().c_str(), "New.qvl");
  file->set_file_name("a.qvl");
  EXPECT_STREQ(model->kit().file_name.c_str(), "a.qvl");
  file->set_builder(new QV::Default_builder);
  file->set_builder(new QV::Default_builder);  // the first is deleted (the sanitizer run sees a leak otherwise)
}

TEST_F(Quelvane_files, rows_and_records_have_their_exact_columns) {
  QV::Atom& c = atom("C", 1.5, -0.25, 12);
  QV::Atom& h = atom("H");
  c.set_charge(-0.1234);
  chemistry.add_fine_type("CT");
  c.kit().set_fine_type_id(chemistry.fine_type_id("CT"));
  molecule({&c, &h});
  bond(c, h);
  // The third length, 1/3, comes out as "0.333333333333333", which is fifteen significant digits.
  // The box record is written only because the boundary conditions use the model box.
  model->kit().box().set_lengths(20, 30.5, 1.0 / 3);
  model->kit().boundary_conditions().use_model_box();
  // Comments are on here, which is why the bond row carries the description "Single C-H" and the
  // boundary option line appears.
  const std::vector<std::string> lines = lines_of(written(true));
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_EQ(lines.at(0), "# Quelvane format (*.qvl).");
  EXPECT_EQ(lines.at(1), "");
  EXPECT_TRUE(has("0    C     1.50000   -0.25000   12.00000 -0.1234 CT               0   -    -      -        -      - "));
  EXPECT_TRUE(has("   0    1    s        -        - Single C-H"));
  EXPECT_TRUE(has("@Box  20  30.5  0.333333333333333"));
  EXPECT_TRUE(has("@Model        " + path("Work/out.qvl")));
  EXPECT_TRUE(has("# separate\t    - models in different windows (default)."));
  // The text ends with "@End\n", so the last entry lines_of gives back is empty.
  EXPECT_EQ(lines.at(lines.size() - 2), "@End");
  EXPECT_EQ(lines.back(), "");
  // The writer numbers and names the atoms.
  EXPECT_EQ(h.kit().number(), 1);
  EXPECT_STREQ(h.name().c_str(), "1");
}

TEST_F(Quelvane_files, copied_atoms_are_written_with_the_type_names_of_their_originals) {
  // build_sample gives 11 atoms, so multiply(1) adds one copy of each and ends with 22. The copy
  // of atom 0 is atom 11 and the copy of atom 8 is atom 19, as the checks below expect.
  build_sample();
  chemistry.add_fine_type("N3");
  model->atom(0).kit().set_fine_type("N3");
  model->atom(0).kit().set_mot_type("CT");
  model->atom(8).kit().set_mot_type("OW");
  model->multiply(1);
  ASSERT_EQ(model->atom_count(), 22);
  EXPECT_STREQ(model->atom(11).kit().mot_type().c_str(), "CT");

  // The atom rows by their ID: the fine type is the seventh word, the type name the last.
  std::map<std::string, std::vector<std::string>> rows;
  bool in_atoms = false;
  for (const std::string& line : lines_of(written(true))) {
    // The rfind at position 0 is a prefix test. Each "@Table" line switches in_atoms on or off, so
    // only rows inside the Atoms table are collected.
    if (line.rfind("@Table", 0) == 0) in_atoms = line.rfind("@Table Atoms", 0) == 0;
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    // Atom rows have at least 14 words. The type and name header lines also qualify and are keyed
    // "str" and "ID", which never collide with the numeric IDs looked up below.
    if (in_atoms && w.size() >= 14) rows[w[0]] = w;
  }
  for (const char* id : {"0", "11"}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(rows.count(id), 1u);
    EXPECT_EQ(rows[id][6], "N3");
    EXPECT_EQ(rows[id].back(), "CT");
  }
  ASSERT_EQ(rows.count("19"), 1u);
  EXPECT_EQ(rows["19"].back(), "OW");
}

TEST_F(Quelvane_files, an_empty_model_writes_its_two_tables_and_no_others) {
  // With no atoms and comments off, only the Atoms and Bonds tables appear, each with count 0 and
  // its two header lines. No box record is written because the model is not periodic, yet the
  // first comment line stays.
  const std::vector<std::string> lines = lines_of(written(false));
  const std::vector<std::string> expected{"# Quelvane format (*.qvl).",
                                          "",
                                          "@Model        " + path("Work/out.qvl"),
                                          "",
                                          "",
                                          "@Table Atoms  0",
                                          "str  str double     double     double     double str            str str str  double double   double str",
                                          "ID Element X          Y          Z          Q    Type           Mol Res Flag R*     Epsilon  Mass   Comment",
                                          "",
                                          "@Table Bonds  0",
                                          "str  str  str   double   double   str",
                                          "ID1  ID2 Order R-eqv    Force    Comment",
                                          "",
                                          "@End",
                                          ""};
  EXPECT_EQ(lines, expected);
}

TEST_F(Quelvane_files, a_model_round_trips_through_write_and_read) {
  build_sample();
  chemistry.add_fine_type("N3");
  model->atom(0).kit().set_fine_type_id(chemistry.fine_type_id("N3"));
  model->atom(1).kit().set_comment("alpha carbon");
  // Charges run from -0.5 in steps of 0.1. Atom 3 gets a position with more digits than the writer
  // keeps, to exercise rounding.
  for (int i = 0; i < model->atom_count(); ++i) model->atom(i).set_charge(0.1 * i - 0.5);
  model->atom(3).set_position(1.234567, -2.5, 3.0);
  model->kit().box().set_lengths(20, 21, 22);
  model->kit().boundary_conditions().use_model_box();
  model->kit().alias = "Dipeptide";
  model->kit().short_alias = "AG";
  model->kit().comment_line = "two residues and a water";
  chemistry.force_fields[model.get()] = "AMBER94";
  model->joint(0).set_comment("head");
  written(false);

  QV::Model& back = other_model();
  // load_replacing fills back from the file. The writer names atoms by their number, so atom i
  // comes back named "i" and keeps no number (-1).
  back.load_replacing(path("Work/out.qvl").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), model->atom_count());
  EXPECT_EQ(elements(back), elements(*model));
  for (int i = 0; i < back.atom_count(); ++i) {
    const QV::Atom& a = back.atom(i);
    const QV::Atom& b = model->atom(i);
    // The 5e-6 tolerance is half of the last written coordinate digit (five decimals). The 5e-5
    // for charges is half of the fourth charge decimal.
    EXPECT_NEAR(a.x(), b.x(), 5e-6);
    EXPECT_NEAR(a.y(), b.y(), 5e-6);
    EXPECT_NEAR(a.z(), b.z(), 5e-6);
    EXPECT_NEAR(a.charge(), b.charge(), 5e-5);
    EXPECT_STREQ(a.name().c_str(), std::to_string(i).c_str());
    EXPECT_EQ(a.kit().fine_type_id(), b.kit().fine_type_id());
    EXPECT_EQ(a.kit().number(), -1);
  }
  EXPECT_STREQ(back.atom(1).kit().comment().c_str(), "alpha carbon");
  EXPECT_EQ(bonds_of(back), bonds_of(*model));
  for (int i = 0; i < back.bond_count(); ++i) {
    QV::Order a, b;
    EXPECT_EQ(back.bond(i).order(a).letter(), model->bond(i).order(b).letter());
  }
  ASSERT_EQ(back.molecule_count(), 2);
  // Residues, molecules and joints come back over the same atom indices, and each joint keeps its
  // residue and comment.
  EXPECT_EQ(indices(back, back.molecule(1)), (std::vector<int>{8, 9, 10}));
  ASSERT_EQ(back.residue_count(), 2);
  EXPECT_STREQ(back.residue(0).name().c_str(), "ALA");
  EXPECT_STREQ(back.residue(0).short_name().c_str(), "A");
  EXPECT_STREQ(back.residue(0).alias().c_str(), "Alanine");
  EXPECT_STREQ(back.residue(0).comment().c_str(), "first");
  EXPECT_STREQ(back.residue(1).name().c_str(), "GLY");
  EXPECT_EQ(indices(back, back.residue(1)), (std::vector<int>{4, 5, 6, 7}));
  ASSERT_EQ(back.joint_count(), 4);
  for (int i = 0; i < 4; ++i) {
    const QV::Joint& a = back.joint(i);
    const QV::Joint& b = model->joint(i);
    EXPECT_EQ(index_of(back, a.stub()), index_of(*model, b.stub()));
    EXPECT_EQ(index_of(back, a.terminal()), index_of(*model, b.terminal()));
    EXPECT_EQ(index_of(back, a.directional()), index_of(*model, b.directional()));
  }
  EXPECT_EQ(&back.joint(2).residue(), &back.residue(1));
  EXPECT_STREQ(back.joint(0).comment().c_str(), "head");
  EXPECT_TRUE(back.kit().boundary_conditions().is_periodic());
  EXPECT_DOUBLE_EQ(back.kit().box().b_length(), 21);
  EXPECT_STREQ(back.kit().alias.c_str(), "Dipeptide");
  EXPECT_STREQ(back.kit().short_alias.c_str(), "AG");
  EXPECT_STREQ(back.kit().comment_line.c_str(), "two residues and a water");
  // The force field name is looked up under the new model's address, so the reader registers it
  // afresh for the model it fills.
  EXPECT_EQ(chemistry.force_fields.at(&back), "AMBER94");
  EXPECT_STREQ(back.kit().storable().file_type().title().c_str(), "Quelvane");
  EXPECT_TRUE(back.kit().storable().is_named());
}

// Restraints the user set are part of the model: saved, they come back on the same atoms with the
// same target and force constant; one on an atom deleted since goes with that atom.
TEST_F(Quelvane_files, restraints_round_trip_and_go_with_a_deleted_atom) {
  // Atom 10 is removed after the third restraint is added. The count check below expects only two
  // restraints written, so the third goes with the atom.
  build_sample();
  QV::Default_builder builder;
  builder.add_restraint(*model, model->atom(1), model->atom(6), "first", 2.123456789012, 17.25);
  builder.add_restraint(*model, model->atom(9), model->atom(0), "second", 4.5, 0.001);
  builder.add_restraint(*model, model->atom(3), model->atom(10), "doomed", 3, 3);
  model->remove_atom(model->atom(10));
  const std::string text = written(true);
  // The "@Table Restraints  2" record carries the row count, which a later test shows the reader
  // checks.
  EXPECT_NE(text.find("@Table Restraints  2\n"), std::string::npos) << text;

  QV::Model& back = other_model();
  back.load_replacing(path("Work/out.qvl").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), model->atom_count());
  QV::Composite_interaction& terms = back.kit().interactions();
  ASSERT_EQ(terms.term_count(), 2);
  const struct {
    int first, second;
    double r, k;
  } expected[] = {{1, 6, 2.123456789012, 17.25}, {9, 0, 4.5, 0.001}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto* r = dynamic_cast<const QV::Distance_restraint*>(&terms.term(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first(), &back.atom(expected[i].first));
    EXPECT_EQ(r->second(), &back.atom(expected[i].second));
    // These are exact comparisons, so 2.123456789012 and 0.001 must be written with every digit
    // needed to read back the same double.
    EXPECT_EQ(r->r_eqv(), expected[i].r);
    EXPECT_EQ(r->k(), expected[i].k);
  }
}

// Texts with blanks and line breaks are written so that the file opens whole and gives them back:
// a comment line keeps its lines, the rest-of-row comments keep their blanks (a line break there
// becomes a blank), and values read as one word carry "_" for each blank.
TEST_F(Quelvane_files, texts_with_blanks_and_line_breaks_read_back_as_written) {
  build_sample();
  QV::Model_kit& kit = model->kit();
  // The comment line holds an empty line between two breaks. The checks below expect it back
  // unchanged and also reported as the read's status.
  kit.comment_line = "two residues\nand a water\n\nlast line";
  kit.alias = "Small peptide";
  kit.short_alias = "A\tG";
  model->atom(1).kit().set_comment("alpha carbon,\nthe first");
  model->bond(0).kit().set_comment("peptide  link");
  model->bond(1).kit().set_comment("-");
  model->residue(0).set_name("ALA 1");
  model->residue(0).set_alias("L alanine");
  model->residue(0).set_short("A a");
  model->residue(0).set_comment("the first\nresidue");
  model->joint(0).set_comment("N end");
  // Both writer modes must give the same values back. Only the description of a bond with no
  // comment of its own differs between them.
  for (bool comments : {false, true}) {
    SCOPED_TRACE(comments);
    written(comments);
    QV::Model& back = other_model();
    // Cleared here so the report list holds only the status of this load.
    user->reports.clear();
    back.load_replacing(path("Work/out.qvl").c_str(), "auto detect");
    ASSERT_EQ(back.atom_count(), model->atom_count());
    EXPECT_EQ(back.bond_count(), model->bond_count());
    EXPECT_EQ(user->reports, std::vector<std::string>{"status: two residues\nand a water\n\nlast line"});
    const QV::Model_kit& got = back.kit();
    EXPECT_STREQ(got.comment_line.c_str(), "two residues\nand a water\n\nlast line");
    // Single-word values (model alias, short alias, residue names and comments, joint comments)
    // carry "_" for each blank, tab or line break. "A\tG" becomes "A_G".
    EXPECT_STREQ(got.alias.c_str(), "Small_peptide");
    EXPECT_STREQ(got.short_alias.c_str(), "A_G");
    // In a rest-of-row comment a line break reads back as one blank, while the double blank in the
    // bond comment stays as written.
    EXPECT_STREQ(back.atom(1).kit().comment().c_str(), "alpha carbon, the first");
    EXPECT_STREQ(back.bond(0).kit().comment().c_str(), "peptide  link");
    // A bond comment of "-" reads back as "-", not as an empty comment.
    EXPECT_STREQ(back.bond(1).kit().comment().c_str(), "-");
    // A bond without a comment of its own gets the written description, as any file reader would.
    EXPECT_STREQ(back.bond(2).kit().comment().c_str(), comments ? "Double C-O" : "");
    const QV::Residue& r = back.residue(0);
    EXPECT_STREQ(r.name().c_str(), "ALA_1");
    EXPECT_STREQ(r.alias().c_str(), "L_alanine");
    EXPECT_STREQ(r.short_name().c_str(), "A_a");
    // Single-word values turn a line break into "_" as well.
    EXPECT_STREQ(r.comment().c_str(), "the_first_residue");
    EXPECT_STREQ(back.residue(1).name().c_str(), "GLY");
    EXPECT_EQ(&back.joint(0).residue(), &back.residue(0));
    EXPECT_STREQ(back.joint(0).comment().c_str(), "N_end");
  }
}

// A comment line that begins with an empty line or ends with one keeps it.
TEST_F(Quelvane_files, a_comment_line_keeps_its_empty_lines) {
  // "a\r\nb" reads back as "a\nb". The other two keep their leading or trailing empty line as
  // written.
  for (const char* text : {"\nsecond", "first\n", "a\r\nb"}) {
    model->kit().comment_line = text;
    written(false);
    QV::Model& back = other_model();
    // Setting "before" first shows that the load replaces the comment line instead of leaving an
    // old value.
    back.kit().comment_line = "before";
    back.load_replacing(path("Work/out.qvl").c_str(), "auto detect");
    EXPECT_STREQ(back.kit().comment_line.c_str(), std::string(text) == "a\r\nb" ? "a\nb" : text);
  }
}

TEST_F(Quelvane_files, crlf_and_lf_files_read_the_same) {
  // Rows shorter than the full column set are accepted: the atom rows stop after Mol and the bond
  // row after Order. The trailing blanks around the comment line's text are dropped on reading.
  const std::string lf =
      "@Table Atoms\nstr\nID Element\nA C 0 0 0 0.5 - 0\nB O 1.2 0 0 -0.5 - 0\n"
      "@Table Bonds\nstr\nID1 ID2\nA B d\n@Comment_line  spaced words  \n@End\n";
  std::string crlf;
  // Builds the same text with every "\n" turned into "\r\n".
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  for (const std::string& text : {lf, crlf}) {
    QV::Model& m = read_text(text);
    ASSERT_EQ(m.atom_count(), 2);
    EXPECT_DOUBLE_EQ(m.atom(1).x(), 1.2);
    ASSERT_EQ(m.bond_count(), 1);
    QV::Order order;
    EXPECT_EQ(m.bond(0).order(order).letter(), 'd');
    EXPECT_STREQ(m.kit().comment_line.c_str(), "spaced words");
  }
  // Each of the two reads reports its comment line once as status.
  EXPECT_EQ(user->reports, (std::vector<std::string>{"status: spaced words", "status: spaced words"}));
}

// A triclinic cell keeps its angles through a save and a read; a record of three lengths, as
// every file written before angles were stored, keeps the angles the box has.
TEST_F(Quelvane_files, a_cell_round_trips_with_its_angles_and_three_lengths_keep_the_present_angles) {
  atom("C", 1, 2, 3);
  // Angles of 100.5, 95.75 and 120.25 degrees make the cell triclinic, so the box record carries
  // all six lattice parameters.
  model->kit().box().set_lattice_parameters(10.5, 11.25, 12.125, 100.5, 95.75, 120.25);
  model->kit().boundary_conditions().use_model_box();
  const std::string text = written(false);
  EXPECT_NE(text.find("@Box  10.5  11.25  12.125  100.5  95.75  120.25\n"), std::string::npos) << text;
  QV::Model& back = other_model();
  back.load_replacing(path("Work/out.qvl").c_str(), "auto detect");
  const QV::Box& box = back.kit().box();
  EXPECT_TRUE(back.kit().boundary_conditions().is_periodic());
  const double got[6] = {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()};
  const double want[6] = {10.5, 11.25, 12.125, 100.5, 95.75, 120.25};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;

  // A box record with three lengths only. The model it is read into already has angles 80, 95 and
  // 105, which must survive.
  const std::string old_file = write("Work/old.qvl", "@Box  20  30.5  40\n@Table Atoms\nt\nn\n1 C 0 0 0 0 - 0\n@End\n");
  QV::Model& old_form = other_model();
  old_form.kit().box().set_lattice_parameters(5, 6, 7, 80, 95, 105);
  QV::Quelvane_file file(old_form);
  file.set_builder(new QV::Default_builder);
  file.read(old_file.c_str());
  const QV::Box& kept = old_form.kit().box();
  EXPECT_TRUE(old_form.kit().boundary_conditions().is_periodic());
  const double read_back[6] = {kept.a_length(), kept.b_length(), kept.c_length(), kept.alpha(), kept.beta(), kept.gamma()};
  const double old_want[6] = {20, 30.5, 40, 80, 95, 105};
  // Tolerance 1e-9 since the lengths come straight from the record and the angles are not touched.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(read_back[i], old_want[i], 1e-9) << i;
  // A rectangular cell is written in that old form.
  model->kit().box().set_lattice_parameters(20, 30.5, 40, 90, 90, 90);
  // All angles at 90 degrees, so only the three lengths are written.
  EXPECT_NE(written(false).find("@Box  20  30.5  40\n"), std::string::npos);
}

// A box record that names no cell is refused and leaves the periodicity as it was: a model in
// vacuum stays so, a periodic model keeps its box.
TEST_F(Quelvane_files, a_refused_box_leaves_the_periodicity_as_it_was) {
  // Three zero lengths name no cell. The error is reported, yet the atom row after it is still
  // read.
  const std::string p = write("Work/in.qvl", "@Box 0 0 0\n@Table Atoms\nt\nn\n1 C 0 0 0 0 - 0\n@End\n");
  QV::Model& vacuum = other_model();
  QV::Quelvane_file file(vacuum);
  file.set_builder(new QV::Default_builder);
  file.read(p.c_str());
  EXPECT_FALSE(vacuum.kit().boundary_conditions().is_periodic());
  EXPECT_EQ(vacuum.atom_count(), 1);
  // The error message begins with the refused parameters, and only that prefix is compared.
  EXPECT_EQ(user->reports.at(0).rfind("error: No cell has the lattice parameters a = 0, b = 0, c = 0", 0), 0u);

  QV::Model& periodic = other_model();
  periodic.kit().box().set_lengths(20, 21, 22);
  // The periodic model uses a local box of 7x8x9 that differs from its own 20x21x22 box. The
  // checks show that neither box changes and the local one stays current.
  QV::Box_impl owned;
  owned.set_lengths(7, 8, 9);
  periodic.kit().boundary_conditions().set_box(owned);
  QV::Quelvane_file again(periodic);
  again.set_builder(new QV::Default_builder);
  again.read(p.c_str());
  EXPECT_TRUE(periodic.kit().boundary_conditions().is_periodic());
  EXPECT_EQ(&periodic.kit().boundary_conditions().current_box(), &owned);
  EXPECT_DOUBLE_EQ(periodic.kit().box().a_length(), 20);
  EXPECT_DOUBLE_EQ(owned.a_length(), 7);
  periodic.kit().boundary_conditions().use_model_box();  // the local box goes first
}

// Each broken file stops the reading at its line with the file's name and the line number;
// what was read before stays.
TEST_F(Quelvane_files, data_errors_name_the_file_and_the_line_and_keep_what_was_read) {
  const std::string atoms = "@Table Atoms\nstr\nnames\n1 C 0 0 0 0 - 0\n";
  const char* atom_format =
      "Format of atom data line should be:\n[ID] [Element] <X> <Y> <Z> <Q> [Type] [Mol] [Res] [Flag] [R*] [Epsilon] "
      "[Mass] [Comment]";
  struct Case {
    std::string text;
    int line;
    std::string message;
    int atoms_kept;
  };
  const std::vector<Case> cases{
      {atoms + "2 Xx 0 0 0 0\n", 5, std::string("2 Xx 0 0 0 0\n'Xx' is unknown element.\n") + atom_format, 1},
      {atoms + "# note\n\n2 C 0 0 zero 0\n", 7,
       std::string("2 C 0 0 zero 0\nThe z coordinate 'zero' at column 9 is not one finite number.\n") + atom_format, 1},
      {atoms + "1 O 0 0 0 0 - 0\n", 5, "1 O 0 0 0 0 - 0\nAtom ID '1' already exist.", 2},
      {atoms + "@Table Bonds\nt\nn\n1\n", 8,
       "1\nFormat of bond data line should be:\n<ID1> <ID2> [Order] [R-eqv] [Force] [Comment]", 1},
      {atoms + "@Table Joints\nt\nn\n1 1\n", 8,
       "1 1\nFormat of joint data line should be:\n<ID1> <ID2> <ID3> [ResID] [Comment]", 1},
      {atoms + "@Table Joints\nt\nn\n1 1 7\n", 8, "1 1 7\nAtom with ID3 '7' does not found.", 1},
      {atoms + "@Table Joints\nt\nn\n1 1 1 R9\n", 8, "1 1 1 R9\nResidue with ID 'R9' does not found.", 1},
      {atoms + "@Table Restraints\nt\nn\n1 1 D x 5\n", 8,
       "1 1 D x 5\nFormat of restraint line should be:\n<ID1> <ID2> <Type> <R-eqv> <Force> [Comment]", 1},
      {"@Table Torsion_types\nt\nn\nphi a b c\n", 4,
       "phi a b c\nFormat of Torsion_types data line should be:\n<Torsion_type> <Fine_type1> <Fine_type2> "
       "<Fine_type3> <Fine_type4> [Comment]",
       0},
      {"@Table Torsions\nt\nn\nphi ninety\n", 4,
       "phi ninety\nFormat of Torsions data line should be:\n<Torsion_type> <Value> [Residue_ID] [Comment]", 0},
      {atoms + "@Foo bar\n", 5, "'@Foo bar' - is not a Quelvane Record Type Indicator.", 1},
      // The kind is judged once the two header lines are read.
      {atoms + "@Table Widgets\nt\nn\n", 7, "'@Table Widgets' - is not a Quelvane Record Type Indicator.", 1},
      {"\n@Table MM_types\nt\nType AMBER94\n", 4, "@Table MM_types\nFirst column in 'MM_types' table should be 'Fine_type'.", 0},
      {"1 C 0 0 0 0\n", 1, "1 C 0 0 0 0\nA data line before any '@Table' record.", 0},
      {atoms + "@Box 10 20\n", 5, "@Box 10 20\nFormat of box line should be:\n@Box <a> <b> <c> [<alpha> <beta> <gamma>]", 1},
      {atoms + "@Box 10 20 30 80 90\n", 5,
       "@Box 10 20 30 80 90\nFormat of box line should be:\n@Box <a> <b> <c> [<alpha> <beta> <gamma>]", 1},
  };
  // read_text appends "@End" to each case, yet the stop at the error means it is never reached.
  // That is why every case ends with the "@End was not reached" warning.
  for (const Case& c : cases) {
    user->reports.clear();
    QV::Model& m = read_text(c.text + "@End\n");
    ASSERT_FALSE(user->reports.empty()) << c.text;
    EXPECT_EQ(user->reports.at(0), "error: File " + path("Work/in.qvl") + "\nis broken at line " +
                                       std::to_string(c.line) + ":\n" + c.message)
        << c.text;
    EXPECT_EQ(user->reports.back(), "warning: @End was not reached.") << c.text;
    EXPECT_EQ(m.atom_count(), c.atoms_kept) << c.text;
  }
}

TEST_F(Quelvane_files, an_unopenable_file_is_reported_and_nothing_is_read) {
  QV::Model& m = other_model();
  QV::Quelvane_file file(m);
  file.set_builder(new QV::Default_builder);
  // A missing file gives one report only: no status and no "@End" warning.
  file.read(path("Work/missing.qvl").c_str());
  EXPECT_EQ(user->reports, (std::vector<std::string>{"error: Cannot open file " + path("Work/missing.qvl")}));
  EXPECT_EQ(m.atom_count(), 0);
}

TEST_F(Quelvane_files, bonds_to_unknown_atoms_are_skipped_with_a_warning_and_lines_after_end_are_never_read) {
  QV::Model& m = read_text(
      "@Table Atoms\nt\nn\n1 C 0 0 0 0 - 0\n2 C 1.5 0 0 0 - 0\n@Table Bonds\nt\nn\n1 9\n1 2 s\n"
      "@Table Distances\nt\nn\nanything at all\n@End\n@Foo never read\n");
  // The file has no comment line, so the status report is empty.
  EXPECT_EQ(user->reports,
            (std::vector<std::string>{"status: ", "warning: File " + path("Work/in.qvl") +
                                                      ": a line was not read whole:\nline 9, '1 9': Atom with ID2 '9' "
                                                      "does not found; the bond is skipped."}));
  EXPECT_EQ(bonds_of(m), (std::vector<std::string>{"0-1"}));
}

// A table that holds fewer rows than its "@Table" record counts is a file cut short or damaged:
// what it holds is read, and the error names the table's record and line, as the Mol2 reader
// names a molecule short of its counts; a pull-on of it moves nothing. A table without a count,
// or with rows beyond it, is read as it is.
TEST_F(Quelvane_files, a_table_short_of_the_rows_its_record_counts_is_named_and_what_it_holds_is_read) {
  // The sample is written without comments. The Atoms record then reads "@Table Atoms  11", one
  // row per sample atom.
  build_sample();
  const std::string text = written(false);
  // Where the line n lines after the one at from starts.
  const auto after_lines = [&text](std::size_t from, int n) {
    // Each step jumps to the character after the next line end. after_lines(at, 3) is therefore
    // the start of the third line below the one starting at at.
    for (int k = 0; k < n; ++k) from = text.find('\n', from) + 1;
    return from;
  };
  const auto line_of = [&text](std::size_t at) {
    // Line numbers count from 1: the number of line ends before the offset, plus one.
    return static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
  };
  const std::string atoms_record = "@Table Atoms  11";
  const std::size_t atoms = text.find(atoms_record);
  const std::size_t bonds = text.find("@Table Bonds  ");
  ASSERT_NE(atoms, std::string::npos);
  ASSERT_NE(bonds, std::string::npos);
  const std::string bonds_record = text.substr(bonds, text.find('\n', bonds) - bonds);
  const int bond_count = model->bond_count();
  ASSERT_GT(bond_count, 1);
  // Cut after the seventh atom row: the record and its two header lines come first.
  const std::string cut = text.substr(0, after_lines(atoms, 10));
  std::string counted_12 = text;
  // The whole file is kept but its record claims 12 rows. The error follows, yet @End is reached,
  // so no further warning comes.
  counted_12.replace(atoms, atoms_record.size(), "@Table Atoms  12");
  std::string bond_lost = text;
  // Removes the line three below the Bonds record, which is its first data row, leaving one row
  // fewer than the record counts.
  bond_lost.erase(after_lines(bonds, 3), after_lines(bonds, 4) - after_lines(bonds, 3));
  // Builds the expected short-table error: rows held, the record text with its line, and the rows
  // it counts.
  const auto short_of = [this](int held, const std::string& record, int line, int counted) {
    return "error: File " + path("Work/in.qvl") + ": the file holds " + std::to_string(held) +
           " rows in its table where its record '" + record + "' (line " + std::to_string(line) + ") gives " +
           std::to_string(counted) + " rows; it is cut short or damaged. What it holds was read.";
  };
  const struct {
    std::string text;
    int atoms;
    std::vector<std::string> said;  // the reports but the status
  } cases[] = {
      {cut, 7, {short_of(7, atoms_record, line_of(atoms), 11), "warning: @End was not reached."}},
      {counted_12, 11, {short_of(11, "@Table Atoms  12", line_of(atoms), 12)}},
      {bond_lost, 11, {short_of(bond_count - 1, bonds_record, line_of(bonds), bond_count)}},
      {text.substr(0, after_lines(atoms, 1)), 0,
       {short_of(0, atoms_record, line_of(atoms), 11), "warning: @End was not reached."}},
      {"@Table Atoms 1\nt\nn\n1 C 0 0 0 0\n2 C 1.5 0 0 0\n@Table Bonds\nt\nn\n@End\n", 2, {}},
  };
  // The last case counts 1 row but holds 2. Extra rows are read without any report, and a table
  // with no count is never checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(m.atom_count(), c.atoms);
    std::vector<std::string> said;
    // Status reports are dropped, so only errors and warnings are compared.
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) said.push_back(r);
    EXPECT_EQ(said, c.said);
  }

  // Pulled on, the file cut short moves none of the atoms it holds back.
  const double x = model->atom(0).x();
  for (int i = 0; i < 7; ++i) model->atom(i).set_x(model->atom(i).x() + 1);
  user->reports.clear();
  model->pull_on(write("Work/cut.qvl", cut).c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(0).x(), x + 1);
  EXPECT_EQ(std::count_if(user->reports.begin(), user->reports.end(),
                          [](const std::string& r) { return r.find("cut short") != std::string::npos; }),
            1);
}

// A file cut short inside a row ends without its line end, and the row's last word may be the
// start of another ("1" of "12", "0.4" of "0.417"): the row is not read, and the warning names its
// line. A last row with its line end is whole, though no @End follows.
TEST_F(Quelvane_files, a_row_the_files_end_cuts_short_is_named_and_not_read) {
  // Atom "12" follows atom "3", so a cut can leave a last word that is the start of a longer one.
  const std::string atoms = "@Table Atoms\nt\nn\n1 O 0 0 0 -0.834\n2 H 0.96 0 0 0.417\n3 H -0.24 0.93 0 0.417\n12 C 3 0 0 0\n";
  const std::string bonds = atoms + "@Table Bonds\nt\nn\n1 2 s\n3 12 s\n";
  // Builds the expected warning for a row that ends without a line end, naming its line and its
  // text.
  const auto cut = [this](int line, const std::string& row) {
    return "warning: File " + path("Work/in.qvl") + ": a line was not read whole:\nline " + std::to_string(line) + ", '" +
           row + "': the file ends inside the row, which is cut short; it is not read.";
  };
  const struct {
    std::string text;
    int atoms;
    std::vector<std::string> bonds;
    std::vector<std::string> said;  // the reports but the status
  } cases[] = {
      {atoms.substr(0, atoms.find("0.417\n12") + 3), 2, {}, {cut(6, "3 H -0.24 0.93 0 0.4"), "warning: @End was not reached."}},
      {bonds.substr(0, bonds.rfind("12 s")) + "1", 4, {"0-1"}, {cut(12, "3 1"), "warning: @End was not reached."}},
      {bonds, 4, {"0-1", "2-3"}, {"warning: @End was not reached."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(m.atom_count(), c.atoms);
    EXPECT_EQ(bonds_of(m), c.bonds);
    std::vector<std::string> said;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) said.push_back(r);
    EXPECT_EQ(said, c.said);
  }
}

// IDs are words: "7" and "07" name two atoms (and two molecules), numbers far apart and words
// mix, and a repeated ID is refused whichever form it has.
TEST_F(Quelvane_files, ids_are_words_whatever_numbers_they_look_like) {
  QV::Model& m = read_text(
      "@Table Atoms\nt\nn\n7 C 0 0 0 0 - 1\n07 C 1.5 0 0 0 - 01\n999999999 O 3 0 0 0 - 1\nA1 N 4.5 0 0 0 - A\n"
      "0 H 6 0 0 0 - 01\n"
      "@Table Bonds\nt\nn\n07 7\n999999999 A1\n0 07\n7 0007\n@End\n");
  ASSERT_EQ(m.atom_count(), 5);
  EXPECT_EQ(bonds_of(m), (std::vector<std::string>{"1-0", "2-3", "4-1"}));
  EXPECT_NE(user->reports.back().find("line 15, '7 0007': Atom with ID2 '0007' does not found"), std::string::npos)
      << user->reports.back();
  // Molecule "1" holds the first and third atom, "01" the second and fifth.
  ASSERT_EQ(m.molecule_count(), 3);
  EXPECT_EQ(m.atom(0).kit().molecule(), m.atom(2).kit().molecule());
  EXPECT_EQ(m.atom(1).kit().molecule(), m.atom(4).kit().molecule());
  EXPECT_NE(m.atom(0).kit().molecule(), m.atom(1).kit().molecule());

  // The same duplicate is refused whether the ID is plain, zero-padded or a nine-digit number.
  for (const char* twice : {"5 C 0 0 0 0\n5 C 1 0 0 0\n", "05 C 0 0 0 0\n05 C 1 0 0 0\n",
                            "123456789 C 0 0 0 0\n123456789 C 1 0 0 0\n"}) {
    user->reports.clear();
    read_text(std::string("@Table Atoms\nt\nn\n") + twice + "@End\n");
    // The ID is the first word of the two lines, taken up to the first blank.
    const std::string id = std::string(twice).substr(0, std::string(twice).find(' '));
    ASSERT_FALSE(user->reports.empty());
    EXPECT_NE(user->reports.at(0).find("Atom ID '" + id + "' already exist."), std::string::npos) << user->reports.at(0);
  }
}

TEST_F(Quelvane_files, unknown_fine_types_are_asked_about_once_per_read) {
  // X1 appears on two rows and X2 on one. None of them is a known fine type.
  const std::string text = "@Table Atoms\nt\nn\n1 C 0 0 0 0 X1 0\n2 C 1 0 0 0 X2 0\n3 C 2 0 0 0 X1 0\n@End\n";
  user->answer = false;
  QV::Model& refused = read_text(text);
  // Refused, the question about X1 is asked once, although two rows name it. The atom then keeps
  // fine type id 0 and X2 is never created.
  EXPECT_EQ(std::count_if(user->reports.begin(), user->reports.end(),
                          [](const std::string& r) { return r.rfind("question: 'X1' is unknown fine atom type.", 0) == 0; }),
            1);
  EXPECT_EQ(refused.atom(1).kit().fine_type_id(), 0);
  EXPECT_FALSE(chemistry.fine_type_exists("X2"));

  user->reports.clear();
  user->answer = true;
  // Collects everything the logger prints into one string. print_line passes its text to print
  // unchanged, adding nothing.
  struct Lines : QV::Text_output {
    QV::Text_output& print(const QV::Text& t) override {
      all += t.c_str();
      return *this;
    }
    QV::Text_output& print_line(const QV::Text& t) override { return print(t); }
    std::string all;
  };
  Lines* lines = new Lines;
  // The logger takes the new output and hands back the previous one, held in an owning pointer
  // until it is restored below.
  QV::Own<QV::Text_output> previous = QV::Logger::instance().set_output(lines);
  QV::Model& accepted = read_text(text);
  // Copied before the previous output goes back, since the handle returned by that call is dropped
  // straight away.
  const std::string logged = lines->all;
  QV::Logger::instance().set_output(previous.release());
  // With acceptance, one question covers the read. X1 and X2 are then created as temporary fine
  // types, each logged once.
  EXPECT_EQ(user->reports.size(), 2u);  // one question, the status
  EXPECT_EQ(accepted.atom(0).kit().fine_type_id(), chemistry.fine_type_id("X1"));
  EXPECT_EQ(accepted.atom(1).kit().fine_type_id(), chemistry.fine_type_id("X2"));
  EXPECT_EQ(accepted.atom(2).kit().fine_type_id(), chemistry.fine_type_id("X1"));
  EXPECT_EQ(logged, "Temporary fine atom type   X1\nTemporary fine atom type   X2\n");
}

// Restraints go to the builder; the standard one needs the model's interactions, so a builder
// that records them stands in.
struct Restraint_record : QV::Default_builder {
  // Records the restraint type, the model's atom count at that moment, the two atom names, and r
  // and k with to_string's six decimals. It then throws, so the read stops there.
  QV::Interaction& add_restraint(QV::Model& m, QV::Atom& a, QV::Atom& b, const QV::Text& type, double r,
                                 double k) override {
    seen.push_back(std::string(type.c_str()) + " " + std::to_string(m.kit().model().atom_count()) + " " +
                   a.name().c_str() + "-" + b.name().c_str() + " " + std::to_string(r) + " " + std::to_string(k));
    throw std::runtime_error("recorded");
  }
  std::vector<std::string> seen;
};

TEST_F(Quelvane_files, restraints_torsions_and_mm_types_are_read) {
  // The tables come before Restraints, so all of them are read before the recording builder
  // throws. Both atoms are in the model when the restraint is reached, which the recorded count of
  // 2 shows.
  const std::string p = write("Work/in.qvl",
                              "@Table Atoms\nt\nn\nA C 0 0 0 0 - 0\nB C 1.5 0 0 0 - 0\n"
                              "@Table Torsion_types\nt\nn\nphi CA CB CC CD note\n"
                              "@Table Torsions\nt\nn\nphi 90 R1\npsi -45\n"
                              "@Table MM_types\nt\nFine_type AMBER94 OPLS\nZZ CT 0.25 CX -\nYY HC 1 OH\n"
                              "@Table Restraints\nt\nn\nA B Harmonic 1.5 100\n@End\n");
  QV::Model& m = other_model();
  QV::Quelvane_file file(m);
  auto* builder = new Restraint_record;
  file.set_builder(builder);
  // The builder's exception passes out of read() to the caller.
  EXPECT_THROW(file.read(p.c_str()), std::runtime_error);
  EXPECT_EQ(builder->seen, (std::vector<std::string>{"Harmonic 2 A-B 1.500000 100.000000"}));
  ASSERT_EQ(file.torsion_types().size(), 1u);
  EXPECT_STREQ(file.torsion_types()[0].fine_types[3].c_str(), "CD");
  ASSERT_EQ(file.torsions().size(), 2u);
  // Torsion values are read in degrees and kept in radians: 90 becomes pi/2.
  EXPECT_DOUBLE_EQ(file.torsions()[0].angle, M_PI / 2);
  EXPECT_STREQ(file.torsions()[0].residue.c_str(), "R1");
  // A torsion row without a residue ID gets "-".
  EXPECT_STREQ(file.torsions()[1].residue.c_str(), "-");
  EXPECT_TRUE(chemistry.fine_type_exists("ZZ"));
  // The third header line names the columns. In each row a force-field column takes a type name
  // and, where it is given, a number: ZZ maps to CT with 0.25 under AMBER94.
  EXPECT_EQ(chemistry.mapped.at("ZZ|AMBER94"), "CT");
  EXPECT_DOUBLE_EQ(chemistry.numbers.at("ZZ|AMBER94"), 0.25);
  EXPECT_DOUBLE_EQ(chemistry.numbers.at("ZZ|OPLS"), 12345.0);
  EXPECT_EQ(chemistry.mapped.at("YY|AMBER94"), "HC");
  EXPECT_EQ(chemistry.mapped.count("YY|OPLS"), 0u);  // a name without its number ends the row
}

TEST_F(Quelvane_files, torsions_of_the_file_are_set_on_the_model_it_reads) {
  // A-B-C-D planar trans (180 degrees); the file asks for 60 degrees by atom names.
  QV::Model& m = read_text(
      "@Table Atoms\nstr\nID Element\nA C 0 1 0 0 - 0\nB C 0 0 0 0 - 0\nC C 1.5 0 0 0 - 0\nD C 1.5 -1 0 0 - 0\n"
      "@Table Bonds\nstr\nID1 ID2\nA B s\nB C s\nC D s\n"
      "@Table Torsion_types\nt\nn\ntw A B C D\n@Table Torsions\nt\nn\ntw 60\n@End\n");
  // The atoms lie at A(0,1,0), B(0,0,0), C(1.5,0,0) and D(1.5,-1,0), all in one plane with A and D
  // on opposite sides, so the dihedral starts at 180 degrees.
  ASSERT_EQ(m.atom_count(), 4);
  // After the read the dihedral is pi/3 (60 degrees), within 1e-9.
  EXPECT_NEAR(QV::Dihedral_angle(m.atom(0).position(), m.atom(1).position(), m.atom(2).position(),
                                 m.atom(3).position())
                  .value(),
              M_PI / 3, 1e-9);
  // A and B keep their positions, so setting the torsion moves only the atoms on the C-D side.
  EXPECT_DOUBLE_EQ(m.atom(1).x(), 0);
  EXPECT_DOUBLE_EQ(m.atom(0).y(), 1);
}

TEST_F(Quelvane_files, a_wrong_file_name_fails_before_anything_is_written) {
  // The .txt extension does not match the format's only extension, "qvl".
  model->kit().file_name = path("Work/model.txt").c_str();
  std::unique_ptr<QV::Model_file> file(QV::Model_file::by_title("Quelvane").create(*model));
  // write() raises a flaw naming the file before any file is made, as the check below confirms by
  // failing to open it.
  EXPECT_EQ(flaw_description([&] { file->write(false); }),
            path("Work/model.txt") + " is a wrong file name.\nCheck file name extension.");
  EXPECT_FALSE(std::ifstream(path("Work/model.txt")).good());
}

}  // namespace

namespace {

// A conformation file holds torsions alone: read into an empty model it defines its torsion
// names and lists its records, and reports nothing, as there are no atoms to set them on.
TEST_F(Quelvane_files, a_file_of_torsions_alone_defines_and_lists_them_without_setting_any) {
  // Torsion_types defines Phi_x by four fine types. Torsions lists "Joint" and "Phi_x" rows with
  // the residue word "helix". The file has no Atoms table.
  const std::string p = write("Work/helix.conf",
                              "@Table Torsion_types\nt\nn\nPhi_x C_amide N_amide C_alpha C_amide\n"
                              "@Table Torsions\nt\nn\nJoint 180 helix\nPhi_x -57 helix\n@End\n");
  // Read into the fixture's model, which has no atoms yet.
  QV::Quelvane_file file(*model);
  file.set_builder(new QV::Default_builder);
  file.read(p.c_str());
  // Every report is a status. No torsion is set, so nothing about an atom is reported.
  for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << r;
  ASSERT_EQ(file.torsions().size(), 2u);
  EXPECT_EQ(file.torsions()[1].residue, QV::Text("helix"));
  // -57 degrees kept in radians.
  EXPECT_NEAR(file.torsions()[1].angle, -57 * M_PI / 180, 1e-12);
  // The file's torsion type is registered under its name, and lookup gives its four fine types in
  // order, the third being C_alpha.
  EXPECT_EQ(QV::torsion_definition("Phi_x")[2], QV::Text("C_alpha"));
}

}  // namespace
