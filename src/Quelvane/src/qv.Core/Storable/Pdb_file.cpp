#include "Storable/Pdb_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/All_atoms.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "IO/File_lines.h"
#include "IO/Text_output.h"
#include "IO/User.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Fixed_joint.h"
#include "Model/Float_joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Rigid_body.h"
#include "Storable/Aminoacid_name.h"
#include "Storable/Chemistry_link.h"
#include "IO/File_words.h"
#include "Util/Flaw.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace QV {

namespace {

// Columns first..last (1-based, as the PDB format counts them) of the line; shorter or empty
// when the line ends earlier, so a field the line does not reach reads as empty.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return std::string_view();
  return line.substr(first - 1, last - first + 1);
}

bool blank(std::string_view field) { return field.find_first_not_of(" \t") == std::string_view::npos; }

// Blanks skipped, an optional sign, then digits up to the first other character; 0 without
// digits. Far too many digits stop growing the value instead of overflowing it.
int leading_integer(std::string_view field) {
  std::size_t i = field.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') negative = field[i++] == '-';
  long value = 0;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
    if (value < 100000000) value = value * 10 + (field[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

// Blanks skipped, then the longest start that reads as a decimal number. False when there is
// none or it is not finite; "." is the decimal point whatever the locale.
bool leading_number(std::string_view field, double& value) {
  const std::size_t i = field.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  const char* start = field.data() + i;
  return number_start(start, field.data() + field.size(), value) != start;
}

// The field with its blanks trimmed is one decimal number: "1,500" or "12.3x5" is no number
// here, where leading_number would take its start.
bool field_number(std::string_view field, double& value) {
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  return whole_number(field, value);
}

// The value written with no decimals fits the width: what the fixed columns of the format can
// hold, read or written.
bool fits_columns(double value, int width) {
  return std::isfinite(value) && static_cast<int>(fixed_decimals(value, 0).size()) <= width;
}

// The first blank-delimited word of the field.
std::string_view first_word(std::string_view field) {
  const std::size_t start = field.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string_view();
  const std::size_t end = field.find_first_of(" \t", start);
  return field.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The first word of a field of at most four columns, ending in a zero byte.
struct Short_word {
  explicit Short_word(std::string_view field) {
    const std::string_view w = first_word(field).substr(0, 4);
    w.copy(chars, w.size());
    chars[w.size()] = '\0';
  }
  char chars[5];
};

// The element of a symbol of one or two letters, case as in the table; deuterium ("D"), which
// has no row of its own, is hydrogen. "Unknown" when the symbol names none.
Element element_of_symbol(const char* symbol) {
  if (symbol[0] == 'D' && symbol[1] == '\0') return Element("H");
  return Element::is_element(symbol) ? Element(symbol) : Element("Unknown");
}

// The two pseudo-elements whose names do not fit columns 77-78 are written there as "DU" and "X",
// as other programs write a dummy atom and an atom of no known element, so that they read back as
// what they were rather than as the element their atom's name suggests.
struct Pseudo_element {
  const char* element;
  const char* column;  // normalised case
};
const Pseudo_element pseudo_elements[] = {{"Dummy", "Du"}, {"Unknown", "X"}};

// An element symbol of columns 77-78 with its blanks trimmed and its case normalised ("CL" and
// " c" name chlorine and carbon); false when it names none.
bool element_column(std::string_view field, Element& element) {
  std::string symbol(first_word(field));
  if (symbol.empty() || symbol.size() > 2) return false;
  symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
  if (symbol.size() == 2) symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  if (!std::isalpha(static_cast<unsigned char>(symbol[0]))) return false;
  for (const Pseudo_element& p : pseudo_elements)
    if (symbol == p.column) {
      element = Element(p.element);
      return true;
    }
  element = element_of_symbol(symbol.c_str());
  return element != Element("Unknown");
}

// What columns 77-78 hold for the element, in upper case; empty when nothing there reads back as it.
std::string element_column_text(const Element& element) {
  const std::string symbol = element.symbol();
  for (const Pseudo_element& p : pseudo_elements)
    if (symbol == p.element) return Text(p.column).upper().c_str();
  return symbol.size() <= 2 ? Text(symbol.c_str()).upper().c_str() : "";
}

// The text right-aligned to end at the (1-based) column, or starting at it; nothing lands past
// column 80 or before column 1.
void put_from(std::string& line, const std::string& text, std::size_t first) {
  for (std::size_t k = 0; k < text.size() && first + k <= line.size(); ++k) line[first - 1 + k] = text[k];
}

void put_ending(std::string& line, const std::string& text, std::size_t last) {
  if (text.size() >= last) {
    put_from(line, text.substr(text.size() - last + 1), 1);
    return;
  }
  put_from(line, text, last - text.size() + 1);
}

// The number with "decimals" decimals, or fewer when it would not fit the field: a value too wide
// for its columns would run into the neighbouring field and change it on reading.
std::string fitted(double value, int width, int decimals) {
  for (int d = decimals; d >= 0 && fits_columns(value, width); --d) {
    const std::string text = fixed_decimals(value, d);
    if (static_cast<int>(text.size()) <= width) return text;
  }
  QV_FLAW(Text("The number ") + Text(value) + " does not fit its " + Text(width) + " PDB columns.");
}

}  // namespace

Element Pdb_file::element_from_name(std::string_view name_field) {
  // The four columns, blanks where the line ends early.
  char field[4] = {' ', ' ', ' ', ' '};
  name_field.substr(0, 4).copy(field, 4);
  const char c0 = field[0];
  const char c1 = field[1];
  if (std::isspace(static_cast<unsigned char>(c0))) {
    switch (c1) {
      case 'C': return Element("C");
      case 'H': return Element("H");
      case 'N': return Element("N");
      case 'O': return Element("O");
      default: {
        const char symbol[2] = {c1, '\0'};
        return element_of_symbol(symbol);
      }
    }
  }
  if (std::isalpha(static_cast<unsigned char>(c0))) {
    // A four-character name starting at column 13 is a hydrogen's (HG21, HD11), not mercury's
    // or holmium's.
    if (c0 == 'H' && std::string_view(field, 4).find_first_of(" \t") == std::string_view::npos) return Element("H");
    if (std::isspace(static_cast<unsigned char>(c1))) {
      const char symbol[2] = {c0, '\0'};
      return element_of_symbol(symbol);
    }
    const char symbol[3] = {c0, static_cast<char>(std::tolower(static_cast<unsigned char>(c1))), '\0'};
    return Element::is_element(symbol) ? Element(symbol) : Element("Unknown");
  }
  if ((c0 == '\'' || c0 == '*' || c0 == '1' || c0 == '2' || c0 == '3') && c1 == 'H') return Element("H");
  return Element("Unknown");
}

void Pdb_file::read(const Text& file_name) {
  joint_requests_.clear();
  set_read_whole(true);
  File_lines file(file_name);
  if (!file.is_open()) QV_FLAW(Text("Can not open file ") + file_name + ".");
  std::vector<Atom*> read_atoms;
  // Atoms already read with an alternate location: later locations of the same atom are skipped.
  std::unordered_set<std::string> located;
  bool atoms_begun = false;
  {
    while (file.next()) {
      std::string_view line = file.line();
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      const std::string_view record = first_word(columns(line, 1, 6));
      if (record.empty()) continue;
      const bool atom_record = record == "ATOM" || record == "HETATM";
      if (!atoms_begun && !atom_record) {
        if (record == "REMARK") remark(line);
        else if (record == "CRYST1") cell(line);
        continue;
      }
      atoms_begun = true;
      if (record == "ENDMDL") {
        User::instance().warning("Only first model was read.");
        break;
      }
      if (!atom_record) continue;
      const std::string_view location = columns(line, 17, 17);
      if (!blank(location) &&
          !located.insert(std::string(columns(line, 13, 16)).append(columns(line, 18, 27))).second)
        continue;

      // A coordinate that is no number, or one the columns can not hold, is the file's error: it
      // would put the atom at the origin or beyond any other.
      double xyz[3];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view field = columns(line, 31 + 8 * k, 38 + 8 * k);
        if (!field_number(field, xyz[k]) || !fits_columns(xyz[k], 8)) {
          User::instance().error(Text("File ") + file_name + " is broken at line " + Text(file.number()) + ":\nthe " +
                                 std::string(1, "xyz"[k]).c_str() + " coordinate '" + std::string(field).c_str() +
                                 "' is not a number that eight columns hold.");
          set_read_whole(false);
          return;
        }
      }
      const std::string_view name_field = columns(line, 13, 16);
      Element element;
      if (!element_column(columns(line, 77, 78), element)) element = element_from_name(name_field);
      Atom& atom = new_atom(element);
      // Only joint requests name atoms by their place in the file.
      if (!joint_requests_.empty()) read_atoms.push_back(&atom);
      const std::string_view chain = columns(line, 22, 22);
      const std::string_view insertion = columns(line, 27, 27);
      atom.kit().set_pdb_attributes(new Pdb_attributes(
          leading_integer(columns(line, 7, 11)), Short_word(name_field).chars, Short_word(columns(line, 18, 20)).chars,
          leading_integer(columns(line, 23, 26)), blank(chain) ? -1 : static_cast<unsigned char>(chain[0]),
          blank(insertion) ? -1 : static_cast<unsigned char>(insertion[0])));
      atom.set_position(xyz[0], xyz[1], xyz[2]);
      // Columns 61-66 hold the B-factor in files from elsewhere; this program's writer leaves
      // the occupancy blank and puts the charge there.
      double charge = 0;
      if (line.size() >= 61 && blank(columns(line, 55, 60)) && leading_number(columns(line, 61, 66), charge))
        atom.set_charge(charge);
    }
  }
  make_joints_from(read_atoms);
}

void Pdb_file::cell(std::string_view line) {
  double p[6] = {};
  const std::size_t first[6] = {7, 16, 25, 34, 41, 48}, last[6] = {15, 24, 33, 40, 47, 54};
  for (int i = 0; i < 6; ++i)
    if (!leading_number(columns(line, first[i], last[i]), p[i])) return;
  // Only a cell of space group P 1 holds the file's atoms as they repeat; in any other group the
  // file holds the asymmetric unit, which is no periodic box. The unit cube is the format's mark
  // of a structure that was not determined in a crystal.
  std::string_view group = columns(line, 56, 66);
  while (!group.empty() && (group.back() == ' ' || group.back() == '\t')) group.remove_suffix(1);
  while (!group.empty() && (group.front() == ' ' || group.front() == '\t')) group.remove_prefix(1);
  if (group != "P 1") return;
  if (p[0] == 1 && p[1] == 1 && p[2] == 1 && p[3] == 90 && p[4] == 90 && p[5] == 90) return;
  Model_kit& kit = model().kit();
  if (kit.box().set_lattice_parameters(p[0], p[1], p[2], p[3], p[4], p[5])) kit.boundary_conditions().use_model_box();
}

void Pdb_file::remark(std::string_view line) {
  // Views into the line: most remarks are no joint request, and none is copied.
  std::vector<std::string_view> w;
  line_words(line, w);
  if (w.size() < 4 || w[1] != "@qv" || w[2] != "joint" || (w[3] != "fixed" && w[3] != "float")) return;
  Joint_request request{w[3] == "fixed", {0, 0, 0}, {}};
  for (std::size_t k = 0; k < 3; ++k)
    if (w.size() <= 4 + k || !whole_integer(w[4 + k], request.atoms[k])) {
      User::instance().warning(Text("The joint request '") + line_excerpt(line).c_str() +
                               "' does not name three atoms; it is skipped.");
      return;
    }
  if (w.size() > 7 && w[7] == "of") {
    int number = 0;
    for (std::size_t k = 8; k < w.size() && whole_integer(w[k], number); ++k) request.group.push_back(number);
  }
  joint_requests_.push_back(request);
}

void Pdb_file::make_joints_from(const std::vector<Atom*>& atoms) {
  Model& m = model();
  const int count = static_cast<int>(atoms.size());
  auto in_range = [count](int n) { return n >= 1 && n <= count; };
  for (const Joint_request& request : joint_requests_) {
    bool fits = in_range(request.atoms[0]) && in_range(request.atoms[1]) && in_range(request.atoms[2]);
    for (int n : request.group) fits = fits && in_range(n);
    if (!fits) {
      User::instance().warning(Text("A joint request names an atom that the file does not have (it has ") +
                               Text(count) + " atoms); the joint is skipped.");
      continue;
    }
    Atom& stub = *atoms[static_cast<std::size_t>(request.atoms[0] - 1)];
    Atom& terminal = *atoms[static_cast<std::size_t>(request.atoms[1] - 1)];
    Atom& directional = *atoms[static_cast<std::size_t>(request.atoms[2] - 1)];
    Own<Atom_group> group;
    if (request.group.empty()) {
      group = Own<Atom_group>(new All_atoms(m));
    } else {
      auto* listed = new Arbitrary_atom_group;
      for (int n : request.group) listed->add(*atoms[static_cast<std::size_t>(n - 1)]);
      group = Own<Atom_group>(listed);
    }
    Rigid_body& body = m.kit().rigid_body();
    if (request.fixed)
      body.add_fixed_joint(new Fixed_joint(stub.position(), terminal.position(), directional.position(), stub, terminal,
                                           directional, group));
    else
      body.add_float_joint(new Float_joint(stub.position(), terminal.position(), directional.position(), stub, terminal,
                                           directional, group));
  }
  joint_requests_.clear();
}

void Pdb_file::check_file_name() const {
  const std::string name = file_name().c_str();
  if (name.find(".pdb") == std::string::npos && name.find(".ent") == std::string::npos)
    QV_FLAW(file_name() + " is a wrong file name.\nCheck file name extension.");
}

void Pdb_file::write(Text_output& out, bool) {
  Model& m = model();
  Chemistry_link& chemistry = Chemistry_link::installed();
  for (int i = 0; i < m.residue_count(); ++i) m.residue(i).set_ID(Text(i + 1));
  for (int i = 0; i < m.molecule_count(); ++i) m.molecule(i).set_ID(Text(i));

  if (m.kit().boundary_conditions().is_periodic()) {
    // The periodic box as the unit cell of space group P 1, one molecule of the file per cell.
    const Box& box = m.kit().boundary_conditions().current_box();
    std::string line(70, ' ');
    put_from(line, "CRYST1", 1);
    put_ending(line, fitted(box.a_length(), 9, 3), 15);
    put_ending(line, fitted(box.b_length(), 9, 3), 24);
    put_ending(line, fitted(box.c_length(), 9, 3), 33);
    put_ending(line, fitted(box.alpha(), 7, 2), 40);
    put_ending(line, fitted(box.beta(), 7, 2), 47);
    put_ending(line, fitted(box.gamma(), 7, 2), 54);
    put_from(line, "P 1", 56);
    put_ending(line, "1", 70);
    out.print_line(line.c_str());
  }

  for (int i = 0; i < m.atom_count(); ++i) {
    const Atom& atom = m.atom(i);
    const Atom_kit& kit = atom.kit();
    Pdb_attributes fresh;
    const Pdb_attributes* attributes = kit.has_pdb_attributes() ? &kit.pdb() : &fresh;
    Text pdb_name;
    if (kit.fine_type_id() != 0 &&
        chemistry.fine_type_attribute(chemistry.fine_type_name(kit.fine_type_id()), "PDB", pdb_name)) {
      fresh.set_name(pdb_name);
      attributes = &fresh;
    }
    bool recognised = false;
    const Residue* residue = kit.residue();
    if (residue != nullptr && residue != &Residue_impl::prototype()) {
      fresh.set_residue_number(residue->ID().to_int());
      const Text alias = residue->has_alias() ? residue->alias() : Text();
      const std::string a = alias.c_str();
      recognised = !a.empty() && a != "-" &&
                   (Aminoacid_name::is_known(alias) || a == "A" || a == "C" || a == "G" || a == "I" || a == "T" || a == "U");
      // Other named residues (the chain builder's caps ACE and NME, nucleotides) keep their name
      // too, so that other programs can match them; only what fits the name's three columns.
      if (recognised || (!a.empty() && a != "-" && a.size() <= 3)) fresh.set_residue_name(alias.upper());
    }

    std::string line(80, ' ');
    // Columns 13-16 hold the name: a longer one (from a Mol2 file) would run into the residue.
    // A name another format gave the atom (HyperChem's) is its name here too.
    const Text given = attributes->name().is_blank() ? kit.file_atom_name() : attributes->name();
    const std::string name = std::string(given.c_str()).substr(0, 4);
    put_from(line, name.empty() || !recognised ? "HETATM" : "ATOM", 1);
    // Five columns hold the serial number and four the residue number: larger ones wrap.
    put_ending(line, std::to_string((i + 1) % 100000), 11);
    const std::string symbol = Text(atom.element().symbol()).upper().c_str();
    // A pseudo-element's name ("UNKNOWN", "DUMMY") would run into the segment id and the serial
    // number: the element column holds its short form.
    const std::string element_text = element_column_text(atom.element());
    const bool symbol_fits = symbol.size() <= 2;
    if (name.empty() && symbol_fits) {
      put_ending(line, symbol, 14);
    } else if (name.empty()) {
      put_from(line, symbol.substr(0, 4), 13);
    } else {
      // Four-character names fill columns 13-16, as hydrogen names do in the format.
      const char c = name[0];
      const bool at_13 = std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '\'' ||
                         std::strlen(atom.element().symbol()) == 2 || name.size() >= 4;
      put_from(line, name, at_13 ? 13 : 14);
    }
    put_from(line, attributes->residue_name().c_str(), 18);
    // -1 is the number of no residue, unless the record names one: a file's residue -1 is
    // written back. Numbers below -999 wrap to fit the four columns.
    const int residue_number = attributes->residue_number();
    if (residue_number != -1 || !attributes->residue_name().is_blank()) {
      const int shown = residue_number >= 0 ? residue_number % 10000 : -(-residue_number % 1000);
      put_ending(line, std::to_string(shown), 26);
    }
    // The chain and insertion code a file gave the atom go back where they came from: without
    // them chains merge and residues 184 and 184A become one.
    if (kit.has_pdb_attributes()) {
      const Pdb_attributes& read = kit.pdb();
      if (read.chain_id() > 0 && read.chain_id() < 256) line[21] = static_cast<char>(read.chain_id());
      if (read.insertion_code() > 0 && read.insertion_code() < 256) line[26] = static_cast<char>(read.insertion_code());
    }
    put_ending(line, fitted(atom.x(), 8, 3), 38);
    put_ending(line, fitted(atom.y(), 8, 3), 46);
    put_ending(line, fitted(atom.z(), 8, 3), 54);
    if (atom.charge() != 0) put_ending(line, fitted(atom.charge(), 6, 3), 66);
    put_ending(line, element_text, 78);
    out.print_line(line.c_str());
  }
}

}  // namespace QV
