#include "Storable_fixture.h"

#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Project/Protocol_impl.h"
#include "Project/Protocol_view.h"
#include "Factory/Prototype_repository.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

// The text put into the line from the (1-based) column on, as the fixed-column formats count.
std::string with(std::string line, std::size_t first, const std::string& text) {
  if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
  line.replace(first - 1, text.size(), text);
  return line;
}

const std::string pdb_o = "ATOM      1  O   HOH A   1       0.000   0.000   0.000                       O";
const std::string pdb_h1 = "ATOM      2  H1  HOH A   1       0.960   0.000   0.000                       H";
const std::string pdb_h2 = "ATOM      3  H2  HOH A   1      -0.240   0.930   0.000                       H";
const std::string pdb_water = pdb_o + "\n" + pdb_h1 + "\n" + pdb_h2 + "\n";
// The water as this program writes it, each atom's charge in columns 61-66 (occupancy blank).
const std::string pdb_charged_o = with(pdb_o, 61, "-0.834");
const std::string pdb_charged_h1 = with(pdb_h1, 61, " 0.417");
const std::string pdb_charged_h2 = with(pdb_h2, 61, " 0.417");
// AMBER's layout: occupancy and temperature factor a column to the left, the line ending at 65.
std::string amber(const std::string& line) { return with(line.substr(0, 54), 55, " 1.00  0.00"); }

const std::string hin_water =
    "mol 1\natom 1 - O ** - 0 0 0 0 2 2 s 3 s\natom 2 - H ** - 0 0.96 0 0 1 1 s\n"
    "atom 3 - H ** - 0 -0.24 0.93 0 1 1 s\nendmol 1\n";

const std::string mol2_head = "@<TRIPOS>MOLECULE\nwater\n3 2\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n";
const std::string mol2_tail = "2 H1 0.96 0 0 H 1 HOH 0.4\n3 H2 -0.24 0.93 0 H 1 HOH 0.4\n"
                              "@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n";

const std::string qvl_atoms = "@Table Atoms\nt\nn\n1 O 0 0 0 0\n2 H 0.96 0 0 0\n3 H -0.24 0.93 0 0\n";

// One kind of junk in one reader: the file, and what the reader must say of it. A refused file
// leaves the model as it was, with one error; a warned one opens with the atoms it holds whole
// and one warning. Either names the line, and the field where a field is at fault.
struct Junk {
  const char* what;
  const char* file;
  std::string text;
  bool refused;
  std::vector<std::string> named;  // each is in the message
  int atoms = 0;                   // after a warned open
};

class Field_and_line_reading : public km_test::Storable_fixture {};

// Every reader takes a field only as one whole number and a line only where it can place it:
// junk beside a number, a number no double holds, a typeset minus, a byte-order mark of two
// files joined, a record of no kind the format has, lines past the atoms a file counts, a field
// read past (an element symbol of no element, a bond to an atom the file lacks), a cell angle no
// cell has. None is read as something else or passed over without a word.
TEST_F(Field_and_line_reading, every_reader_refuses_or_names_what_it_can_not_read_whole) {
  const std::string typeset_minus = "\xE2\x88\x92";
  const Junk cases[] = {
      // PDB: fixed columns.
      {"charge beside a blank occupancy", "Work/a.pdb", pdb_o + "\n" + with(pdb_h1, 61, "   3-4") + "\n" + pdb_h2 + "\n",
       true, {"line 2:", "the charge '   3-4' at columns 61-66"}},
      {"charge with a letter", "Work/b.pdb", pdb_o + "\n" + with(pdb_h1, 61, " 0.25x") + "\n" + pdb_h2 + "\n", true,
       {"line 2:", "' 0.25x' at columns 61-66"}},
      {"charge of letters", "Work/c.pdb", pdb_o + "\n" + pdb_h1 + "\n" + with(pdb_h2, 61, "   abc") + "\n", true,
       {"line 3:", "'   abc' at columns 61-66"}},
      {"residue number with a letter", "Work/d.pdb", pdb_o + "\n" + with(pdb_h1, 23, "  2x") + "\n" + pdb_h2 + "\n",
       true, {"line 2:", "the residue number '  2x' at columns 23-26"}},
      {"cell length with a letter", "Work/e.pdb",
       "CRYST1   20.0x0   20.000   20.000  90.00  90.00  90.00 P 1           1\n" + pdb_water, true,
       {"line 1:", "'   20.0x0' at columns 7-15"}},
      {"UTF-16 mark before a record", "Work/f.pdb", pdb_o + "\n\xFF\xFE" + pdb_h1 + "\n" + pdb_h2 + "\n", true,
       {"Line 2 of file", "UTF-16"}},
      {"record of no PDB kind", "Work/g.pdb", pdb_o + "\n" + pdb_h1 + "\nATM   " + pdb_h2.substr(6) + "\n", false,
       {"line 3, 'ATM ", "'ATM' is no PDB record"}, 2},
      {"serial number of no decimal digits", "Work/h.pdb", pdb_o + "\n" + pdb_h1 + "\n" + with(pdb_h2, 7, "186a0") + "\n",
       false, {"line 3, ", "the serial number '186a0' at columns 7-11"}, 3},
      {"tail of NUL bytes a crash left", "Work/i.pdb", pdb_water + std::string(64, '\0'), false,
       {"line 4, '\\0\\0\\0\\0\\0\\0", "' is no PDB record"}, 3},
      {"coordinate with a NUL byte", "Work/j.pdb", pdb_o + "\n" + with(pdb_h1, 42, std::string(1, '\0')) + "\n" + pdb_h2 + "\n",
       true, {"line 2:", "the y coordinate '   \\0.000' is not"}},
      {"element column of no element", "Work/k.pdb", pdb_o + "\n" + with(pdb_h1, 77, "Qq") + "\n" + pdb_h2 + "\n", false,
       {"line 2, ", "the element 'Qq' at columns 77-78 is no element symbol"}, 3},
      {"cell angle past 180 degrees", "Work/l.pdb",
       "CRYST1   20.000   20.000   20.000 190.00  90.00  90.00 P 1           1\n" + pdb_water, true,
       {"line 1:", "the cell's alpha ' 190.00' at columns 34-40 is no angle between 0 and 180 degrees."}},
      {"cell angle of 180 degrees", "Work/m.pdb",
       "CRYST1   20.000   20.000   20.000  90.00  90.00 180.00 P 1           1\n" + pdb_water, true,
       {"line 1:", "the cell's gamma ' 180.00' at columns 48-54"}},
      {"cell of zero lengths", "Work/n.pdb",
       "CRYST1    0.000    0.000    0.000  90.00  90.00  90.00 P 1           1\n" + pdb_water, false,
       {"line 1, 'CRYST1", "the cell's a '    0.000' at columns 7-15 is no length above zero. The record gives no cell."},
       3},
      // PDB: a field the line's end cuts short, which would read as a shorter number.
      {"z coordinate cut short", "Work/o.pdb",
       pdb_o + "\n" + pdb_h1 + "\n" + with(pdb_h2, 47, "  15.408").substr(0, 50), true,
       {"line 3:", "the z coordinate '  15' at columns 47-54 is cut short: the line ends at column 50."}},
      {"cell length cut short", "Work/p.pdb", "CRYST1   20.000   20.000   2\n" + pdb_water, true,
       {"line 1:", "the cell's c '   2' at columns 25-33 is cut short: the line ends at column 28."}},
      {"occupancy cut short", "Work/q.pdb", pdb_o + "\n" + with(pdb_h1.substr(0, 54), 55, "  1") + "\n" + pdb_h2 + "\n",
       false,
       {"line 2, ", "the occupancy '  1' at columns 55-60 is cut short: the line ends at column 57; it is not read."},
       3},
      {"temperature factor cut short", "Work/r.pdb",
       pdb_o + "\n" + with(pdb_h1.substr(0, 54), 55, "  1.00 15.4") + "\n" + pdb_h2 + "\n", false,
       {"line 2, ", "the temperature factor ' 15.4' at columns 61-66 is cut short: the line ends at column 65"}, 3},
      {"charge cut short", "Work/s.pdb", pdb_o + "\n" + pdb_h1 + "\n" + with(pdb_h2.substr(0, 54), 61, " -0.2"), false,
       {"line 3, ", "the charge ' -0.2' at columns 61-66 is cut short: the line ends at column 65"}, 3},
      {"element cut short", "Work/u.pdb", pdb_o + "\n" + pdb_h1 + "\n" + with(pdb_h2, 77, "HE").substr(0, 77) + "\n", false,
       {"line 3, ", "the element 'H' at columns 77-78 is cut short: the line ends at column 77; it is not read, and "
                    "the element is taken from the atom name."},
       3},
      {"formal charge cut short", "Work/t.pdb", with(pdb_o, 79, "2") + "\n" + pdb_h1 + "\n" + pdb_h2 + "\n", false,
       {"line 1, ", "the formal charge '2' at columns 79-80 is cut short: the line ends at column 79"}, 3},
      // PDB: a last line that ends with no line end before fields the other atom lines fill.
      {"charge and element cut off by the file's end", "Work/v.pdb",
       pdb_charged_o + "\n" + pdb_charged_h1 + "\n" + pdb_charged_h2.substr(0, 57), false,
       {"line 3, ", "the charge at columns 61-66 and the element at columns 77-78 are cut off: the line ends at column 57 "
                    "with no line end, where the file's other atom lines fill these columns; they are not read, and the "
                    "element is taken from the atom name."},
       3},
      {"occupancy and temperature factor cut off by the file's end", "Work/w.pdb",
       with(pdb_o, 55, "  1.00 15.40") + "\n" + with(pdb_h1, 55, "  1.00 15.40") + "\n" +
           with(pdb_h2, 55, "  1.00 15.40").substr(0, 54),
       false,
       {"line 3, ", "the occupancy at columns 55-60, the temperature factor at columns 61-66 and the element at columns "
                    "77-78 are cut off: the line ends at column 54 with no line end"},
       3},
      {"segment, element and formal charge cut off by the file's end", "Work/x.pdb",
       with(with(pdb_o, 73, "WAT "), 79, "1-") + "\n" + with(pdb_h1, 73, "WAT ") + "\n" +
           with(pdb_h2, 73, "WAT ").substr(0, 72),
       false,
       {"line 3, ", "the segment at columns 73-76, the element at columns 77-78 and the formal charge at columns 79-80 are "
                    "cut off: the line ends at column 72 with no line end"},
       3},
      // XYZ: words.
      {"charge no double holds", "Work/a.xyz", "3\n\nO 0 0 0 1e999\nH 0.96 0 0\nH -0.24 0.93 0\n", true,
       {"line 3:", "'1e999' at column 9"}},
      {"charge of two minus signs", "Work/b.xyz", "3\n\nO 0 0 0\nH 0.96 0 0 --0.1\nH -0.24 0.93 0\n", true,
       {"line 4:", "'--0.1' at column 12"}},
      {"charge with a typeset minus", "Work/c.xyz", "3\n\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0 " + typeset_minus + "0.2\n",
       true, {"line 5:", "'" + typeset_minus + "0.2' at column 16"}},
      {"velocity of no number", "Work/d.xyz", "3\n\nO 0 0 0 0.1 1e999 0.3\nH 0.96 0 0\nH -0.24 0.93 0\n", true,
       {"line 3:", "'1e999' at column 13"}},
      {"count with a letter", "Work/e.xyz", "3x\n\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n", true,
       {"line 1:", "'3x' at column 1"}},
      {"an atom past the count", "Work/f.xyz", "3\n\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\nH 5 5 5\n", false,
       {"line 6, 'H 5 5 5'"}, 3},
      {"tail of NUL bytes a crash left", "Work/g.xyz", "3\n\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n" + std::string(64, '\0'),
       false, {"line 6, '\\0\\0\\0", "(an atom the count leaves out?)"}, 3},
      // HyperChem: records by their first word.
      {"byte-order mark of a joined file", "Work/a.hin",
       "mol 1\natom 1 - O ** - 0 0 0 0 2 2 s 3 s\n\xEF\xBB\xBF" "atom 2 - H ** - 0 0.96 0 0 1 1 s\n"
       "atom 3 - H ** - 0 -0.24 0.93 0 1 1 s\nendmol 1\n",
       true, {"Line 3 of file", "byte-order mark"}},
      {"coordinate of hexadecimal digits", "Work/d.hin",
       "mol 1\natom 1 - O ** - 0 0 0 0 2 2 s 3 s\natom 2 - H ** - 0 0x10 0 0 1 1 s\n"
       "atom 3 - H ** - 0 -0.24 0.93 0 1 1 s\nendmol 1\n",
       true, {"line 3.", "The x coordinate '0x10' at column 19 is not one finite number."}},
      {"charge that is no number", "Work/e.hin",
       "mol 1\natom 1 - O ** - 0 0 0 0 2 2 s 3 s\natom 2 - H ** - 0 0.96 0 0 1 1 s\n"
       "atom 3 - H ** - nan -0.24 0.93 0 1 1 s\nendmol 1\n",
       true, {"line 4.", "The charge 'nan' at column 17 is not one finite number."}},
      {"record of no HyperChem kind", "Work/b.hin",
       hin_water + "mol 2\natm 1 - Na ** - 1 5 5 5 0\nendmol 2\n", false,
       {"line 7, 'atm 1", "'atm' is no HyperChem record"}, 3},
      {"force field the program does not have", "Work/c.hin", "forcefield mm+\n" + hin_water, false,
       {"line 1, 'forcefield mm+'", "no force field of that name"}, 3},
      // Mol2: words after the required ones.
      {"charge with a letter", "Work/a.mol2", mol2_head + "1 O 0 0 0 O.3 1 HOH -0.6000x\n" + mol2_tail, true,
       {"line 7:", "'-0.6000x' at column 21"}},
      {"charge of letters", "Work/b.mol2", mol2_head + "1 O 0 0 0 O.3 1 HOH abc\n" + mol2_tail, true,
       {"line 7:", "'abc' at column 21"}},
      {"charge where the substructure id stands", "Work/d.mol2", mol2_head + "1 O 0 0 0 O.3 -0.8\n" + mol2_tail, true,
       {"line 7:", "'-0.8' at column 15"}},
      {"substructure id with a letter", "Work/c.mol2", mol2_head + "1 O 0 0 0 O.3 1x HOH -0.8\n" + mol2_tail, true,
       {"line 7:", "'1x' at column 15"}},
      {"coordinate of hexadecimal digits", "Work/f.mol2", mol2_head + "1 O 0 0x10 0 O.3 1 HOH -0.8\n" + mol2_tail, true,
       {"line 7:", "The y coordinate '0x10' at column 7 is not one finite number."}},
      {"atom id no int holds", "Work/g.mol2", mol2_head + "99999999999 O 0 0 0 O.3 1 HOH -0.8\n" + mol2_tail, true,
       {"line 7:", "The atom_id '99999999999' at column 1 is not a whole number."}},
      {"tail of NUL bytes a crash left", "Work/e.mol2",
       mol2_head + "1 O 0 0 0 O.3 1 HOH -0.8\n" + mol2_tail + std::string(64, '\0'), true,
       {"line 13:", "\\0\\0\\0", "Format of BOND data line"}},
      // Native: words.
      {"cell angle with a letter", "Work/a.qvl", "@Box 10 10 10 9O 90 90\n" + qvl_atoms + "@End\n", true,
       {"line 1:", "@Box 10 10 10 9O 90 90"}},
      {"type number with a letter", "Work/b.qvl", qvl_atoms + "@Table MM_types\nt\nFine_type AMBER94\nCT CT 1x\n@End\n",
       true, {"line 10:", "'1x' at column 7"}},
      {"byte-order mark of a joined file", "Work/c.qvl",
       "@Table Atoms\nt\nn\n1 O 0 0 0 0\n\xEF\xBB\xBF" "2 H 0.96 0 0 0\n3 H -0.24 0.93 0 0\n@End\n", true,
       {"line 5:", "byte-order mark"}},
      {"charge of two minus signs", "Work/d.qvl",
       "@Table Atoms\nt\nn\n1 O 0 0 0 --0.1\n2 H 0.96 0 0 0\n3 H -0.24 0.93 0 0\n@End\n", true,
       {"line 4:", "The charge '--0.1' at column 11 is not one finite number."}},
      {"row that ends before its z coordinate", "Work/e.qvl",
       "@Table Atoms\nt\nn\n1 O 0 0 0 0\n2 H 0.96 0\n3 H -0.24 0.93 0 0\n@End\n", true,
       {"line 5:", "The row ends before its z coordinate."}},
      {"bond to an atom the file does not have", "Work/f.qvl",
       qvl_atoms + "@Table Bonds\nt\nn\n1 2\n1 7 s\n@End\n", false,
       {"line 11, '1 7 s'", "Atom with ID2 '7' does not found; the bond is skipped."}, 3},
  };
  for (const Junk& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.what);
    model->clear();
    build_sample();
    user->reports.clear();
    const std::string p = write(c.file, c.text);
    model->load_replacing(p.c_str(), "auto detect");
    std::vector<std::string> told;
    // A native file read short also says that its end was not reached.
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0 && r != "warning: @End was not reached.") told.push_back(r);
    if (told.size() != 1u) {
      ADD_FAILURE() << "not one report: " << ::testing::PrintToString(told);
      continue;
    }
    const std::string& message = told[0];
    EXPECT_EQ(message.rfind(c.refused ? "error: " : "warning: ", 0), 0u) << message;
    EXPECT_NE(message.find(p), std::string::npos) << message;
    for (const std::string& part : c.named) EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
    if (c.refused) {
      EXPECT_EQ(elements(), "NCCONCCOOHH");
    } else {
      EXPECT_EQ(model->atom_count(), c.atoms);
    }
  }
}

// What the readers pass over knowingly is no junk: the records a format has and the reader does
// not take, an older PDB file's line numbers in columns 77-80, PDB lines that end after any whole
// field, a HyperChem file's named selections whatever their member lines hold, a trajectory's
// next frame (of which only the one warning that the first frame alone was read is said), the
// end of a PDB file's only model.
TEST_F(Field_and_line_reading, records_a_format_has_are_passed_over_without_a_word) {
  const struct {
    const char* file;
    std::string text;
    int atoms;
    const char* said = "";  // the one warning the read gives, if any
  } cases[] = {
      {"Work/known.pdb", "HEADER    WATER\nREMARK   1 A REMARK\nUSER  MOD reduced\n" + pdb_water + "TER\nCONECT    1    2\nEND\n",
       3},
      // The older format's columns 73-80: an identifier and the line's sequence number.
      {"Work/older.pdb",
       with(pdb_o.substr(0, 54), 73, "1HPV 186") + "\n" + with(pdb_h1.substr(0, 54), 73, "1HPV 187") + "\n" +
           with(pdb_h2.substr(0, 54), 73, "1HPV 188") + "\n",
       3},
      {"Work/selection.hin",
       "; a comment\nforcefield amber94\nsys 0 0 1\nseed -1111\nview 40 0.0 40 15 1 0 0 0 1 0 0 0 1 0 0 -40\n" +
           hin_water.substr(0, hin_water.size() - 9) + "vel 1 0 0 0\nmass 1 16\nendmol 1\n" +
           "selection 1 \"sel\"\nselectatom 1 2\nselectatom 1 3\nendselection 1\n",
       3},
      {"Work/members.hin", hin_water + "selection 2 \"pair of atoms\"\natom 1 1\natom 1 2\nendselection 2\n", 3},
      {"Work/frames.xyz", "3\n\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n3\nsecond\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n", 3,
       "warning: Only first frame was read; 1 more frame was left."},
      {"Work/one model.pdb", "MODEL        1\n" + pdb_water + "TER\nENDMDL\nEND\n", 3},
      // Lines that end after z, after the temperature factor, after a blank charge, and AMBER's,
      // whose occupancy and temperature factor stand a column to the left and end at column 65.
      {"Work/short lines.pdb",
       pdb_o.substr(0, 54) + "\n" + with(pdb_h1.substr(0, 54), 55, "  1.00 15.40") + "\n" +
           pdb_h2.substr(0, 63) + "\n" + with(with(pdb_h2.substr(0, 54), 31, "   5.000"), 55, " 1.00  0.00") + "\n",
       4},
      // A last line without a line end that holds what the other lines fill, or stops where they
      // all stop (AMBER's); one with a line end that stops short is the file's layout.
      {"Work/no last line end.pdb", pdb_o + "\n" + pdb_h1 + "\n" + pdb_h2, 3},
      {"Work/amber.pdb", amber(pdb_o) + "\n" + amber(pdb_h1) + "\n" + amber(pdb_h2), 3},
      {"Work/charges.pdb", pdb_charged_o + "\n" + pdb_charged_h1 + "\n" + pdb_charged_h2.substr(0, 57) + "\n", 3},
      {"Work/written.mol2", mol2_head + "1 O 0 0 0 O.3 1 HOH -0.8 BACKBONE\n" + mol2_tail + "@<TRIPOS>SUBSTRUCTURE\n1 HOH 1\n",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    user->reports.clear();
    QV::Model& m = other_model();
    m.load_replacing(write(c.file, c.text).c_str(), "auto detect");
    EXPECT_EQ(m.atom_count(), c.atoms);
    std::vector<std::string> said;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) said.push_back(r);
    EXPECT_EQ(said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
  }
}

namespace {

struct Silent_protocol_view : QV::Protocol_view {
  void set_current_stage(int) override {}
};

}  // namespace

// The protocol reader is one more reader of fields: a value no double holds, a unit of the
// quantity that the program does not know written after a blank, are refused with the line,
// never read as infinity, as seconds, or answered with a number in another unit.
TEST_F(Field_and_line_reading, a_protocol_line_is_refused_where_a_value_is_not_what_it_says) {
  QV::add_adopted<QV::Protocol_view>(new Silent_protocol_view);
  const struct {
    const char* line;
    std::vector<std::string> named;
    const char* not_said;
  } cases[] = {
      {"Initial_conditions 300K 1e306atm", {"line 2:", "'1e306atm' is too large a value"}, nullptr},
      {"Pause 1e306ns", {"line 2:", "'1e306ns' is too large a value"}, nullptr},
      {"Pause 5 min", {"line 2:", "'5 min'", "sec"}, nullptr},
      {"Pause 2 hours to cool", {"line 2:", "'2 hours'"}, nullptr},
      {"Initial_conditions 300K 101.325 kPa", {"line 2:", "'101.325 kPa'", "Pa, kcal/mol*A3, atm, at, bar, torr"},
       "101.325atm"},
      {"Initial_conditions 25 C 1atm", {"line 2:", "'25 C'", "K, deg"}, "25K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QV::Protocol_impl protocol("");
    const std::string p = write("Work/protocol.txt", std::string("Pause 1\n") + c.line + "\n");
    const std::string failure = flaw_description([&] { protocol.load(p.c_str()); });
    ASSERT_FALSE(failure.empty());
    for (const std::string& part : c.named) EXPECT_NE(failure.find(part), std::string::npos) << part << "\n" << failure;
    if (c.not_said != nullptr) {
      EXPECT_EQ(failure.find(c.not_said), std::string::npos) << failure;
    }
    EXPECT_EQ(protocol.stage_count(), 0);
  }
}

}  // namespace
