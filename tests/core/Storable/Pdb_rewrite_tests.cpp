#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Storable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Saving a PDB file that was opened writes back what was read of it: record kinds, occupancies,
// temperature factors and the CRYST1 record; what is not read is named before it is lost.
namespace {

const std::string crambin = std::string(KM_SOURCE_DIR) + "/data/Tests/1crn.pdb";

std::string trimmed(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first, field.find_last_not_of(' ') - first + 1);
}

class Pdb_rewrite : public km_test::Storable_fixture {
 protected:
  // A copy of the wwPDB entry 1CRN in the tree's Work folder, opened into the model.
  std::string open_crambin() {
    const std::string copy = path("Work/1crn.pdb");
    std::filesystem::copy_file(crambin, copy, std::filesystem::copy_options::overwrite_existing);
    model->load_replacing(copy.c_str(), "auto detect");
    return copy;
  }
  // The lines of the file whose record name (columns 1-6) is one of the given.
  static std::vector<std::string> records(const std::string& text, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (std::string line : lines_of(text)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // the entry has CR LF ends
      for (const std::string& name : names)
        if (line.compare(0, 6, name) == 0) out.push_back(line);
    }
    return out;
  }
};

// The entry's own text is the reference: each written atom record holds the read record's
// columns 1-66 and 77-78 exactly, and the cell record is the entry's, space group and Z included.
TEST_F(Pdb_rewrite, an_opened_entry_saved_over_itself_keeps_every_atom_field_and_its_cell_record) {
  const std::string file = open_crambin();
  ASSERT_EQ(model->atom_count(), 327);
  const std::string original = read(crambin);
  QV::Text failure;
  ASSERT_TRUE(model->kit().storable().write(false, &failure)) << failure.c_str();
  const std::string written = read(file);

  const std::vector<std::string> cell = records(original, {"CRYST1"});
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(records(written, {"CRYST1"}), cell);
  EXPECT_EQ(lines_of(written).front(), cell.front());

  const std::vector<std::string> before = records(original, {"ATOM  ", "HETATM"});
  const std::vector<std::string> after = records(written, {"ATOM  ", "HETATM"});
  ASSERT_EQ(before.size(), 327u);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i]);
    ASSERT_GE(after[i].size(), 78u);
    EXPECT_EQ(after[i].substr(0, 66), before[i].substr(0, 66));
    EXPECT_EQ(after[i].substr(76, 2), before[i].substr(76, 2));
  }

  // Read back, every field the writer wrote is on the atoms again.
  QV::Model& back = other_model();
  back.load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), 327);
  EXPECT_STREQ(back.kit().crystal_record.c_str(), cell.front().c_str());
  EXPECT_FALSE(back.kit().boundary_conditions().is_periodic()) << "P 1 21 1 holds no periodic box";
  for (int i = 0; i < back.atom_count(); ++i) {
    const std::string& line = before[static_cast<std::size_t>(i)];
    SCOPED_TRACE(line);
    const QV::Pdb_attributes& pdb = back.atom(i).kit().pdb();
    EXPECT_EQ(pdb.record(), line.compare(0, 6, "HETATM") == 0 ? QV::Pdb_attributes::hetero_record
                                                              : QV::Pdb_attributes::atom_record);
    ASSERT_TRUE(pdb.has_occupancy());
    EXPECT_DOUBLE_EQ(pdb.occupancy(), std::stod(line.substr(54, 6)));
    ASSERT_TRUE(pdb.has_temperature_factor());
    EXPECT_DOUBLE_EQ(pdb.temperature_factor(), std::stod(line.substr(60, 6)));
    EXPECT_EQ(pdb.number(), std::stoi(line.substr(6, 5)));
    EXPECT_EQ(std::string(pdb.name().c_str()), trimmed(line.substr(12, 4)));
    EXPECT_EQ(std::string(pdb.residue_name().c_str()), line.substr(17, 3));
    EXPECT_EQ(pdb.chain_id(), static_cast<int>(line[21]));
    EXPECT_EQ(pdb.residue_number(), std::stoi(line.substr(22, 4)));
    EXPECT_EQ(back.atom(i).charge(), 0) << "the temperature factor is no charge";
  }
}

// HETATM records stay HETATM records and ATOM records ATOM, whatever the residue's name; an
// atom record without occupancy keeps the program's charge in columns 61-66.
TEST_F(Pdb_rewrite, record_kinds_and_occupancies_go_back_as_read_and_charges_where_none_was) {
  const std::string text =
      "HETATM    1  O   HOH A   1       1.000   2.000   3.000  0.50 20.25           O\n"
      "ATOM      2  C   XYZ A   2       4.000   5.000   6.000  1.00 -3.10           C\n"
      "HETATM    3  N   GLY A   3       7.000   8.000   9.000      -0.420           N\n";
  const std::string p = write("Work/kinds.pdb", text);
  model->load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  ASSERT_TRUE(model->kit().storable().write(false));
  const std::vector<std::string> lines = lines_of(read(p));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> input = lines_of(text);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i].substr(0, 66), input[i].substr(0, 66)) << i;
}

// Columns that only some programs fill go back as read: a CHARMM water's four-letter residue
// name and segment id, an ion's formal charge, the alternate-location letter of the location
// read, a name standing in column 13 for a one-letter element, serial numbers with gaps and the
// TER records between chains. Reread, every field is what the first read gave.
TEST_F(Pdb_rewrite, segment_ids_charges_long_residue_names_locations_and_chain_ends_go_back_as_read) {
  const std::vector<std::string> kept = {
      "ATOM      1  N   ALA A   1      11.104   6.134  -6.504  1.00  0.00      PROA N1+",
      "ATOM      2  CA  ALA A   1      11.639   6.071  -5.147  1.00  0.00      PROA C  ",
      "ATOM      3  CB AALA A   1      11.000   7.000  -4.000  0.60 12.00      PROA C  ",
      "TER       4      ALA A   1                                                      ",
      "ATOM      6  OH2 TIP3W   7       1.000   2.000   3.000  1.00  0.00      WT1  O  ",
      "ATOM      7 H1   TIP3W   7       1.500   2.000   3.000  1.00  0.00      WT1  H  ",
      "HETATM   12 ZN    ZN B 101      -4.000   5.000  -6.000  1.00 20.00          ZN2+",
      "HETATM   13 C1   LIG B 102       7.000   8.000   9.000  0.50 30.00           C  ",
  };
  const std::string dropped = "ATOM      4  CB BALA A   1      11.100   7.100  -4.100  0.40 13.00      PROA C  ";
  std::string text;
  for (const std::string& line : kept) {
    text += line + "\n";
    if (line.compare(17, 3, "ALA") == 0 && line[16] == 'A') text += dropped + "\n";
  }
  const std::string p = write("Work/charmm.pdb", text);
  QV::Model& first = other_model();
  first.load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(first.atom_count(), 7);
  const QV::Model_file& pdb = QV::Model_file::by_title("Protein Data Bank");
  EXPECT_STREQ(pdb.lost_by_rewriting(p.c_str()).c_str(), "atoms of alternate locations after the first (1)");
  ASSERT_TRUE(first.kit().storable().write(false));
  EXPECT_EQ(lines_of(read(p)), kept);
  EXPECT_STREQ(pdb.lost_by_rewriting(p.c_str()).c_str(), "");

  QV::Model& back = other_model();
  back.load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), first.atom_count());
  for (int i = 0; i < back.atom_count(); ++i) {
    SCOPED_TRACE(i);
    const QV::Pdb_attributes& a = first.atom(i).kit().pdb();
    const QV::Pdb_attributes& b = back.atom(i).kit().pdb();
    EXPECT_EQ(b.number(), a.number());
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.name_column(), a.name_column());
    EXPECT_EQ(b.residue_name(), a.residue_name());
    EXPECT_EQ(b.residue_number(), a.residue_number());
    EXPECT_EQ(b.chain_id(), a.chain_id());
    EXPECT_EQ(b.insertion_code(), a.insertion_code());
    EXPECT_EQ(b.alternate_location(), a.alternate_location());
    EXPECT_EQ(b.segment(), a.segment());
    EXPECT_EQ(b.formal_charge(), a.formal_charge());
    EXPECT_EQ(b.record(), a.record());
    EXPECT_EQ(b.ends_chain(), a.ends_chain());
    EXPECT_EQ(b.occupancy(), a.occupancy());
    EXPECT_EQ(b.temperature_factor(), a.temperature_factor());
    EXPECT_TRUE(back.atom(i).element() == first.atom(i).element());
  }
  EXPECT_STREQ(std::string(back.atom(3).kit().pdb().segment()).c_str(), "WT1 ");
  EXPECT_STREQ(back.atom(3).kit().pdb().residue_name().c_str(), "TIP3");
  EXPECT_EQ(std::string(back.atom(5).kit().pdb().formal_charge()), "2+");
  EXPECT_EQ(back.atom(2).kit().pdb().alternate_location(), 'A');
  EXPECT_TRUE(back.atom(2).kit().pdb().ends_chain());
}

// Columns the writer can not give back as they were are named with their counts before the
// file is replaced: text in columns the format leaves blank, coordinates with more decimals than
// three, serial numbers that do not rise.
TEST_F(Pdb_rewrite, atom_record_columns_a_save_would_change_are_named_with_their_counts) {
  const std::string text =
      "ATOM      5  N   GLY A   1       1.000   2.000   3.000  1.00  0.00 NOTE1     N  \n"
      "ATOM      3  CA  GLY A   1      1.0001   2.000   3.000  1.00  0.00 NOTE2     C  \n"
      "ATOM      4  C   GLY A   1       1.000   2.000   3.000  1.00  0.00           C  \n";
  const std::string p = write("Work/odd.pdb", text);
  const QV::Model_file& pdb = QV::Model_file::by_title("Protein Data Bank");
  EXPECT_STREQ(pdb.lost_by_rewriting(p.c_str()).c_str(),
               "serial numbers of atom records (3), x coordinates (1), atom-record columns 67-72 (2)");
}

// A cell record is written back as read while it says what the model is; a cell the user
// changed or removed is written as the model has it.
TEST_F(Pdb_rewrite, the_cell_record_read_goes_back_unless_the_model_changed_its_box) {
  const std::string atom = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00  0.00           C\n";
  const std::string p1 = "CRYST1   10.000   12.000   14.000  90.00  90.00  90.00 P 1           2";
  const std::string monoclinic = "CRYST1   40.960   18.650   22.520  90.00  90.77  90.00 P 1 21 1      2";
  const std::string cube = "CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1";
  enum Change { none, new_box, vacuum, longer_by_hundredth, wider_by_tenth_degree };
  struct Case {
    std::string read;
    Change change;
    std::string written;  // empty: no cell record
  } cases[] = {
      {monoclinic, none, monoclinic},
      {cube, none, cube},
      {p1, none, p1},
      {p1, new_box, "CRYST1   11.000   12.000   14.000  90.00  90.00  90.00 P 1           1"},
      // Changes far below half an angstrom or a degree show too.
      {p1, longer_by_hundredth, "CRYST1   10.010   12.000   14.000  90.00  90.00  90.00 P 1           1"},
      {p1, wider_by_tenth_degree, "CRYST1   10.000   12.000   14.000  90.00  90.10  90.00 P 1           1"},
      {p1, vacuum, ""},
      {monoclinic, new_box, "CRYST1   11.000   12.000   14.000  90.00  90.00  90.00 P 1           1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read + " change " + std::to_string(c.change));
    const std::string p = write("Work/cell.pdb", c.read + "\n" + atom);
    QV::Model& m = other_model();
    m.load_replacing(p.c_str(), "auto detect");
    ASSERT_EQ(m.atom_count(), 1);
    QV::Boundary_conditions& conditions = m.kit().boundary_conditions();
    if (c.change == new_box) {
      m.kit().box().set_lattice_parameters(11, 12, 14, 90, 90, 90);
      conditions.use_model_box();
    }
    if (c.change == vacuum) conditions.set_type("Vacuum");
    if (c.change == longer_by_hundredth) m.kit().box().set_lattice_parameters(10.01, 12, 14, 90, 90, 90);
    if (c.change == wider_by_tenth_degree) m.kit().box().set_lattice_parameters(10, 12, 14, 90, 90.1, 90);
    ASSERT_TRUE(m.kit().storable().write(false));
    const std::vector<std::string> lines = lines_of(read(p));
    ASSERT_EQ(lines.size(), c.written.empty() ? 1u : 2u);
    if (!c.written.empty()) {
      EXPECT_EQ(lines[0], c.written);
    }
  }
}

// Saving over a file drops what was not read of it: the records are named with their counts
// before the file is replaced. A file this program wrote holds nothing more.
TEST_F(Pdb_rewrite, what_a_save_over_a_file_would_drop_is_named_with_its_counts) {
  const QV::Model_file& pdb = QV::Model_file::by_title("Protein Data Bank");
  const std::string lost = pdb.lost_by_rewriting(crambin.c_str()).c_str();
  for (const char* named : {"HEADER (1)", "TITLE (2)", "REMARK (224)", "SEQRES (4)", "HELIX (2)", "SHEET (2)",
                            "SSBOND (3)", "ORIGX1 (1)", "SCALE3 (1)", "CONECT (6)", "MASTER (1)"})
    EXPECT_NE(lost.find(named), std::string::npos) << named << " in " << lost;
  std::vector<std::string> names;
  for (std::size_t at = 0; at < lost.size();) {
    const std::size_t end = lost.find(" (", at);
    names.push_back(lost.substr(at, end - at));
    const std::size_t next = lost.find(", ", end);
    at = next == std::string::npos ? lost.size() : next + 2;
  }
  for (const char* kept : {"ATOM", "HETATM", "CRYST1", "TER", "END"})
    EXPECT_EQ(std::count(names.begin(), names.end(), kept), 0) << kept << " in " << lost;
  EXPECT_EQ(lost.find("HEADER (1), "), 0u) << "in the order of the file: " << lost;

  const std::string file = open_crambin();
  ASSERT_TRUE(model->kit().storable().write(false));
  EXPECT_STREQ(pdb.lost_by_rewriting(file.c_str()).c_str(), "");
  EXPECT_STREQ(pdb.lost_by_rewriting(path("Work/absent.pdb").c_str()).c_str(), "");

  // Models after the first and alternate locations after the first are not read either.
  const std::string models = write("Work/models.pdb",
                                   "MODEL        1\n"
                                   "ATOM      1  CA AGLY A   1       1.000   2.000   3.000  0.50  0.00           C\n"
                                   "ATOM      2  CA BGLY A   1       1.100   2.000   3.000  0.50  0.00           C\n"
                                   "ATOM      3  N   GLY A   1       0.000   2.000   3.000  1.00  0.00           N\n"
                                   "ENDMDL\n"
                                   "MODEL        2\n"
                                   "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00  0.00           C\n"
                                   "ATOM      3  N   GLY A   1       0.000   2.000   3.000  1.00  0.00           N\n"
                                   "ENDMDL\n"
                                   "END\n");
  EXPECT_STREQ(pdb.lost_by_rewriting(models.c_str()).c_str(),
               "MODEL (2), ENDMDL (2), atoms of the models after the first (2), atoms of alternate locations after "
               "the first (1)");

  // END after atoms ends the first model as ENDMDL does, and so does a MODEL record after them:
  // the frames of a trajectory tool's file are not read either.
  const std::string ca = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00  0.00           C\n";
  const std::string n = "ATOM      2  N   GLY A   1       0.000   2.000   3.000  1.00  0.00           N\n";
  const std::string ended = write("Work/ended.pdb", ca + n + "END\n" + ca + n + "END\n" + ca + "END\n");
  EXPECT_STREQ(pdb.lost_by_rewriting(ended.c_str()).c_str(), "atoms of the models after the first (3)");
  const std::string begun = write("Work/begun.pdb", "MODEL        1\n" + ca + n + "MODEL        2\n" + ca + n + "END\n");
  EXPECT_STREQ(pdb.lost_by_rewriting(begun.c_str()).c_str(), "MODEL (2), atoms of the models after the first (2)");
}

}  // namespace
