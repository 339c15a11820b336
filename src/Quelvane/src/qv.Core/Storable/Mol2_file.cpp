/*
 * Reads Tripos Mol2 files into the model and refuses to write them. read resets its per-file
 * state, then pulls each line that is not blank or a "#" comment through next_line, joins lines
 * continued by a trailing backslash, and hands each data line to the handler that header chose
 * from the last "@<TRIPOS>" line. atom_line makes atoms and keeps them by id in atoms_ so that
 * bond_line can join them, while molecule_line checks the six-line MOLECULE record and stores its
 * counts. check_counts compares those counts with what was read, once when the next MOLECULE
 * header comes and once at the end of the file. A Broken thrown by any handler ends the read and
 * is reported with the physical line number, and the atoms and bonds made before it stay in the
 * model.
 */
#include "Storable/Mol2_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Order.h"
#include "IO/File_lines.h"
#include "IO/File_words.h"
#include "IO/Unplaced_lines.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"

#include <cctype>
#include <cmath>

namespace QV {

namespace {

// Record types that header skips without a warning; ATOM, BOND and MOLECULE are matched before
// this list is searched, so their entries here never decide anything.
const char* const record_types[] = {
    "@<TRIPOS>ALT_TYPE",        "@<TRIPOS>ANCHOR_ATOM",     "@<TRIPOS>ASSOCIATED_ANNOTATION",
    "@<TRIPOS>ATOM",            "@<TRIPOS>BOND",            "@<TRIPOS>CENTER_OF_MASS",
    "@<TRIPOS>CENTROID",        "@<TRIPOS>COMMENT",         "@<TRIPOS>CRYSIN",
    "@<TRIPOS>DICT",            "@<TRIPOS>DATA_FILE",       "@<TRIPOS>EXTENSION_POINT",
    "@<TRIPOS>FF_PBC",          "@<TRIPOS>FFCON_ANGLE",     "@<TRIPOS>FFCON_DIST",
    "@<TRIPOS>FFCON_MULTI",     "@<TRIPOS>FFCON_RANGE",     "@<TRIPOS>FFCON_TORSION",
    "@<TRIPOS>LINE",            "@<TRIPOS>LSPLANE",         "@<TRIPOS>MOLECULE",
    "@<TRIPOS>NORMAL",          "@<TRIPOS>QSAR_ALIGN_RULE", "@<TRIPOS>RING_CLOSURE",
    "@<TRIPOS>ROTATABLE_BOND",  "@<TRIPOS>SEARCH_DIST",     "@<TRIPOS>SEARCH_OPTIONS",
    "@<TRIPOS>SET",             "@<TRIPOS>SUBSTRUCTURE",    "@<TRIPOS>U_FEAT",
    "@<TRIPOS>UNITY_ATOM_ATTR", "@<TRIPOS>UNITY_BOND_ATTR"};

// SYBYL atom types in search order with their elements.
struct Type_row {
  const char* type;
  const char* element;
};
// Searched from first to last by sybyl_element and the first exact, case-sensitive match wins; the
// element strings include names such as "Lp", "Dummy", "Any" and "Unknown", which are handed to
// Element as they stand.
const Type_row type_rows[] = {
    {"H", "H"},      {"H.spc", "H"}, {"H.t3p", "H"}, {"C.3", "C"},    {"C.2", "C"},    {"C.1", "C"},     {"C.ar", "C"},
    {"C.cat", "C"},  {"O.3", "O"},   {"O.2", "O"},   {"O.co2", "O"},  {"O.spc", "O"},  {"O.t3p", "O"},   {"N.3", "N"},
    {"N.2", "N"},    {"N.1", "N"},   {"N.ar", "N"},  {"N.am", "N"},   {"N.pl3", "N"},  {"N.4", "N"},     {"S.3", "S"},
    {"S.2", "S"},    {"S.O", "S"},   {"S.O2", "S"},  {"S.o", "S"},    {"S.o2", "S"},   {"P.3", "P"},     {"F", "F"},
    {"Cl", "Cl"},    {"Br", "Br"},   {"I", "I"},     {"Si", "Si"},    {"LP", "Lp"},    {"Du", "Dummy"},  {"Na", "Na"},
    {"K", "K"},      {"Ca", "Ca"},   {"Li", "Li"},   {"Al", "Al"},    {"Any", "Any"},  {"Hal", "Unknown"},
    {"Het", "Unknown"}, {"Hev", "Unknown"}};

// Elements whose dotted types the table spells out: any other dotted form of them is no type.
bool typed_in_table(const std::string& symbol) {
  // Keeps the dotted-type branch of sybyl_element from turning an unlisted form such as "C.xyz"
  // into carbon: for these symbols only the table's spellings count.
  return symbol == "H" || symbol == "C" || symbol == "N" || symbol == "O" || symbol == "S" || symbol == "P";
}

const char* const molecule_types[] = {"SMALL", "PROTEIN", "NUCLEIC_ACID", "SACCHARIDE"};
const char* const charge_types[] = {"NO_CHARGES",      "DEL_RE",           "GASTEIGER",     "GAST_HUCK",
                                    "HUCKEL",          "PULLMAN",          "GAUSS80_CHARGES", "AMPAC_CHARGES",
                                    "MULLIKEN_CHARGES", "DICT_CHARGES",     "MMFF94_CHARGES", "USER_CHARGES"};

// Exact, case-sensitive linear search; the array's size comes from its reference type, so no end
// marker is needed.
template <std::size_t n>
bool listed(const std::string& word, const char* const (&list)[n]) {
  for (const char* item : list)
    if (word == item) return true;
  return false;
}

// A broken line of the file: its description; reading stops there.
struct Broken {
  // Thrown by the line handlers and caught only in read, which reports it and stops reading.
  std::string description;
};

// Starts with a line break because it is appended directly after a line excerpt.
const char* const molecule_type_message =
    "\nThird MOLECULE data line should contain molecule type.\nValid types: SMALL, PROTEIN, NUCLEIC_ACID, SACCHARIDE";

// Words and numbers as a text stream reads them, whatever the user's locale.
using Fields = Line_fields;

}  // namespace

// Tries each rule in turn and stops at the first that gives an element; for example, "Co.oh" is
// not in the table, is not a symbol and is not two capitals, so the dot rule takes "Co", which is
// an element, and gives cobalt.
bool Mol2_file::sybyl_element(const std::string& type, Element& element) {
  for (const Type_row& row : type_rows)
    if (type == row.type) {
      element = Element(row.element);
      return true;
    }
  if (Element::is_element(type.c_str())) {
    element = Element(type.c_str());
    return true;
  }
  // Files from structure databases spell two-letter elements in capitals ("BR", "CL").
  if (type.size() == 2 && std::isupper(static_cast<unsigned char>(type[0])) &&
      std::isupper(static_cast<unsigned char>(type[1]))) {
    // Only the second letter is lowered, so "BR" becomes "Br" and is tried again as a symbol.
    const std::string symbol{type[0], static_cast<char>(std::tolower(static_cast<unsigned char>(type[1])))};
    if (Element::is_element(symbol.c_str())) {
      element = Element(symbol.c_str());
      return true;
    }
  }
  // Metal types carry their geometry after a dot: "Co.oh", "Cr.th".
  const std::size_t dot = type.find('.');
  // The test dot > 0 keeps a type such as ".x" from giving an empty symbol whose first character
  // is then read.
  if (dot != std::string::npos && dot > 0) {
    const std::string symbol = type.substr(0, dot);
    // The pseudo-element names are excluded so that a dotted type can never produce them.
    if (!typed_in_table(symbol) && std::isupper(static_cast<unsigned char>(symbol[0])) &&
        Element::is_element(symbol.c_str()) && symbol != "Dummy" && symbol != "Lp" && symbol != "Any" &&
        symbol != "Unknown") {
      element = Element(symbol.c_str());
      return true;
    }
  }
  return false;
}

void Mol2_file::write(Text_output&, bool) { QV_FLAW("SYBYL mol2 files are read only; save the model in another format."); }

void Mol2_file::check_file_name() const {
  QV_FLAW("SYBYL mol2 files are read only; save the model in another format.");
}

// line_number_ counts every physical line, skipped ones included, so that messages name the line
// as it stands in the file; a line holding only spaces, tabs or carriage returns counts as blank.
bool Mol2_file::next_line(std::string& line) {
  while (in_ != nullptr && in_->next()) {
    ++line_number_;
    const std::string_view read = in_->line();
    if (read.empty() || read[0] == '#' || read.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    line.assign(read.data(), read.size());
    return true;
  }
  line.clear();
  return false;
}

// Every field is reset first because the same object may read several files, and the counts of one
// read must not leak into the next.
void Mol2_file::read(const Text& file_name) {
  line_number_ = 0;
  data_line_number_ = 0;
  handler_ = Handler::none;
  atoms_.clear();
  unknown_records_.clear();
  molecule_number_ = 0;
  counts_pending_ = false;
  header_atoms_ = header_bonds_ = -1;
  atoms_read_ = bonds_read_ = 0;
  duplicate_ids_.clear();
  // Starts out as a whole read and is set to false only when the file cannot be opened or a Broken
  // is caught.
  set_read_whole(true);
  File_lines in(file_name);
  if (!in.is_open()) {
    User::instance().error(Text("Cannot open file ") + file_name);
    set_read_whole(false);
    return;
  }
  in_ = &in;
  // Whatever ends the read, the file object keeps no pointer to the closed file.
  struct Forget {
    File_lines*& in;
    ~Forget() { in = nullptr; }
  } forget{in_};
  try {
    std::string line;
    while (next_line(line)) {
      if (line[0] == '@') {
        // The counts of the previous molecule are checked before header resets them for the new
        // one; if the order were swapped, every molecule except the last would go unchecked.
        if (line.rfind("@<TRIPOS>MOLECULE", 0) == 0) check_counts(file_name);
        header(line);
        continue;
      }
      // Counted before continuation lines are joined, so a line split by backslashes counts as one
      // data line.
      ++data_line_number_;
      // A backslash at the end (blanks after it aside) continues the line on the next one.
      for (;;) {
        const std::size_t last = line.find_last_not_of(" \t");
        if (last == std::string::npos || line[last] != '\\') break;
        line[last] = ' ';
        std::string more;
        if (!next_line(more)) throw Broken{"Blank line should not be here."};
        line += more;
      }
      switch (handler_) {
        case Handler::atom: atom_line(line); break;
        case Handler::bond: bond_line(line); break;
        case Handler::molecule: molecule_line(line); break;
        case Handler::skip: break;
        case Handler::none: throw Broken{line_excerpt(line) + "\nThis data line comes before the first TRIPOS Record Type Indicator."};
      }
    }
    // Closes the last molecule; a Broken thrown before this point skips the check.
    check_counts(file_name);
  } catch (const Broken& broken) {
    User::instance().error(Text("File ") + file_name + "\nis broken at line " + Text(line_number_) + ":\n" +
                           broken.description.c_str());
    set_read_whole(false);
  }
  // atoms_ holds pointers for one read only, so it is emptied whatever way the read ends.
  atoms_.clear();
  // unknown_records_ is a std::set, so each unknown record name is listed once, in sorted order.
  if (!unknown_records_.empty()) {
    std::string names;
    for (const std::string& r : unknown_records_) names += (names.empty() ? "" : ", ") + r;
    User::instance().warning(Text("File ") + file_name + " has records of unknown types, which were skipped: " +
                             names.c_str() + ".");
  }
}

void Mol2_file::header(const std::string& line) {
  // Makes the data lines of each record count from 1, which molecule_line relies on to tell its
  // six lines apart.
  data_line_number_ = 0;
  std::string word;
  Fields(line).word(word);
  if (word == "@<TRIPOS>ATOM") {
    handler_ = Handler::atom;
  } else if (word == "@<TRIPOS>BOND") {
    handler_ = Handler::bond;
  } else if (word == "@<TRIPOS>MOLECULE") {
    handler_ = Handler::molecule;
    atoms_.clear();  // atom ids start again in every molecule record
    ++molecule_number_;
    counts_pending_ = true;
    header_atoms_ = header_bonds_ = -1;
    atoms_read_ = bonds_read_ = 0;
    duplicate_ids_.clear();
  } else if (listed(word, record_types)) {
    handler_ = Handler::skip;
  } else if (word.rfind("@<TRIPOS>", 0) == 0 && word.size() > 9) {
    unknown_records_.insert(word);
    handler_ = Handler::skip;
  } else {
    throw Broken{line_excerpt(line) + "\nThis is not TRIPOS Record Type Indicator."};
  }
}

void Mol2_file::atom_line(const std::string& line) {
  Fields f(line);
  int id = 0;
  std::string name, type;
  double x = 0, y = 0, z = 0;
  const char* const format =
      "Format of ATOM data line should be:\natom_id atom_name x y z atom_type [subst_id [subst_name "
      "[charge [status_bit]]]]";
  // A field that is there and does not read is named with its column; a line short of fields
  // gets the format alone.
  const auto refuse = [&](const char* what, const char* kind) {
    // f.last() is empty when the line ran out before the field, and then only the expected format
    // is shown.
    std::string why = line_excerpt(line) + "\n";
    if (!f.last().empty())
      why += std::string("The ") + what + " " + field_at(line, f.last()) + " is not " + kind + ".\n";
    throw Broken{why + format};
  };
  if (!f.integer(id)) refuse("atom_id", "a whole number");
  if (!f.word(name)) refuse("atom_name", "a word");
  if (!f.number(x)) refuse("x coordinate", "one finite number");
  if (!f.number(y)) refuse("y coordinate", "one finite number");
  if (!f.number(z)) refuse("z coordinate", "one finite number");
  if (!f.word(type)) refuse("atom_type", "a word");
  // The optional fields may be left out from any one on; one that is there must read, or the
  // charge would be 0 or its first digits ("-0.6000x" is not -0.6).
  int subst_id = 0;
  std::string subst_name;
  double charge = 0;
  // Each optional field is read only while words remain; subst_name is taken as it comes and is
  // not checked.
  if (f.more() && !f.integer(subst_id))
    throw Broken{line_excerpt(line) + "\nThe subst_id " + field_at(line, f.last()) + " is not a whole number."};
  if (f.more()) f.word(subst_name);
  if (f.more() && !f.number(charge))
    throw Broken{line_excerpt(line) + "\nThe charge " + field_at(line, f.last()) + " is not one finite number."};
  Element element;
  // The type is checked only after every field has been read, so a bad number is reported before
  // an unknown type.
  if (!sybyl_element(type, element)) throw Broken{"'" + type + "' is not a SYBYL atom type."};
  Atom& atom = new_atom(element);
  atom.kit().set_mot_type_name(name.c_str());
  atom.kit().set_number(id);
  atom.kit().set_pdb_attributes(new Pdb_attributes(id, name.c_str(), "", -1, -1, -1));
  atom.set_position(x, y, z);
  atom.set_charge(charge);
  // A second atom of an id is kept, as the file has it; the bonds that name the id go to it.
  if (!atoms_.emplace(id, &atom).second) {
    atoms_[id] = &atom;
    duplicate_ids_.insert(id);
  }
  ++atoms_read_;
}

void Mol2_file::bond_line(const std::string& line) {
  Fields f(line);
  int id = 0, origin = 0, target = 0;
  std::string type;
  if (!f.integer(id) || !f.integer(origin) || !f.integer(target) || !f.word(type))
    throw Broken{line_excerpt(line) +
                 "\nFormat of BOND data line should be:\nbond_id origin_atom_id target_atom_id bond_type "
                 "[status_bits]"};
  // Lowered so that "AR" and "ar" match the same row.
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // atoms_ is emptied at each MOLECULE header, so a bond can only name atoms of its own molecule
  // record.
  auto a = atoms_.find(origin);
  if (a == atoms_.end()) throw Broken{line_excerpt(line) + "\nOrigin atom " + std::to_string(origin) + " is not found."};
  auto b = atoms_.find(target);
  if (b == atoms_.end()) throw Broken{line_excerpt(line) + "\nTarget atom " + std::to_string(target) + " is not found."};
  struct Bond_type {
    const char* type;
    char letter;
  };
  static const Bond_type bond_types[] = {{"1", 's'},  {"2", 'd'},  {"3", 't'},  {"am", 'm'},
                                         {"ar", 'a'}, {"du", 'y'}, {"un", 'u'}, {"nc", 'n'}};
  for (const Bond_type& t : bond_types)
    if (type == t.type) {
      // "nc" marks two atoms as not connected: a line of the record, but no bond.
      if (t.letter == 'n') {
        ++bonds_read_;
        return;
      }
      try {
        new_bond(*a->second, *b->second, Order::from_letter(t.letter));
        ++bonds_read_;
      } catch (const Text& refused) {
        // A bond the model can not hold (an atom bound to itself) is a broken line of the file.
        throw Broken{line_excerpt(line) + "\n" + refused.c_str()};
      }
      return;
    }
  throw Broken{line_excerpt(line) + "\n" + type + " is not a valid type.\nValid types: 1, 2, 3, am, ar, du, un, nc."};
}

void Mol2_file::molecule_line(const std::string& line) {
  std::string word;
  // data_line_number_ says which of the record's six lines this is.
  switch (data_line_number_) {
    case 1:
      model().kit().comment_line = line.c_str();
      break;
    // Only the atom count is required; of the up to four counts after it, only the first (bonds)
    // is kept, each one present must be a whole number, and words after the fifth are never read.
    case 2: {
      Fields f(line);
      int atoms = 0;
      if (!f.integer(atoms)) throw Broken{line_excerpt(line) + "\nSecond MOLECULE data line should contain number of atoms."};
      header_atoms_ = atoms;
      // The counts of bonds, substructures, features and sets may be left out; one there reads.
      for (int k = 0; k < 4 && f.more(); ++k) {
        int n = 0;
        if (!f.integer(n))
          throw Broken{line_excerpt(line) + "\nThe count " + field_at(line, f.last()) + " is not a whole number."};
        if (k == 0) header_bonds_ = n;
      }
      break;
    }
    case 3:
      // A missing molecule type stops the read, while an unlisted one only brings a warning.
      if (!Fields(line).word(word)) throw Broken{line_excerpt(line) + molecule_type_message};
      if (!listed(word, molecule_types))
        User::instance().warning(Text("Problem in line:\n") + line_excerpt(line).c_str() + molecule_type_message);
      break;
    case 4:
      if (!Fields(line).word(word) || !listed(word, charge_types))
        throw Broken{line_excerpt(line) +
                     "\nFourth MOLECULE data line should contain the type of charges associated with the "
                     "molecule.\nValid types: NO_CHARGES, DEL_RE, GASTEIGER, GAST_HUCK, HUCKEL, PULLMAN, "
                     "GAUSS80_CHARGES,\nAMPAC_CHARGES, MULLIKEN_CHARGES, DICT_CHARGES, MMFF94_CHARGES, USER_CHARGES"};
      break;
    case 5:
      break;
    case 6:
      model().kit().comment_line = line.c_str();
      User::instance().status(line_excerpt(line).c_str());
      break;
    default:
      throw Broken{"MOLECULE record should consist of six data lines"};
  }
}

void Mol2_file::check_counts(const Text& file_name) {
  // counts_pending_ is set by each MOLECULE header, so each molecule is checked once even though
  // read calls this at every header and again at the end.
  if (!counts_pending_) return;
  counts_pending_ = false;
  const Text where = Text("File ") + file_name + ", molecule " + Text(molecule_number_) + ": ";
  if (!duplicate_ids_.empty()) {
    std::string ids;
    int listed_ids = 0;
    // duplicate_ids_ is ordered, so the smallest ten ids are named; with 13 duplicate ids, ten are
    // listed followed by "and 3 more".
    for (long long id : duplicate_ids_)
      if (++listed_ids <= 10) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    if (listed_ids > 10) ids += " and " + std::to_string(listed_ids - 10) + " more";
    User::instance().error(where + "atom ids given to more than one atom: " + ids.c_str() +
                           ". Each later atom was added and takes the bonds that name its id.");
  }
  // A header count of -1 (the count was not given) is never above what was read, so nothing is
  // reported for it; only a shortfall counts, and more atoms or bonds than the header gives pass
  // silently.
  const bool atoms_short = atoms_read_ < header_atoms_;
  const bool bonds_short = bonds_read_ < header_bonds_;
  if (atoms_short || bonds_short) set_read_damaged();
  if (atoms_short || bonds_short)
    User::instance().error(
        where + fewer_than_counted(std::to_string(atoms_read_) + " atoms and " + std::to_string(bonds_read_) + " bonds",
                                   "header",
                                   std::to_string(header_atoms_) + " atoms" +
                                       (header_bonds_ >= 0 ? " and " + std::to_string(header_bonds_) + " bonds" : ""))
                    .c_str());
}

}  // namespace QV
