/*
 * Tests the SYBYL mol2 reader by writing text to a work file and reading it in one of two ways:
 * through Model::load_replacing or pull_on, or straight through a Mol2_file given a
 * Default_builder. Each test then checks elements, coordinates, charges, bonds with their order
 * letters, and the exact text of the reports collected in user->reports. The fixture's
 * user->reports is shared by every read, so each test clears it before a read whose reports it
 * compares. The tests cover reading and its limits: the type is read only, and broken, cut-short,
 * repeated-id and unknown-record files each get their own reports.
 */
#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Mol2_file.h"
#include "Storable/Storable.h"
#include "support/Flaw_description.h"

#include "support/Installed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

const char* const ethanol =
    "# written by hand\n"
    "@<TRIPOS>MOLECULE\n"
    "ethanol, trial 2\n"
    " 3 2 1 0 0\n"
    "SMALL\n"
    "USER_CHARGES\n"
    "\n"
    "@<TRIPOS>ATOM\n"
    "  1 C1  0.0000  0.0000  0.0000 C.3   1 ETH  -0.1800\n"
    "  2 C2  1.5200  0.0000  0.0000 C.3   1 ETH   0.1450\n"
    "\n"
    "  3 O1  2.0500  1.3000  0.0000 O.3   1 ETH  -0.6830 BACKBONE\n"
    "@<TRIPOS>BOND\n"
    "  1 1 2 1\n"
    "  2 2 3 1\n"
    "@<TRIPOS>SUBSTRUCTURE\n"
    "  1 ETH 1 RESIDUE\n";

class Mol2_files : public km_test::Storable_fixture {
 protected:
  // Reads through Mol2_file itself rather than Model::load, so the reports it raises are only the
  // reader's own. Without a target it reads into a fresh other_model; with one, it adds to the
  // model already there.
  QV::Model& read_text(const std::string& text, QV::Model* into = nullptr) {
    const std::string p = write("Work/in.mol2", text);
    QV::Model& m = into != nullptr ? *into : other_model();
    QV::Mol2_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(p.c_str());
    return m;
  }
  // Pairs each "i-j" string from bonds_of with the letter of that bond's order, which relies on
  // bonds_of listing bonds in the order of m.bond(i). For example, a single bond between atoms 0
  // and 1 gives "0-1 s".
  static std::vector<std::string> bonds_with_orders(const QV::Model& m) {
    std::vector<std::string> out;
    const std::vector<std::string> pairs = bonds_of(m);
    QV::Order order;
    for (int i = 0; i < m.bond_count(); ++i)
      out.push_back(pairs[static_cast<std::size_t>(i)] + " " + m.bond(i).order(order).letter());
    return out;
  }
  // Builds the report a broken line yields for the shared input path. One test compares only its
  // start, through rfind at 0, while the others compare the whole report.
  std::string broken_at(int line, const std::string& description) const {
    return "error: File " + path("Work/in.mol2") + "\nis broken at line " + std::to_string(line) + ":\n" + description;
  }
};

// The ethanol text loaded with "auto detect" keeps its charges, its atom-name column (as
// mot_type_name), its file name and its molecule name as comment_line. The type's title names it,
// and the type reads bonds but cannot write.
TEST_F(Mol2_files, a_file_opens_with_its_atoms_charges_and_bonds_and_keeps_its_file_name) {
  const std::string p = write("Work/ethanol.mol2", ethanol);
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  EXPECT_EQ(elements(), "CCO");
  EXPECT_EQ(bonds_with_orders(*model), (std::vector<std::string>{"0-1 s", "1-2 s"}));
  EXPECT_EQ(model->molecule_count(), 1);  // detected: the format gives none
  EXPECT_DOUBLE_EQ(model->atom(1).x(), 1.52);
  EXPECT_DOUBLE_EQ(model->atom(2).y(), 1.3);
  EXPECT_DOUBLE_EQ(model->atom(0).charge(), -0.18);
  EXPECT_DOUBLE_EQ(model->atom(2).charge(), -0.683);
  EXPECT_STREQ(model->atom(2).kit().mot_type_name().c_str(), "O1");
  EXPECT_STREQ(model->kit().file_name.c_str(), p.c_str());
  EXPECT_STREQ(model->kit().comment_line.c_str(), "ethanol, trial 2");
  EXPECT_STREQ(model->kit().storable().file_type().title().c_str(), "SYBYL mol2");

  const QV::Model_file& type = QV::Model_file::by_title("SYBYL mol2");
  EXPECT_TRUE(type.can_read() && type.gives_bonds());
  EXPECT_FALSE(type.can_write() || type.gives_molecules());
  EXPECT_STREQ(type.extension(0).c_str(), "mol2");
  EXPECT_STREQ(type.extension(1).c_str(), "ml2");
}

// A pull-on of a file that breaks off changes nothing, not even the comment line read before
// the break; so does one cut short (fewer atoms or bonds than its header gives), which would move
// some atoms only. The user hears of it once. The same file whole moves the atoms.
TEST_F(Mol2_files, a_pull_on_of_a_broken_or_cut_short_file_changes_nothing) {
  const std::string p = write("Work/ethanol.mol2", ethanol);
  model->load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  std::string moved = ethanol;
  // Replaces the 16 characters of "ethanol, trial 2" with a new name, so that a failed pull-on can
  // be told apart by the name it leaves.
  moved.replace(moved.find("ethanol, trial 2"), 16, "ethanol, moved");
  // Moves atom 2 from x 1.52 to 1.70 by rewriting the 14 characters of its line head.
  moved.replace(moved.find("  2 C2  1.5200"), 14, "  2 C2  1.7000");
  std::string broken = moved;
  broken.replace(broken.find("  2 2 3 1"), 9, "  2 2 3 zz");
  const std::string where = write("Work/in.mol2", broken);
  user->reports.clear();
  model->pull_on(where.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(1).x(), 1.52);
  EXPECT_STREQ(model->kit().comment_line.c_str(), "ethanol, trial 2");
  ASSERT_FALSE(user->reports.empty());
  EXPECT_EQ(user->reports.back().rfind(broken_at(15, "  2 2 3 zz"), 0), 0u) << user->reports.back();

  // Each text ends just before its cut. The first keeps all three atoms and one bond. The second
  // loses atom 3 and the whole BOND record, so both fall short of the header's 3 atoms and 2
  // bonds.
  const char* const cuts[] = {"  2 2 3 1\n", "\n  3 O1  2.0500"};  // a bond; an atom and the bonds
  for (const char* cut : cuts) {
    SCOPED_TRACE(cut);
    // This writes to the same path as where, so the pull-on below reads the cut text.
    write("Work/in.mol2", moved.substr(0, moved.find(cut)));
    user->reports.clear();
    model->pull_on(where.c_str(), "auto detect");
    EXPECT_DOUBLE_EQ(model->atom(1).x(), 1.52);
    EXPECT_STREQ(model->kit().comment_line.c_str(), "ethanol, trial 2");
    std::vector<std::string> errors;
    for (const std::string& r : user->reports)
      if (r.rfind("error: ", 0) == 0) errors.push_back(r);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
    EXPECT_NE(errors[0].find("cut short"), std::string::npos) << errors[0];
  }

  // The edited file whole is the control case: the pull-on now moves atom 2 and takes the new
  // name.
  write("Work/in.mol2", moved);
  model->pull_on(where.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(1).x(), 1.7);
  EXPECT_STREQ(model->kit().comment_line.c_str(), "ethanol, moved");
}

TEST_F(Mol2_files, a_model_read_from_mol2_is_never_reported_as_saved) {
  const std::string p = write("Work/ethanol.mol2", ethanol);
  model->load_replacing(p.c_str(), "auto detect");
  QV::Storable& storable = model->kit().storable();
  EXPECT_TRUE(storable.is_named());
  EXPECT_FALSE(storable.file_type().can_write());
  // Writing under the current type fails, and the file read is left as it was.
  EXPECT_FALSE(storable.write(false));
  EXPECT_EQ(read(p), ethanol);
  EXPECT_FALSE(model->save(path("Work/copy.mol2").c_str(), "auto detect"));
  ASSERT_FALSE(user->reports.empty());
  EXPECT_EQ(user->reports.back(), "error: Can not save file " + path("Work/copy.mol2") +
                                      ": SYBYL mol2 files are read only; save the model in another format.");
  EXPECT_FALSE(std::filesystem::exists(path("Work/copy.mol2")));
  // Another format saves it.
  EXPECT_TRUE(model->save(path("Work/copy.hin").c_str(), "auto detect"));
}

// Each case pairs a SYBYL type with its element symbol. An empty symbol means sybyl_element must
// return false. The cases show that bare symbols and dotted suffixes are accepted in upper case
// ("FE", "S.O2"), while lower-case forms ("c.3", "fe.oh") and unknown suffixes ("C.xx", "N.5") are
// refused.
TEST_F(Mol2_files, sybyl_types_give_their_elements) {
  struct Case {
    const char* type;
    const char* element;  // empty: no SYBYL type
  };
  const Case cases[] = {{"C.ar", "C"},  {"S.o2", "S"},     {"S.O2", "S"},       {"N.pl3", "N"},  {"LP", "Lp"},
                        {"Du", "Dummy"}, {"Hal", "Unknown"}, {"Any", "Any"},     {"Fe", "Fe"},    {"Co.oh", "Co"},
                        {"Cr.th", "Cr"}, {"Ti.oh", "Ti"},   {"FE", "Fe"},        {"BR", "Br"},     {"XX", ""},   {"F1", ""},   {"C.xx", ""},    {"c.3", ""},
                        {"N.5", ""},     {"H.x", ""},       {"Du.x", ""},        {"fe.oh", ""},   {".oh", ""}};
  for (const Case& c : cases) {
    QV::Element element;
    const bool known = QV::Mol2_file::sybyl_element(c.type, element);
    // The symbol is compared only when the type is known, because element is left unchecked on
    // failure.
    EXPECT_EQ(known, *c.element != 0) << c.type;
    if (known) { EXPECT_STREQ(element.symbol(), c.element) << c.type; }
  }
}

TEST_F(Mol2_files, optional_fields_bond_types_and_continued_lines) {
  // The header gives only an atom count, and the sixth data line, "comment line", becomes the
  // model's comment_line and a status report. Of the seven bond lines, the one typed "nc" makes no
  // bond, which leaves six. The other types map to letters: AR to a, am to m, du to y, un to u, 2
  // to d and 3 to t.
  QV::Model& m = read_text(
      "@<TRIPOS>MOLECULE\nmix\n5\nPROTEIN\nNO_CHARGES\n****\ncomment line\n"
      "@<TRIPOS>ATOM\n"
      "1 A 0 0 0 C.ar\n"               // no subst_id, subst_name or charge: no charge
      "2 B 1.4 0 0 C.ar 1 SUB 0.25\n"
      "3 C 2.8 0 \\\n"                  // continued: z and the type on the next line
      "  0 N.am 2 SUB2 -0.5\n"
      "4 D 4.2 0 0 Fe\n"
      "5 E 5.6 0 0 Co.oh\n"
      "@<TRIPOS>BOND\n"
      "1 1 2 AR\n2 2 3 am\n3 3 4 nc\n4 4 5 du\n5 1 5 un\n6 1 3 2\n7 2 4 3\n");
  // The status report of the comment line is the only report: missing optional atom fields and the
  // continued line raise nothing.
  EXPECT_EQ(user->reports, std::vector<std::string>{"status: comment line"});
  EXPECT_EQ(elements(m), "CCNFeCo");
  EXPECT_DOUBLE_EQ(m.atom(0).charge(), 0);
  EXPECT_DOUBLE_EQ(m.atom(1).charge(), 0.25);
  EXPECT_DOUBLE_EQ(m.atom(2).charge(), -0.5);
  EXPECT_DOUBLE_EQ(m.atom(2).x(), 2.8);
  // "nc": the two atoms are not connected, so no bond.
  EXPECT_EQ(bonds_with_orders(m), (std::vector<std::string>{"0-1 a", "1-2 m", "3-4 y", "0-4 u", "0-2 d", "1-3 t"}));
  EXPECT_STREQ(m.kit().comment_line.c_str(), "comment line");
}

// A "not connected" bond made a bond without order, which no other format could write.
TEST_F(Mol2_files, a_not_connected_bond_is_no_bond_and_the_model_saves_in_every_format) {
  // With the "nc" bond dropped, only one bond is left, and every report is a status one.
  model->load_replacing(write("Work/nc.mol2",
                              "@<TRIPOS>MOLECULE\nnc\n3 2\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n"
                              "2 C2 1.52 0 0 C.3\n3 O1 2.05 1.3 0 O.3\n@<TRIPOS>BOND\n1 1 2 1\n2 2 3 nc\n")
                            .c_str(),
                        "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  EXPECT_EQ(bonds_with_orders(*model), std::vector<std::string>{"0-1 s"});
  for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << r;
  // Each file is saved, then loaded back into a fresh model. All three atoms must return in every
  // format.
  for (const char* saved : {"Work/nc.hin", "Work/nc.qvl", "Work/nc.pdb", "Work/nc.xyz"}) {
    EXPECT_TRUE(model->save(path(saved).c_str(), "auto detect")) << saved << ": " << user->reports.back();
    QV::Model& back = other_model();
    back.load_replacing(path(saved).c_str(), "auto detect");
    EXPECT_EQ(back.atom_count(), 3) << saved;
  }
}

TEST_F(Mol2_files, bonds_join_the_atoms_of_their_own_molecule_record) {
  // Three records whose ids start again at 1, read into a model that already has atoms.
  QV::Model& m = other_model();
  // The first record adds O and C at indices 0 and 1.
  read_text("@<TRIPOS>MOLECULE\nfirst\n2 1\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 O 0 0 0 O.2\n2 C 1.2 0 0 C.2\n"
            "@<TRIPOS>BOND\n1 1 2 2\n",
            &m);
  std::string text;
  for (const char* name : {"second", "third"}) {
    text += std::string("@<TRIPOS>MOLECULE\n") + name + "\n3 2\nSMALL\nNO_CHARGES\n";
    text += "@<TRIPOS>ATOM\n3 H3 0 5 0 H\n1 N1 0 6 0 N.3\n2 H2 1 6 0 H\n@<TRIPOS>BOND\n1 1 2 1\n2 3 1 1\n";
  }
  // Each later record adds H3, N1 and H2 in that order, at indices 2 to 4, and then 5 to 7.
  // Because ids count within their own record, bond "1 1 2" joins N1 and H2 (3-4, then 6-7), and
  // bond "2 3 1" joins H3 and N1 (2-3, then 5-6).
  read_text(text, &m);
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  EXPECT_EQ(elements(m), "OCHNHHNH");
  EXPECT_EQ(bonds_with_orders(m), (std::vector<std::string>{"0-1 d", "3-4 s", "2-3 s", "6-7 s", "5-6 s"}));
  EXPECT_STREQ(m.kit().comment_line.c_str(), "third");
}

TEST_F(Mol2_files, each_broken_line_is_reported_with_its_physical_number_and_what_came_before_stays) {
  const std::string head = "@<TRIPOS>MOLECULE\nm\n2\nSMALL\nNO_CHARGES\n# comment\n\n@<TRIPOS>ATOM\n1 A 0 0 0 C.3\n";
  // Line 10 is the first line after the head. A second molecule record ends the first, which
  // holds one of its two atoms.
  const std::string short_of_two = "error: File " + path("Work/in.mol2") +
                                   ", molecule 1: the file holds 1 atoms and 0 bonds where its header gives 2 atoms; "
                                   "it is cut short or damaged. What it holds was read.";
  // A case holds the text after the head and the line its error names, along with the atoms and
  // bonds still in the model after the error.
  struct Case {
    std::string tail;
    int line;
    std::string description;
    int atoms;
    int bonds;
    std::vector<std::string> before = {};  // reports before the error
  };
  // The three cases that start a second MOLECULE record first report the first record short of its
  // two atoms (short_of_two). A status report of the comment may also come before the break.
  const Case cases[] = {
      {"2 B 1 0 C.3\n", 10,
       "2 B 1 0 C.3\nThe z coordinate 'C.3' at column 9 is not one finite number.\n"
       "Format of ATOM data line should be:\natom_id atom_name x y z atom_type [subst_id [subst_name "
       "[charge [status_bit]]]]",
       1, 0},
      {"2 B 1 0 nan C.3\n", 10,
       "2 B 1 0 nan C.3\nThe z coordinate 'nan' at column 9 is not one finite number.\n"
       "Format of ATOM data line should be:\natom_id atom_name x y z atom_type [subst_id [subst_name "
       "[charge [status_bit]]]]",
       1, 0},
      {"2 B 1 0 0 XX\n", 10, "'XX' is not a SYBYL atom type.", 1, 0},
      {"2 B 1 0 0 C.xyz\n", 10, "'C.xyz' is not a SYBYL atom type.", 1, 0},
      {"2 B 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 1 x 1\n", 12,
       "1 1 x 1\nFormat of BOND data line should be:\nbond_id origin_atom_id target_atom_id bond_type [status_bits]", 2,
       0},
      {"2 B 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 7 2 1\n", 12, "1 7 2 1\nOrigin atom 7 is not found.", 2, 0},
      {"2 B 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 1 2 ar\n2 1 7 1\n", 13, "2 1 7 1\nTarget atom 7 is not found.", 2, 1},
      {"2 B 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 1 2 1\n2 2 2 1\n", 13, "2 2 2 1\nAtom C 2 can not be bound to itself.", 2, 1},
      {"2 B 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 1 2 4\n", 12,
       "1 1 2 4\n4 is not a valid type.\nValid types: 1, 2, 3, am, ar, du, un, nc.", 2, 0},
      {"@<tripos>BOND\n", 10, "@<tripos>BOND\nThis is not TRIPOS Record Type Indicator.", 1, 0},
      {"@FOO\n", 10, "@FOO\nThis is not TRIPOS Record Type Indicator.", 1, 0},
      {"2 B 1.5 0 \\\n\n# only comments follow\n", 12, "Blank line should not be here.", 1, 0},
      {"@<TRIPOS>MOLECULE\nn\nmany\n", 12,
       "many\nSecond MOLECULE data line should contain number of atoms.", 1, 0, {short_of_two}},
      {"@<TRIPOS>MOLECULE\nn\n1\nSMALL\nCHARGES\n", 14,
       "CHARGES\nFourth MOLECULE data line should contain the type of charges associated with the molecule.\nValid "
       "types: NO_CHARGES, DEL_RE, GASTEIGER, GAST_HUCK, HUCKEL, PULLMAN, GAUSS80_CHARGES,\nAMPAC_CHARGES, "
       "MULLIKEN_CHARGES, DICT_CHARGES, MMFF94_CHARGES, USER_CHARGES",
       1, 0, {short_of_two}},
      {"@<TRIPOS>MOLECULE\nn\n1\nSMALL\nNO_CHARGES\n****\nc\nseventh\n", 17,
       "MOLECULE record should consist of six data lines", 1, 0, {short_of_two, "status: c"}},
  };
  // Each case reads into a fresh model. The atom and bond counts show that what came before the
  // broken line is kept.
  for (const Case& c : cases) {
    user->reports.clear();
    QV::Model& m = read_text(head + c.tail);
    std::vector<std::string> expected = c.before;
    expected.push_back(broken_at(c.line, c.description));
    EXPECT_EQ(user->reports, expected) << c.tail;
    EXPECT_EQ(m.atom_count(), c.atoms) << c.tail;
    EXPECT_EQ(m.bond_count(), c.bonds) << c.tail;
  }

  user->reports.clear();
  read_text("1 A 0 0 0 C.3\n");
  EXPECT_EQ(user->reports, std::vector<std::string>{broken_at(
                               1, "1 A 0 0 0 C.3\nThis data line comes before the first TRIPOS Record Type Indicator.")});

  user->reports.clear();
  // A lone MOLECULE indicator with no data lines raises no report at all, not even a cut-short
  // one.
  read_text("@<TRIPOS>MOLECULE\n");
  EXPECT_TRUE(user->reports.empty());

  user->reports.clear();
  // Here a file that cannot be opened becomes an error report, not a failure thrown to the caller.
  QV::Model& m = other_model();
  QV::Mol2_file file(m);
  file.set_builder(new QV::Default_builder);
  file.read(path("Work/absent.mol2").c_str());
  EXPECT_EQ(user->reports, std::vector<std::string>{"error: Cannot open file " + path("Work/absent.mol2")});
}

// What a record holds is kept, and a record that holds fewer atoms or bonds than its header
// gives, or gives one id to two atoms, is reported once at its end.
TEST_F(Mol2_files, a_record_short_of_its_header_or_with_a_repeated_id_keeps_its_atoms_and_is_reported) {
  const std::string text = ethanol;
  // This cut keeps everything before the BOND record: 3 atoms and no bonds.
  const std::string no_bonds = text.substr(0, text.find("@<TRIPOS>BOND"));
  // The cut ends after the blank line that comes before atom 3, so 2 atoms are read.
  const std::string two_atoms = text.substr(0, text.find("\n  3 O1") + 1);
  // The cut ends before the second bond line, so one bond is read.
  const std::string one_bond = text.substr(0, text.find("  2 2 3 1"));
  std::string twice = text;
  twice.insert(twice.find("@<TRIPOS>BOND"), "  2 H1  3.0000  0.0000  0.0000 H     1 ETH   0.0000\n");
  const std::string in = "error: File " + path("Work/in.mol2") + ", molecule ";
  const std::string tail = "; it is cut short or damaged. What it holds was read.";
  struct Case {
    const char* what;
    std::string text;
    int atoms, bonds;
    std::vector<std::string> reports;
  };
  // In the last case, two copies of the text read as two records. The second record lacks its
  // bonds, giving 6 atoms and 2 bonds, and the report names molecule 2.
  const Case cases[] = {
      {"whole", text, 3, 2, {}},
      {"no bonds", no_bonds, 3, 0, {in + "1: the file holds 3 atoms and 0 bonds where its header gives 3 atoms and 2 bonds" + tail}},
      {"two atoms", two_atoms, 2, 0, {in + "1: the file holds 2 atoms and 0 bonds where its header gives 3 atoms and 2 bonds" + tail}},
      {"one bond", one_bond, 3, 1, {in + "1: the file holds 3 atoms and 1 bonds where its header gives 3 atoms and 2 bonds" + tail}},
      // The bonds to id 2 go to the later atom of that id, the hydrogen.
      {"an id twice", twice, 4, 2,
       {in + "1: atom ids given to more than one atom: 2. Each later atom was added and takes the bonds that name its id."}},
      {"second record short", text + no_bonds, 6, 2,
       {in + "2: the file holds 3 atoms and 0 bonds where its header gives 3 atoms and 2 bonds" + tail}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(user->reports, c.reports);
    EXPECT_EQ(m.atom_count(), c.atoms);
    EXPECT_EQ(m.bond_count(), c.bonds);
  }
  QV::Model& m = read_text(twice);
  EXPECT_EQ(bonds_of(m), (std::vector<std::string>{"0-3", "3-2"}));
}

// A real file cut short opens with what it holds, and the user hears how much is missing.
TEST_F(Mol2_files, a_real_file_cut_short_opens_with_what_it_holds_and_says_so) {
  const std::string dioxin = "/usr/share/doc/openbabel/examples/dioxin.mol2";
  // The test skips when the example file is not installed.
  if (!std::filesystem::exists(dioxin)) KM_SKIP_MISSING("openbabel's examples are not installed");
  const std::string whole = read(dioxin);
  // Cut at a line end near 55 %, and count what is left with a plain split of the sections.
  const std::string cut = whole.substr(0, whole.find('\n', whole.size() * 55 / 100) + 1);
  int atoms = 0, bonds = 0, header_atoms = 0, header_bonds = 0;
  std::string section;
  int molecule_line = 0;
  for (const std::string& line : lines_of(cut)) {
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      section = line;
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The counts come from the second non-blank MOLECULE line, for example " 3 2 1 0 0" gives 3
    // and 2. Because of short-circuit evaluation, molecule_line grows only inside that record.
    if (section == "@<TRIPOS>MOLECULE" && ++molecule_line == 2) std::istringstream(line) >> header_atoms >> header_bonds;
    if (section == "@<TRIPOS>ATOM") ++atoms;
    if (section == "@<TRIPOS>BOND") ++bonds;
  }
  // This check makes sure the cut actually removed atoms or bonds; otherwise no cut-short report
  // would be expected.
  ASSERT_LT(atoms + bonds, header_atoms + header_bonds);
  const std::string p = write("Work/dioxin.mol2", cut);
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(model->atom_count(), atoms);
  EXPECT_EQ(model->bond_count(), bonds);
  ASSERT_FALSE(user->reports.empty());
  EXPECT_EQ(user->reports.back(), "error: File " + p + ", molecule 1: the file holds " + std::to_string(atoms) +
                                      " atoms and " + std::to_string(bonds) + " bonds where its header gives " +
                                      std::to_string(header_atoms) + " atoms and " + std::to_string(header_bonds) +
                                      " bonds; it is cut short or damaged. What it holds was read.");
}

// The names of a Mol2 file's atoms are written by the formats that have a name column.
TEST_F(Mol2_files, atom_names_are_written_by_the_pdb_and_hyperchem_writers) {
  model->load_replacing(write("Work/ethanol.mol2", ethanol).c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  for (const char* saved : {"Work/ethanol.pdb", "Work/ethanol.hin"}) {
    SCOPED_TRACE(saved);
    ASSERT_TRUE(model->save(path(saved).c_str(), "auto detect"));
    QV::Model& back = other_model();
    back.load_replacing(path(saved).c_str(), "auto detect");
    std::vector<std::string> names;
    // The PDB reader fills pdb attributes and the HyperChem reader fills hyperchem ones, so the
    // name is taken from whichever the atom has.
    for (int i = 0; i < back.atom_count(); ++i)
      names.emplace_back(back.atom(i).kit().has_pdb_attributes() ? back.atom(i).kit().pdb().name().c_str()
                                                                 : back.atom(i).kit().hyperchem().name().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "O1"}));
  }
}

TEST_F(Mol2_files, unknown_molecule_types_and_unknown_tripos_records_are_warned_about_and_reading_goes_on) {
  // An unknown molecule type is only warned about, and the record's atoms are still read. Both
  // ATOM records add atoms, giving two in all. CRYSIN is not named in the warning, while each
  // unknown record type is named once, in the order first seen.
  QV::Model& m = read_text(
      "@<TRIPOS>MOLECULE\nm\n2\nBIOPOLYMER\nNO_CHARGES\n"
      "@<TRIPOS>ATOM\n1 A 0 0 0 C.3\n"
      "@<TRIPOS>PHARMACOPHORE\nwhatever it holds\n"
      "@<TRIPOS>CRYSIN\n 10 10 10 90 90 90 1 1\n"
      "@<TRIPOS>PHARMACOPHORE\nagain\n@<TRIPOS>SCORE\n1.5\n"
      "@<TRIPOS>ATOM\n2 B 1.5 0 0 C.3\n");
  EXPECT_EQ(m.atom_count(), 2);
  EXPECT_EQ(user->reports,
            (std::vector<std::string>{
                "warning: Problem in line:\nBIOPOLYMER\nThird MOLECULE data line should contain molecule type.\nValid "
                "types: SMALL, PROTEIN, NUCLEIC_ACID, SACCHARIDE",
                "warning: File " + path("Work/in.mol2") +
                    " has records of unknown types, which were skipped: @<TRIPOS>PHARMACOPHORE, @<TRIPOS>SCORE."}));
}

}  // namespace
