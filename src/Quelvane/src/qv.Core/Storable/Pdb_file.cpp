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
#include "IO/Unplaced_lines.h"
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
#include "Storable/Loss_list.h"
#include "IO/File_words.h"
#include "Util/Flaw.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <iterator>

namespace QV {

namespace {

// Columns first..last (1-based, as the PDB format counts them) of the line; shorter or empty
// when the line ends earlier, so a field the line does not reach reads as empty.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return std::string_view();
  // Not substr, whose check of the start (made above) can keep it from being inlined.
  return std::string_view(line.data() + first - 1, std::min(last - first + 1, line.size() - first + 1));
}

bool blank(std::string_view field) { return field.find_first_not_of(" \t") == std::string_view::npos; }

// A blank field reads as 0; any other is one whole integer with blanks around it at most:
// "  2x" is not residue 2.
bool field_integer(std::string_view field, int& value) {
  const std::string_view t = trimmed(field);
  if (t.empty()) {
    value = 0;
    return true;
  }
  return whole_integer(t, value);
}

// Where a fixed-column field stands, for a message: "'  2x' at columns 23-26".
std::string columns_of(std::string_view field, std::size_t first, std::size_t last) {
  return "'" + line_excerpt(field) + "' at columns " + std::to_string(first) + "-" + std::to_string(last);
}

// Whether the line ends inside the columns first..last after text other than blanks: the field
// is there in part. A field the line leaves out whole, or ends inside with blanks alone, is none.
bool partly_there(std::string_view line, std::size_t first, std::size_t last) {
  return line.size() >= first && line.size() < last && !blank(line.substr(first - 1));
}

// A number field that the line's end cuts short: there in part, and its text does not end in the
// decimals the format writes it with. A field a writer put a column to the left (the temperature
// factor "0.00" in columns 62-65 of AMBER's files) is whole; "  1" of the z " 15.408" is not.
bool cut_short(std::string_view line, std::size_t first, std::size_t last, std::size_t decimals) {
  if (!partly_there(line, first, last)) return false;
  const std::string_view text = trimmed(line.substr(first - 1));
  const std::size_t point = text.rfind('.');
  return point == std::string_view::npos || text.size() - point - 1 != decimals ||
         text.find_first_not_of("0123456789", point + 1) != std::string_view::npos;
}

// What a message says after a field the line's end cuts short.
std::string cut_by_line_end(std::string_view line) {
  return "is cut short: the line ends at column " + std::to_string(line.size());
}

// The field with its blanks trimmed is one decimal number: "1,500" or "12.3x5" is no number
// here, where leading_number would take its start.
bool field_number(std::string_view field, double& value) {
  field = trimmed(field);
  return !field.empty() && whole_number(field, value);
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

// The fields after the coordinates that a line may end inside of, each left unread when it does.
struct Cut_field {
  const char* name;
  std::size_t first, last;
  const char* instead;  // what is read in its place
};
constexpr Cut_field occupancy_field{"occupancy", 55, 60, ""};
constexpr Cut_field temperature_factor_field{"temperature factor", 61, 66, ""};
constexpr Cut_field charge_field{"charge", 61, 66, ""};
constexpr Cut_field pdb_element_field{"element", 77, 78, ", and the element is taken from the atom name"};
constexpr Cut_field formal_charge_field{"formal charge", 79, 80, ""};
constexpr Cut_field segment_field{"segment", 73, 76, ""};

// The fields after the coordinates that a file's atom lines may fill, by bit: a last line that
// ends before one of them with no line end is cut off where the file's other atom lines go on.
// Columns 61-66 are one bit, a temperature factor or this program's charge.
constexpr const Cut_field* trailing_fields[] = {&occupancy_field, &charge_field, &segment_field, &pdb_element_field,
                                                &formal_charge_field};
constexpr unsigned all_trailing_fields = (1u << std::size(trailing_fields)) - 1;

// Notes whether the line fills trailing field K, unless known already. Most files leave a field
// blank on every atom line (the segment, often the charge): a whole field of blanks is compared
// at once, and only another one is looked at column by column.
template <std::size_t K>
void note_filled(std::string_view line, unsigned& known) {
  constexpr std::size_t first = trailing_fields[K]->first, last = trailing_fields[K]->last;
  static_assert(last - first < 6);
  if (known & (1u << K)) return;
  if (line.size() >= last && std::memcmp(line.data() + first - 1, "      ", last - first + 1) == 0) return;
  if (!blank(columns(line, first, last))) known |= 1u << K;
}

// The trailing fields an atom line fills, added to those known filled already.
template <std::size_t... K>
unsigned filled_fields(std::string_view line, unsigned known, std::index_sequence<K...>) {
  (note_filled<K>(line, known), ...);
  return known;
}
unsigned filled_fields(std::string_view line, unsigned known) {
  return filled_fields(line, known, std::make_index_sequence<std::size(trailing_fields)>());
}

// What a message says of the fields that the file's other atom lines fill and that a line ending
// before them with no line end leaves out, none of them there in part: "the charge at columns
// 61-66 is cut off: ...; it is not read."; empty when it leaves none out.
std::string left_out(std::string_view line, unsigned filled) {
  std::vector<std::string> names;
  bool element = false;
  for (std::size_t k = 0; k < std::size(trailing_fields); ++k) {
    const Cut_field& f = *trailing_fields[k];
    if (!(filled & (1u << k)) || line.size() >= f.last || !blank(columns(line, f.first, f.last))) continue;
    // Columns 61-66 beside an occupancy, the line's or the other lines', are a temperature factor.
    const bool factor = &f == &charge_field && ((filled & 1u) || !blank(columns(line, 55, 60)));
    names.push_back("the " + std::string(factor ? temperature_factor_field.name : f.name) + " at columns " +
                    std::to_string(f.first) + "-" + std::to_string(f.last));
    element = element || &f == &pdb_element_field;
  }
  if (names.empty()) return std::string();
  std::string text = names[0];
  for (std::size_t k = 1; k < names.size(); ++k) text += (k + 1 == names.size() ? " and " : ", ") + names[k];
  const bool one = names.size() == 1;
  return text + (one ? " is" : " are") + " cut off: the line ends at column " + std::to_string(line.size()) +
         " with no line end, where the file's other atom lines fill these columns; " +
         (one ? "it is" : "they are") + " not read" + (element ? pdb_element_field.instead : "") + ".";
}

// What an atom record holds, read by its columns: the record's fields go into attributes, and
// fault says what is wrong when a number field holds no number its columns can hold (false).
struct Atom_fields {
  double xyz[3] = {0, 0, 0};
  Element element;
  bool has_charge = false;
  double charge = 0;
  // The serial number was no whole number: the atom is numbered anew when saved.
  bool serial_unread = false;
  // Columns 77-78 held something that names no element: the element is the atom name's.
  bool element_unread = false;
  // A field after the coordinates that the line's end cuts short, left unread; none when null.
  const Cut_field* cut = nullptr;
};

// A non-blank number field is one number that fits its columns.
bool number_field(std::string_view field, int width, double& value) {
  return field_number(field, value) && fits_columns(value, width);
}

bool read_atom_fields(std::string_view line, Pdb_attributes& attributes, Atom_fields& fields, std::string& fault) {
  // A coordinate that is no number, or one the columns can not hold, is the file's error: it
  // would put the atom at the origin or beyond any other.
  // So is one the line's end cuts short: "  1" of " 15.408" would put the atom elsewhere.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t first = 31 + 8 * k, last = first + 7;
    const std::string_view field = columns(line, first, last);
    if (cut_short(line, first, last, 3) || !number_field(field, 8, fields.xyz[k])) {
      fault = std::string("the ") + "xyz"[k] + " coordinate " +
              (line.size() < last ? columns_of(field, first, last) + " " + cut_by_line_end(line) + "."
                                  : "'" + line_excerpt(field) + "' is not a number that eight columns hold.");
      return false;
    }
  }
  const std::string_view name_field = columns(line, 13, 16);
  const std::string_view element_field = columns(line, 77, 78);
  // "F" of "FE" would make an iron atom fluorine.
  if (partly_there(line, 77, 78)) {
    fields.cut = &pdb_element_field;
    fields.element = Pdb_file::element_from_name(name_field);
  } else if (!element_column(element_field, fields.element)) {
    fields.element = Pdb_file::element_from_name(name_field);
    // Files of the format's first version hold a line's sequence number in columns 77-80.
    fields.element_unread = !blank(element_field) && std::none_of(element_field.begin(), element_field.end(),
                                                                  [](char c) { return c >= '0' && c <= '9'; });
  }
  const std::string_view chain = columns(line, 22, 22);
  const std::string_view insertion = columns(line, 27, 27);
  const std::string_view name = first_word(name_field).substr(0, 4);
  // Programs that write more atoms than five digits hold write other serial numbers (hexadecimal,
  // hybrid-36, "*****"): the atom is read, and numbered anew when saved.
  int serial = 0;
  if (field_integer(columns(line, 7, 11), serial)) {
    attributes.set_number(serial);
  } else {
    attributes.set_number(-1);
    fields.serial_unread = true;
  }
  attributes.set_name(Short_word(name_field).chars);
  if (!name.empty()) attributes.set_name_column(static_cast<int>(13 + (name.data() - name_field.data())));
  // Four columns: CHARMM's and NAMD's residue names (TIP3) run into column 21.
  const std::string_view residue_field = columns(line, 18, 21);
  const std::string_view residue = first_word(residue_field);
  attributes.set_residue_name(Short_word(residue_field).chars);
  if (!residue.empty()) attributes.set_residue_name_column(static_cast<int>(18 + (residue.data() - residue_field.data())));
  int residue_number = 0;
  if (!field_integer(columns(line, 23, 26), residue_number)) {
    fault = "the residue number " + columns_of(columns(line, 23, 26), 23, 26) + " is not one whole number.";
    return false;
  }
  attributes.set_residue_number(residue_number);
  attributes.set_chain_id(blank(chain) ? -1 : static_cast<unsigned char>(chain[0]));
  attributes.set_insertion_code(blank(insertion) ? -1 : static_cast<unsigned char>(insertion[0]));
  attributes.set_record(first_word(columns(line, 1, 6)) == "ATOM" ? Pdb_attributes::atom_record
                                                                  : Pdb_attributes::hetero_record);
  const std::string_view location = columns(line, 17, 17);
  if (!location.empty()) attributes.set_alternate_location(location[0]);
  attributes.set_segment(columns(line, 73, 76));
  // "2" of "2-" is no charge: a field cut short is left unread, and the caller names it.
  if (partly_there(line, 79, 80))
    fields.cut = &formal_charge_field;
  else
    attributes.set_formal_charge(columns(line, 79, 80));
  // Blank occupancy and temperature-factor columns are legal; anything else in them is one
  // number, or the start of "3-4" would be taken for it. Columns 61-66 are a temperature factor
  // only beside an occupancy: this program's own files leave the occupancy blank and hold the
  // charge there.
  const std::string_view occupancy = columns(line, 55, 60), factor = columns(line, 61, 66);
  double value = 0;
  if (cut_short(line, 55, 60, 2)) {
    fields.cut = &occupancy_field;
  } else if (!blank(occupancy)) {
    if (!number_field(occupancy, 6, value)) {
      fault = "the occupancy '" + line_excerpt(occupancy) + "' is not one number that six columns hold.";
      return false;
    }
    attributes.set_occupancy(value);
  }
  if (!attributes.has_occupancy()) {
    // The charge, when the columns hold one; this program's writer fills them to column 66.
    if (partly_there(line, 61, 66)) {
      fields.cut = &charge_field;
    } else if (!blank(factor)) {
      if (!number_field(factor, 6, fields.charge)) {
        fault = "the charge " + columns_of(factor, 61, 66) + " is not one number that six columns hold.";
        return false;
      }
      fields.has_charge = true;
    }
  } else if (cut_short(line, 61, 66, 2)) {
    fields.cut = &temperature_factor_field;
  } else if (!blank(factor)) {
    if (!number_field(factor, 6, value)) {
      fault = "the temperature factor '" + line_excerpt(factor) + "' is not one number that six columns hold.";
      return false;
    }
    attributes.set_temperature_factor(value);
  }
  return true;
}

// The six cell parameters of a CRYST1 record; false when one is missing, no number or none a cell
// has, with fault saying which and broken whether that is the file's error rather than a record
// that gives no cell. periodic becomes whether the record makes a periodic box: only a cell of
// space group P 1 holds the file's atoms as they repeat (in any other group the file holds the
// asymmetric unit), and the unit cube is the format's mark of a structure that was not
// determined in a crystal.
bool crystal_cell(std::string_view line, double (&p)[6], bool& periodic, std::string* fault = nullptr,
                  bool* broken = nullptr) {
  static const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  const std::size_t first[6] = {7, 16, 25, 34, 41, 48}, last[6] = {15, 24, 33, 40, 47, 54};
  const auto refuse = [&](int i, const std::string& why, bool file_error) {
    const std::string_view field = columns(line, first[i], last[i]);
    if (fault != nullptr)
      *fault = std::string("the cell's ") + names[i] + " " + columns_of(field, first[i], last[i]) + why;
    if (broken != nullptr) *broken = file_error;
    return false;
  };
  for (int i = 0; i < 6; ++i) {
    const std::string_view field = columns(line, first[i], last[i]);
    // "   2" of "   20.000" would be another cell.
    if (cut_short(line, first[i], last[i], i < 3 ? 3 : 2)) return refuse(i, " " + cut_by_line_end(line) + ".", true);
    if (field_number(field, p[i])) continue;
    return blank(field) ? refuse(i, " is blank.", false) : refuse(i, " is not one number.", true);
  }
  // Zero lengths are how some programs write a model without a cell; an angle outside (0, 180)
  // is no cell's, and the box would take 190 degrees for 170.
  for (int i = 0; i < 3; ++i)
    if (!(p[i] > 0)) return refuse(i, " is no length above zero.", false);
  for (int i = 3; i < 6; ++i)
    if (!(p[i] > 0 && p[i] < 180)) return refuse(i, " is no angle between 0 and 180 degrees.", true);
  std::string_view group = columns(line, 56, 66);
  while (!group.empty() && (group.back() == ' ' || group.back() == '\t')) group.remove_suffix(1);
  while (!group.empty() && (group.front() == ' ' || group.front() == '\t')) group.remove_prefix(1);
  periodic = group == "P 1" && !(p[0] == 1 && p[1] == 1 && p[2] == 1 && p[3] == 90 && p[4] == 90 && p[5] == 90);
  return true;
}

// The CRYST1 record a save writes: the one read, while it still says what the model is (no
// periodic box where it gave none, the same box where it gave one), else the model's box as a
// cell of space group P 1, else none.
std::string crystal_line(const Model& m) {
  const Model_kit& kit = m.kit();
  const std::string_view kept = kit.crystal_record.c_str();
  double p[6] = {};
  bool kept_periodic = false;
  const bool kept_cell = !kept.empty() && crystal_cell(kept, p, kept_periodic);
  if (!kit.boundary_conditions().is_periodic()) return kept_cell && !kept_periodic ? std::string(kept) : std::string();
  const Box& box = kit.boundary_conditions().current_box();
  const double now[6] = {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()};
  bool same = kept_cell && kept_periodic;
  for (int i = 0; i < 6 && same; ++i) same = std::fabs(now[i] - p[i]) < (i < 3 ? 5e-4 : 5e-3);
  if (same) return std::string(kept);
  std::string line(70, ' ');
  put_from(line, "CRYST1", 1);
  put_ending(line, fitted(now[0], 9, 3), 15);
  put_ending(line, fitted(now[1], 9, 3), 24);
  put_ending(line, fitted(now[2], 9, 3), 33);
  put_ending(line, fitted(now[3], 7, 2), 40);
  put_ending(line, fitted(now[4], 7, 2), 47);
  put_ending(line, fitted(now[5], 7, 2), 54);
  put_from(line, "P 1", 56);
  put_ending(line, "1", 70);
  return line;
}


// What one atom record holds as the writer writes it.
struct Record_text {
  bool hetero = true;
  long serial = 0;
  std::string name;      // at most four characters
  int name_column = 0;   // where the name starts; 0: by the format's rule
  std::string residue_name;
  std::size_t residue_name_column = 0;  // where the residue name starts; 0: column 18
  int residue_number = -1;
  // The record read from a file: its chain, insertion code, alternate location, occupancy,
  // temperature factor, segment id and formal charge go back to their columns.
  const Pdb_attributes* read = nullptr;
  Element element;
  double xyz[3] = {0, 0, 0};
  double charge = 0;
};

// One 80-column atom record. A later field overwrites what an earlier one spilled into, and
// nothing lands past column 80.
std::string atom_line(const Record_text& r) {
  std::string line(80, ' ');
  put_from(line, r.hetero ? "HETATM" : "ATOM", 1);
  // Five columns hold the serial number and four the residue number: larger ones wrap.
  put_ending(line, std::to_string(r.serial % 100000), 11);
  const std::string symbol = Text(r.element.symbol()).upper().c_str();
  if (r.name.empty() && symbol.size() <= 2) {
    put_ending(line, symbol, 14);
  } else if (r.name.empty()) {
    // A pseudo-element's name ("UNKNOWN", "DUMMY") would run into the residue: four letters.
    put_from(line, symbol.substr(0, 4), 13);
  } else if (r.name_column >= 13 && r.name_column + r.name.size() <= 17) {
    // A name read from a record goes back where it stood: the column tells one element from another.
    put_from(line, r.name, static_cast<std::size_t>(r.name_column));
  } else {
    // Four-character names fill columns 13-16, as hydrogen names do in the format.
    const char c = r.name[0];
    const bool at_13 = std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '\'' ||
                       std::strlen(r.element.symbol()) == 2 || r.name.size() >= 4;
    put_from(line, r.name, at_13 ? 13 : 14);
  }
  const std::size_t residue_at =
      r.residue_name_column >= 18 && r.residue_name_column + r.residue_name.size() <= 22 ? r.residue_name_column : 18;
  put_from(line, r.residue_name.substr(0, 4), residue_at);
  // -1 is the number of no residue, unless the record names one: a file's residue -1 is
  // written back. Numbers below -999 wrap to fit the four columns.
  if (r.residue_number != -1 || !r.residue_name.empty()) {
    const int shown = r.residue_number >= 0 ? r.residue_number % 10000 : -(-r.residue_number % 1000);
    put_ending(line, std::to_string(shown), 26);
  }
  if (r.read != nullptr) {
    // The columns a file gave the atom go back where they came from: without the chain and the
    // insertion code chains merge and residues 184 and 184A become one.
    const Pdb_attributes& read = *r.read;
    if (read.chain_id() > 0 && read.chain_id() < 256) line[21] = static_cast<char>(read.chain_id());
    if (read.insertion_code() > 0 && read.insertion_code() < 256) line[26] = static_cast<char>(read.insertion_code());
    line[16] = read.alternate_location();
    put_from(line, std::string(read.segment()), 73);
  }
  put_ending(line, fitted(r.xyz[0], 8, 3), 38);
  put_ending(line, fitted(r.xyz[1], 8, 3), 46);
  put_ending(line, fitted(r.xyz[2], 8, 3), 54);
  // A file's occupancy and temperature factor go back to their columns; without them the
  // temperature-factor columns hold the charge.
  if (r.read != nullptr && r.read->has_occupancy()) {
    put_ending(line, fitted(r.read->occupancy(), 6, 2), 60);
    if (r.read->has_temperature_factor()) put_ending(line, fitted(r.read->temperature_factor(), 6, 2), 66);
  } else if (r.charge != 0) {
    put_ending(line, fitted(r.charge, 6, 3), 66);
  }
  put_ending(line, element_column_text(r.element), 78);
  if (r.read != nullptr) put_from(line, std::string(r.read->formal_charge()), 79);
  return line;
}

// The TER record after the atom record r, closing its chain.
std::string terminus_line(long serial, const Record_text& r) {
  std::string line = atom_line(r);
  std::string ter(80, ' ');
  put_from(ter, "TER", 1);
  put_ending(ter, std::to_string(serial % 100000), 11);
  ter.replace(17, 10, line, 17, 10);  // residue name, chain, residue number, insertion code
  return ter;
}

// The record text the writer makes of an atom that holds just what the record read gave it.
Record_text read_record_text(const Pdb_attributes& read, const Atom_fields& fields) {
  Record_text r;
  r.read = &read;
  r.hetero = read.record() == Pdb_attributes::hetero_record;
  r.serial = read.number();
  r.name = read.name().c_str();
  r.name_column = read.name_column();
  r.residue_name = read.residue_name().c_str();
  r.residue_name_column = static_cast<std::size_t>(read.residue_name_column());
  r.residue_number = read.residue_number();
  r.element = fields.element;
  for (int k = 0; k < 3; ++k) r.xyz[k] = fields.xyz[k];
  r.charge = fields.charge;
  return r;
}

// The fields of an atom record, by their columns; a number field is the same when it holds the
// same number, however written.
struct Record_field {
  const char* name;
  std::size_t first, last;
  bool number;
};
const Record_field record_fields[] = {
    {"record names of atom records", 1, 6, false},
    {"atom-record column 12", 12, 12, false},
    {"atom names", 13, 16, false},
    {"alternate locations", 17, 17, false},
    {"residue names", 18, 21, false},
    {"chains", 22, 22, false},
    {"residue numbers", 23, 26, true},
    {"insertion codes", 27, 27, false},
    {"atom-record columns 28-30", 28, 30, false},
    {"x coordinates", 31, 38, true},
    {"y coordinates", 39, 46, true},
    {"z coordinates", 47, 54, true},
    {"occupancies", 55, 60, true},
    {"temperature factors", 61, 66, true},
    {"atom-record columns 67-72", 67, 72, false},
    {"segment ids", 73, 76, false},
    {"element symbols", 77, 78, false},
    {"formal charges", 79, 80, false},
    {"atom-record columns past 80", 81, std::string_view::npos, false},
};

// The written record holds what the read one held in the field: blank is nothing to keep, and
// the element column keeps the symbol whatever its case or place (deuterium's D, read as
// hydrogen, is not kept).
bool same_field(std::string_view read, std::string_view written, const Record_field& f) {
  const std::string_view a = columns(read, f.first, f.last), b = columns(written, f.first, f.last);
  if (blank(a) || a == b.substr(0, a.size())) return true;
  double x = 0, y = 0;
  if (f.number) return field_number(a, x) && field_number(b, y) && x == y;
  if (f.first == 77) return Text(std::string(first_word(a)).c_str()).upper() == Text(std::string(first_word(b)).c_str()).upper();
  return false;
}

// Serial numbers a save writes as read: every atom has one, and they rise, with room for a TER
// record's after each chain's last atom, within five columns.
bool serials_kept(const std::vector<long>& serials, const std::vector<bool>& chain_ends) {
  long last = -1;
  for (std::size_t k = 0; k < serials.size(); ++k) {
    if (serials[k] <= last) return false;
    last = serials[k] + (chain_ends[k] ? 1 : 0);
  }
  return last <= 99999;
}

// The atoms of the model in the order they are written, and where a TER record follows.
struct Written_order {
  std::vector<int> atoms;
  std::vector<bool> chain_ends;
};

// Model order, except that an atom with a PDB record no file numbered (a hydrogen added to a
// read protein) goes after the last numbered atom of its residue, so that each residue's records
// stay together; a TER record read after an atom goes after the atoms its residue gained.
Written_order written_order(const Model& m) {
  const int n = m.atom_count();
  Written_order w;
  w.atoms.reserve(static_cast<std::size_t>(n));
  w.chain_ends.reserve(static_cast<std::size_t>(n));
  auto unnumbered = [&m](int i) {
    const Atom_kit& kit = m.atom(i).kit();
    return kit.has_pdb_attributes() && kit.pdb().number() < 0;
  };
  auto ends = [&m](int i) {
    const Atom_kit& kit = m.atom(i).kit();
    return kit.has_pdb_attributes() && kit.pdb().ends_chain();
  };
  auto key = [&m](int i) {
    const Pdb_attributes& a = m.atom(i).kit().pdb();
    return std::string(a.residue_name().c_str()) + '\n' + std::to_string(a.chain_id()) + '\n' +
           std::to_string(a.residue_number()) + '\n' + std::to_string(a.insertion_code()) + '\n' +
           std::string(a.segment());
  };
  bool any = false;
  for (int i = 0; i < n && !any; ++i) any = unnumbered(i);
  std::unordered_map<std::string, int> last_of_residue;
  std::vector<std::vector<int>> after(any ? static_cast<std::size_t>(n) : 0);
  std::vector<bool> moved(after.size(), false);
  if (any) {
    for (int i = 0; i < n; ++i)
      if (m.atom(i).kit().has_pdb_attributes() && !unnumbered(i)) last_of_residue[key(i)] = i;
    for (int i = 0; i < n; ++i) {
      if (!unnumbered(i)) continue;
      const auto found = last_of_residue.find(key(i));
      if (found == last_of_residue.end()) continue;
      after[static_cast<std::size_t>(found->second)].push_back(i);
      moved[static_cast<std::size_t>(i)] = true;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (any && moved[static_cast<std::size_t>(i)]) continue;
    w.atoms.push_back(i);
    w.chain_ends.push_back(false);
    if (any)
      for (int j : after[static_cast<std::size_t>(i)]) {
        w.atoms.push_back(j);
        w.chain_ends.push_back(false);
      }
    w.chain_ends.back() = ends(i);
  }
  return w;
}

// The serial numbers the atoms in written order were read with; -1 for an atom no file numbered.
std::vector<long> read_serials(const Model& m, const Written_order& written) {
  std::vector<long> serials;
  serials.reserve(written.atoms.size());
  for (int i : written.atoms) {
    const Atom_kit& kit = m.atom(i).kit();
    serials.push_back(kit.has_pdb_attributes() ? kit.pdb().number() : -1);
  }
  return serials;
}

// How many of the serial numbers read the writer numbers anew: all records in order, counting
// the TER records it writes, once the numbers read no longer rise.
long renumbered(const std::vector<long>& serials, const std::vector<bool>& chain_ends) {
  if (serials_kept(serials, chain_ends)) return 0;
  long count = 0, serial = 0;
  for (std::size_t k = 0; k < serials.size(); ++k) {
    ++serial;
    if (serials[k] >= 0 && serials[k] != serial % 100000) ++count;
    if (chain_ends[k]) ++serial;
  }
  return count;
}

}  // namespace

bool Pdb_file::keeps_charge_of(const Atom& atom) const {
  const Atom_kit& kit = atom.kit();
  return !kit.has_pdb_attributes() || !kit.pdb().has_occupancy();
}

bool Pdb_file::keeps_crystal_record_of_model() const {
  return crystal_line(model()) == model().kit().crystal_record.c_str();
}

bool Pdb_file::names_a_crystal(const Text& record) {
  const std::string_view line = record.c_str();
  double p[6] = {};
  bool periodic = false;
  if (line.empty() || !crystal_cell(line, p, periodic)) return false;
  // A cell of space group P 1 is the periodic model's own cell, or the unit cube of a structure
  // that no crystal gave.
  std::vector<std::string_view> group;
  line_words(columns(line, 56, 66), group);
  return !(group.size() == 2 && group[0] == "P" && group[1] == "1");
}

bool Pdb_file::keeps_atom_name(const Text& name) const {
  // The reader takes the first word of the four columns.
  const std::string_view n = name.c_str();
  return n.size() <= 4 && n.find_first_of(" \t") == std::string_view::npos;
}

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

namespace {

// The records of the format, those of its earlier versions, and USER (which programs write
// their own remarks in): the reader takes what it reads of them and passes over the others
// knowingly. Any other record is none it can place.
bool pdb_record(std::string_view record) {
  static const char* const records[] = {
      "HEADER", "OBSLTE", "TITLE",  "SPLIT",  "CAVEAT", "COMPND", "SOURCE", "KEYWDS", "EXPDTA", "NUMMDL",
      "MDLTYP", "AUTHOR", "REVDAT", "SPRSDE", "JRNL",   "REMARK", "DBREF",  "DBREF1", "DBREF2", "SEQADV",
      "SEQRES", "MODRES", "HET",    "HETNAM", "HETSYN", "FORMUL", "HELIX",  "SHEET",  "TURN",   "SSBOND",
      "LINK",   "LINKR",  "CISPEP", "SITE",   "CRYST1", "ORIGX1", "ORIGX2", "ORIGX3", "SCALE1", "SCALE2",
      "SCALE3", "MTRIX1", "MTRIX2", "MTRIX3", "TVECT",  "MODEL",  "ATOM",   "ANISOU", "SIGATM", "SIGUIJ",
      "TER",    "HETATM", "ENDMDL", "CONECT", "MASTER", "END",    "FTNOTE", "HYDBND", "SLTBRG", "USER"};
  for (const char* r : records)
    if (record == r) return true;
  return false;
}

// Whether the record, met after the first model's atoms, ends that model: ENDMDL, END (trajectory
// tools end each frame with END alone) or the next MODEL (some write no ENDMDL).
bool ends_first_model(std::string_view record) { return record == "ENDMDL" || record == "END" || record == "MODEL"; }

// The models the rest of the file holds: each MODEL record starts one, and so do atom records
// after an ENDMDL or END without a MODEL record before them (trajectory tools end each frame with
// END alone). begun: the record just read was a MODEL record, whose model the lines that follow
// hold. A line the file reader refuses ends the count: nothing after the first model is read.
long models_after(File_lines& file, bool begun) {
  long models = begun ? 1 : 0;
  bool open = begun;
  try {
    while (file.next()) {
      const std::string_view record = first_word(columns(file.line(), 1, 6));
      if (record == "MODEL" || (!open && (record == "ATOM" || record == "HETATM"))) {
        ++models;
        open = true;
      } else if (record == "ENDMDL" || record == "END") {
        open = false;
      }
    }
  } catch (const Text&) {
  }
  return models;
}

}  // namespace

void Pdb_file::read(const Text& file_name) {
  joint_requests_.clear();
  unplaced_.clear();
  set_read_whole(true);
  File_lines file(file_name);
  if (!file.is_open()) QV_FLAW(Text("Can not open file ") + file_name + ".");
  std::vector<Atom*> read_atoms;
  // Atoms already read with an alternate location: later locations of the same atom are skipped.
  std::unordered_set<std::string> located;
  bool atoms_begun = false;
  // The record of the last atom read, which a TER record ends a chain after.
  Pdb_attributes* last_read = nullptr;
  // The fields after the coordinates that the atom lines read fill, by their bits.
  unsigned filled = 0;
  {
    while (file.next()) {
      std::string_view line = file.line();
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      const std::string_view record = first_word(columns(line, 1, 6));
      if (record.empty()) {
        if (!blank(line)) unplaced_.add(file.number(), line, "its record name (columns 1-6) is blank.");
        continue;
      }
      const bool atom_record = record == "ATOM" || record == "HETATM";
      if (!atom_record && !pdb_record(record)) {
        unplaced_.add(file.number(), line, "'" + line_excerpt(record) + "' is no PDB record.");
        continue;
      }
      if (!atoms_begun && !atom_record) {
        if (record == "REMARK") remark(line);
        else if (record == "CRYST1") {
          std::string fault;
          if (!cell(line, file.number(), fault)) {
            refuse_line(file_name, file.number(), fault);
            return;
          }
          model().kit().crystal_record = std::string(line).c_str();
        }
        continue;
      }
      atoms_begun = true;
      // The end of a model: of the only one, nothing is said. Some programs end a model with END
      // alone, or begin the next with MODEL and no ENDMDL before it: read on, the models' atoms
      // would lie on top of one another.
      if (ends_first_model(record)) {
        const long left = models_after(file, record == "MODEL");
        if (left > 0) User::instance().warning(only_first_read("model", left).c_str());
        break;
      }
      if (record == "TER" && last_read != nullptr) last_read->set_ends_chain(true);
      if (!atom_record) continue;
      const std::string_view location = columns(line, 17, 17);
      if (!blank(location) &&
          !located.insert(std::string(columns(line, 13, 16)).append(columns(line, 18, 27))).second)
        continue;

      auto* attributes = new Pdb_attributes;
      Atom_fields fields;
      std::string fault;
      if (!read_atom_fields(line, *attributes, fields, fault)) {
        delete attributes;
        refuse_line(file_name, file.number(), fault);
        return;
      }
      Atom& atom = new_atom(fields.element);
      // Only joint requests name atoms by their place in the file.
      if (!joint_requests_.empty()) read_atoms.push_back(&atom);
      atom.kit().set_pdb_attributes(attributes);
      atom.set_position(fields.xyz[0], fields.xyz[1], fields.xyz[2]);
      if (fields.has_charge) atom.set_charge(fields.charge);
      if (fields.serial_unread)
        unplaced_.add_lazily(file.number(), line, [line] {
          return "the serial number " + columns_of(columns(line, 7, 11), 7, 11) +
                 " is no whole number; the atom is numbered anew when saved.";
        });
      if (fields.element_unread)
        unplaced_.add_lazily(file.number(), line, [line] {
          return "the element " + columns_of(columns(line, 77, 78), 77, 78) +
                 " is no element symbol; the element is taken from the atom name.";
        });
      // Only the file's last line can end without a line end: the fields the lines before it
      // fill and it leaves out are cut off with it. A segment it ends inside may be cut short
      // ("CR" of "CRN"): a line with its line end may stop after a short one, this one not.
      if (!file.line_ended() && fields.cut == nullptr && partly_there(line, segment_field.first, segment_field.last)) {
        fields.cut = &segment_field;
        attributes->set_segment(std::string_view());
      }
      const std::string left = file.line_ended() ? std::string() : left_out(line, filled);
      if (filled != all_trailing_fields) filled = filled_fields(line, filled);
      if (fields.cut != nullptr || !left.empty())
        unplaced_.add_lazily(file.number(), line, [line, cut = fields.cut, &left] {
          if (cut == nullptr) return left;
          const std::string_view field = columns(line, cut->first, cut->last);
          std::string why = "the " + std::string(cut->name) + " " + columns_of(field, cut->first, cut->last) + " " +
                            cut_by_line_end(line) + "; it is not read" + cut->instead + ".";
          if (!left.empty()) why += " T" + left.substr(1);
          return why;
        });
      last_read = attributes;
    }
  }
  make_joints_from(read_atoms);
  unplaced_.report(file_name);
}

void Pdb_file::refuse_line(const Text& file_name, int line_number, const std::string& fault) {
  User::instance().error(Text("File ") + file_name + " is broken at line " + Text(line_number) + ":\n" +
                         fault.c_str());
  set_read_whole(false);
}

bool Pdb_file::cell(std::string_view line, int line_number, std::string& fault) {
  double p[6] = {};
  bool periodic = false;
  bool broken = false;
  // A field that is blank or a length of zero gives no cell, said; one that holds no number or
  // no angle a cell has is the file's error.
  if (!crystal_cell(line, p, periodic, &fault, &broken)) {
    if (broken) return false;
    unplaced_.add(line_number, line, fault + " The record gives no cell.");
    fault.clear();
    return true;
  }
  if (!periodic) return true;
  Model_kit& kit = model().kit();
  if (kit.box().set_lattice_parameters(p[0], p[1], p[2], p[3], p[4], p[5])) kit.boundary_conditions().use_model_box();
  return true;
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
    for (std::size_t k = 8; k < w.size(); ++k) {
      if (!whole_integer(w[k], number)) {
        User::instance().warning(Text("The joint request '") + line_excerpt(line).c_str() + "' names the atom " +
                                 field_at(line, w[k]).c_str() + ", which is no atom number; it is skipped.");
        return;
      }
      request.group.push_back(number);
    }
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

void Pdb_file::check_file_name() const { check_extension(); }

Text Pdb_file::lost_by_rewriting(const Text& file_name) const {
  File_lines file(file_name);
  if (!file.is_open()) return Text();
  // Record names in the order they first come, with their counts.
  Loss_list lost;
  long later_models = 0, other_locations = 0;
  bool atoms_begun = false, first_model_ended = false;
  std::unordered_set<std::string> located;
  // The columns of the atom records a save would write otherwise, by field, and the serial
  // numbers of the records kept, with whether a TER record follows each.
  long changed[std::size(record_fields)] = {};
  std::vector<long> serials;
  std::vector<bool> chain_ends;
  // A line the reader refuses (a byte-order mark joined in since the file was read) ends the
  // look, and what follows it counts as lost.
  long unreadable_from = 0;
  const auto next = [&file, &unreadable_from] {
    try {
      return file.next();
    } catch (const Text&) {
      unreadable_from = file.number();
      return false;
    }
  };
  while (next()) {
    std::string_view line = file.line();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const std::string_view record = first_word(columns(line, 1, 6));
    if (record.empty()) continue;
    if (record == "ATOM" || record == "HETATM") {
      atoms_begun = true;
      if (first_model_ended) {
        ++later_models;
      } else if (!blank(columns(line, 17, 17)) &&
                 !located.insert(std::string(columns(line, 13, 16)).append(columns(line, 18, 27))).second) {
        ++other_locations;
      } else {
        Pdb_attributes read;
        Atom_fields fields;
        std::string fault;
        if (!read_atom_fields(line, read, fields, fault)) continue;
        serials.push_back(read.number());
        chain_ends.push_back(false);
        const std::string written = atom_line(read_record_text(read, fields));
        for (std::size_t f = 0; f < std::size(record_fields); ++f)
          if (!same_field(line, written, record_fields[f])) ++changed[f];
      }
      continue;
    }
    // As the reader ends the first model.
    if (ends_first_model(record) && atoms_begun) first_model_ended = true;
    if (record == "TER" && !first_model_ended && !chain_ends.empty()) chain_ends.back() = true;
    if (record == "CRYST1" || record == "TER" || record == "END") continue;
    lost.count_record(record);
  }
  lost.add_records();
  if (unreadable_from > 0) lost.name("the lines from line " + std::to_string(unreadable_from) + " on");
  lost.add("atoms of the models after the first", later_models);
  lost.add("atoms of alternate locations after the first", other_locations);
  // Serial numbers the records can not keep are numbered anew, TER records counted: those of the
  // model about to be written when there is one, for atoms it gained move the records after them.
  if (serves_model()) {
    const Written_order written = written_order(model());
    lost.add("serial numbers of atom records", renumbered(read_serials(model(), written), written.chain_ends));
  } else {
    lost.add("serial numbers of atom records", renumbered(serials, chain_ends));
  }
  for (std::size_t f = 0; f < std::size(record_fields); ++f) lost.add(record_fields[f].name, changed[f]);
  return lost.text();
}

void Pdb_file::write(Text_output& out, bool) {
  Model& m = model();
  Chemistry_link& chemistry = Chemistry_link::installed();
  for (int i = 0; i < m.residue_count(); ++i) m.residue(i).set_ID(Text(i + 1));
  for (int i = 0; i < m.molecule_count(); ++i) m.molecule(i).set_ID(Text(i));

  const std::string cell = crystal_line(m);
  if (!cell.empty()) out.print_line(cell.c_str());

  const Written_order written = written_order(m);
  const std::vector<int>& order = written.atoms;
  const std::vector<bool>& chain_ends = written.chain_ends;
  const std::vector<long> serials = read_serials(m, written);
  const bool keep_serials = serials_kept(serials, chain_ends);
  long serial = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Atom& atom = m.atom(order[k]);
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

    Record_text r;
    r.read = kit.has_pdb_attributes() ? &kit.pdb() : nullptr;
    // A name another format gave the atom (HyperChem's) is its name here too.
    const Text given = attributes->name().is_blank() ? kit.file_atom_name() : attributes->name();
    r.name = std::string(given.c_str()).substr(0, 4);
    if (r.read != nullptr && attributes == r.read) {
      r.name_column = r.read->name_column();
      r.residue_name_column = static_cast<std::size_t>(r.read->residue_name_column());
    }
    // A record read from a file keeps its kind; others are ATOM records of known residues.
    const Pdb_attributes::Record kind = r.read != nullptr ? r.read->record() : Pdb_attributes::no_record;
    r.hetero = kind == Pdb_attributes::no_record ? r.name.empty() || !recognised : kind == Pdb_attributes::hetero_record;
    serial = keep_serials ? serials[k] : serial + 1;
    r.serial = serial;
    r.residue_name = attributes->residue_name().c_str();
    r.residue_number = attributes->residue_number();
    r.element = atom.element();
    r.xyz[0] = atom.x();
    r.xyz[1] = atom.y();
    r.xyz[2] = atom.z();
    r.charge = atom.charge();
    out.print_line(atom_line(r).c_str());
    if (chain_ends[k]) {
      ++serial;
      out.print_line(terminus_line(serial, r).c_str());
    }
  }
}

}  // namespace QV
