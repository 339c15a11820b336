#include "Storable/Hyperchem_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "IO/File_lines.h"
#include "IO/File_words.h"
#include "IO/Unplaced_lines.h"
#include "IO/Text_output.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Loss_list.h"
#include "Util/Flaw.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace QV {

namespace {

// Force-field names as HyperChem spells them and as the model's force field is named.
struct Force_field_name {
  const char* in_file;
  const char* in_model;
};
const Force_field_name read_names[] = {{"amber94", "AMBER94"}, {"amber96", "AMBER94"},   {"amber99", "AMBER99"},
                                       {"bio+", "CHARMM19"},   {"charmm22", "CHARMM22"}, {"charmm27", "CHARMM27"},
                                       {"opls", "OPLS"}};
const Force_field_name written_names[] = {{"amber94", "AMBER94"},  {"amber94", "AMBER96"},  {"amber94", "AMBER99"},
                                          {"bio+", "CHARMM19"},    {"charmm22", "CHARMM22"}, {"charmm22", "CHARMM27"},
                                          {"opls", "OPLS"}};

// The name a "forcefield" record gives the model's force field; empty when none is written: a
// model without a force field is given none, nor one whose name the format does not know.
std::string written_force_field(const Model& m) {
  const Text force_field = Chemistry_link::installed().force_field_name(m);
  if (force_field.is_blank()) return std::string();
  for (const Force_field_name& n : written_names)
    if (force_field == n.in_model) return n.in_file;
  return std::string();
}

// A broken line of the file: its description, and the line when it is not the one just read;
// reading stops there.
struct Broken {
  explicit Broken(std::string what, int number = 0, std::string text = {})
      : description(std::move(what)), line_number(number), line(std::move(text)) {}
  std::string description;
  int line_number;
  std::string line;
};

void report_broken(const Text& file_name, const File_lines& lines, const Broken& broken) {
  const bool earlier = broken.line_number > 0;
  User::instance().error(Text(broken.description.c_str()) + "\n" + "File " + file_name + " is broken at line " +
                         Text(earlier ? broken.line_number : lines.number()) + ".\n'" +
                         line_excerpt(earlier ? std::string_view(broken.line) : lines.line()).c_str() + "'");
}

// A bond an atom's line lists to an atom of a higher number, until that atom's line lists it back.
struct Listed_bond {
  int lower;
  int higher;
  int line_number;
  std::string line;
};

// The fields of an atom record up to z; number, charge and coordinates must read. The words
// are views into the line.
struct Atom_fields {
  int number = 0;
  std::string_view name, element, type, flags;
  double charge = 0, x = 0, y = 0, z = 0;
};

// The field of the line that is not the whole number it stands for, named with its column.
void refuse_field(std::string_view line, std::string_view field, const char* what, const char* kind) {
  throw Broken{std::string("The ") + what + " " + field_at(line, field) + " is not " + kind + "."};
}

Atom_fields atom_fields(std::string_view line, const std::vector<std::string_view>& w) {
  Atom_fields f;
  if (w.size() < 10)
    throw Broken{"The atom record holds " + std::to_string(w.size() - 1) +
                 " of its fields: number, name, element, type, flags, charge, x, y, z and the count of bound atoms "
                 "(cn)."};
  if (!whole_integer(w[1], f.number)) refuse_field(line, w[1], "atom number", "a whole number");
  double* const numbers[4] = {&f.charge, &f.x, &f.y, &f.z};
  static const char* const names[4] = {"charge", "x coordinate", "y coordinate", "z coordinate"};
  for (std::size_t k = 0; k < 4; ++k)
    if (!whole_number(w[6 + k], *numbers[k])) refuse_field(line, w[6 + k], names[k], "one finite number");
  f.name = w[2];
  f.element = w[3];
  f.type = w[4];
  f.flags = w[5];
  return f;
}

// The records the reader passes over knowingly (residues are read for their names only):
// HyperChem's system, view and box settings, velocities, masses, basis sets, formal charges,
// restraints and dynamics settings (named selections are passed over whole, Selection_block). Any other record is none it can
// place.
bool skipped_record(std::string_view record) {
  static const char* const records[] = {"sys",       "seed",         "view",      "box",
                                        "vel",       "mass",         "basisset",  "formalcharge",
                                        "selectrestraint", "selectatom", "dynamics"};
  for (const char* r : records)
    if (record == r) return true;
  return false;
}

// A named selection, "selection" ... "endselection": its member lines name atoms that the other
// records gave; none of them is read, whatever its first word.
class Selection_block {
 public:
  // True for the lines of a selection, its two bounding records included.
  bool holds(std::string_view record, int line_number) {
    if (start_ > 0) {
      if (record == "endselection") start_ = 0;
      return true;
    }
    if (record != "selection") return false;
    start_ = line_number;
    return true;
  }
  // The line of a selection that the file does not end; 0 when there is none.
  int open_at() const { return start_; }

 private:
  int start_ = 0;
};

// A "mol" or "res" record that its end record has not yet closed: its number in the reading's
// count and its line.
class Open_record {
 public:
  void open(int number, const File_lines& lines) {
    number_ = number;
    line_number_ = lines.number();
    line_ = line_excerpt(lines.line());
  }
  void close() { number_ = 0; }
  bool is_open() const { return number_ > 0; }
  int number() const { return number_; }
  int line_number() const { return line_number_; }
  const std::string& line() const { return line_; }

 private:
  int number_ = 0;
  int line_number_ = 0;
  std::string line_;
};

bool has_quote(std::string_view s) { return s.find_first_of("'\"") != std::string_view::npos; }

bool flags_allowed(std::string_view flags) { return flags.find_first_not_of("hixs-") == std::string_view::npos; }

// The checks of an atom record in their order; the first failing one breaks the line.
void check(const Atom_fields& f, bool in_molecule) {
  if (f.number < 1) throw Broken{"Atom number should be more then 0."};
  if (f.name.size() > 4) throw Broken{"Atom name should have up to four characters."};
  if (has_quote(f.name)) throw Broken{"Atom name cannot contain quotes."};
  if (!Element::is_element(std::string(f.element).c_str())) throw Broken{"Don't chemical element symbol."};
  if (f.type.size() > 4) throw Broken{"Atom type should have up to four characters."};
  if (!flags_allowed(f.flags)) throw Broken{"Atom flags cannot contain characters other then 'hixs-'."};
  if (!in_molecule) throw Broken{"Current molecule should exist."};
}

// What the writer puts in a word field: the text when the reader takes it back as it is, else
// the reader's default. Blanks would split the field, and a long or quoted name is refused.
bool one_word(const std::string& s) {
  return !s.empty() && s.find_first_of(" \t\r\n") == std::string::npos;
}

std::string name_field(const std::string& name) {
  return one_word(name) && name.size() <= 4 && !has_quote(name) ? name : "-";
}

std::string type_field(const std::string& type) { return one_word(type) && type.size() <= 4 ? type : "**"; }

std::string flags_field(const std::string& flags) { return one_word(flags) && flags_allowed(flags) ? flags : "-"; }

// The name an atom record gives the atom: the name a file gave it, else the PDB name of its fine
// type; "-" when the name field can not hold it.
std::string written_name(const Atom_kit& kit, Chemistry_link& chemistry) {
  Text name = kit.file_atom_name();
  Text pdb_name;
  if ((!kit.has_pdb_attributes() || kit.pdb().name().is_blank()) && kit.fine_type_id() != 0 &&
      chemistry.fine_type_attribute(chemistry.fine_type_name(kit.fine_type_id()), "PDB", pdb_name))
    name = pdb_name;
  return name_field(name.c_str());
}

// The residue name a "res" record gives the residue; "-" when the field can not hold it.
std::string written_residue_name(const Residue& residue) {
  const std::string alias = residue.has_alias() ? residue.alias().c_str() : "";
  return one_word(alias) && alias.size() <= 4 ? alias : "-";
}

// The fine type the reader gives an atom of a residue from the residue's name and the atom's
// (R_A, R in capitals, a prime written p); empty for an atom of no residue.
std::string residue_fine_type(std::string_view residue_name, std::string_view atom_name) {
  if (residue_name.empty() || residue_name == "-" || atom_name.empty() || atom_name == "-") return std::string();
  std::string type(residue_name);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  type += "_";
  type += atom_name;
  std::replace(type.begin(), type.end(), '\'', 'p');
  return type;
}

std::string residue_fine_type(const Atom& atom, const std::string& name) {
  const Residue* residue = atom.kit().residue();
  if (residue == nullptr || residue == &Residue_impl::prototype()) return std::string();
  return residue_fine_type(written_residue_name(*residue), name);
}

// The reader takes at most this many bonds on one atom.
constexpr int max_bonds = 12;

// Fails, naming the atoms, when the model holds what the reader would refuse or could not
// take back: an atom with more bonds than a record holds, or a bond without an order (a letter
// would make it a bond of some order). Checked before any line is written.
void check_writable(Model& m) {
  std::string refused;
  int refused_count = 0;
  // Only the first ten are named.
  auto named = [&] { return ++refused_count <= 10; };
  auto refuse = [&](const std::string& what) { refused += (refused.empty() ? "" : "; ") + what; };
  // Atoms are named by their number in the model, never by anything of their place in memory.
  std::unordered_map<const Atom*, int> number;
  for (int i = 0; i < m.atom_count(); ++i) number.emplace(&m.atom(i), i + 1);
  auto atom_text = [&number](const Atom& atom) {
    const auto found = number.find(&atom);
    return "atom " + (found == number.end() ? std::string("outside the model") : std::to_string(found->second)) +
           " (" + atom.element().symbol() + ")";
  };
  Order order;
  for (int i = 0; i < m.atom_count(); ++i) {
    Atom& atom = m.atom(i);
    int bonds = 0;
    for (int k = 0; k < atom.bound_count(); ++k) {
      atom.bond(k).order(order);
      if (order == Order::Dummy) continue;
      ++bonds;
      // Each bond once, from its atom of the lower number, which is named first.
      const Atom& other = atom.bound(k);
      const auto other_number = number.find(&other);
      if (order == Order::No && (other_number == number.end() || other_number->second > i + 1) && named())
        refuse("the bond of " + atom_text(atom) + " and " + atom_text(other) + " has no order");
    }
    if (bonds > max_bonds && named())
      refuse(atom_text(atom) + " has " + std::to_string(bonds) + " bonds, more than the " + std::to_string(max_bonds) +
             " an atom record holds");
  }
  if (refused_count == 0) return;
  if (refused_count > 10) refused += "; and " + std::to_string(refused_count - 10) + " more";
  QV_FLAW(Text("The HyperChem format can not hold this model: ") + refused.c_str() +
          ". Save the model in another format.");
}

// Whether the model's molecules are those its bonds make, as a detection leaves them: every atom
// is listed in its own molecule, and no bond joins two molecules.
bool molecules_follow_bonds(const Model& m) {
  const Molecule* const none = &Molecule_impl::prototype();
  int listed = 0;
  for (int k = 0; k < m.molecule_count(); ++k) {
    const Molecule& molecule = m.molecule(k);
    for (int i = 0; i < molecule.atom_count(); ++i)
      if (molecule.atom(i).kit().molecule() == &molecule) ++listed;
  }
  if (listed != m.atom_count()) return false;
  for (int i = 0; i < m.atom_count(); ++i) {
    const Molecule* molecule = m.atom(i).kit().molecule();
    if (molecule == nullptr || molecule == none) return false;
  }
  for (int i = 0; i < m.bond_count(); ++i) {
    const Bond& bond = m.bond(i);
    for (int k = 1; k < bond.atom_count(); ++k)
      if (bond.atom(k).kit().molecule() != bond.atom(0).kit().molecule()) return false;
  }
  return true;
}

// The letter of a bond record: the format has four orders, and writes any other as single.
char bond_letter(const Order& order) {
  return order == Order::Aromatic ? 'a' : order == Order::Double ? 'd' : order == Order::Triple ? 't' : 's';
}

}  // namespace

void Hyperchem_file::check_file_name() const { check_extension(); }

bool Hyperchem_file::keeps_force_field_named(const Text& name) const {
  for (const Force_field_name& written : written_names)
    if (name == written.in_model)
      for (const Force_field_name& read : read_names)
        if (read.in_file == std::string_view(written.in_file)) return name == read.in_model;
  return false;
}

bool Hyperchem_file::keeps_types_of(const Atom& atom) const {
  const Atom_kit& kit = atom.kit();
  int no_type = unknown_type_index;
  if (has_force_field_type(atom, no_type)) {
    const std::string type = kit.mot_type().c_str();
    if (type_field(type) != type) return false;
  }
  if (kit.fine_type_id() == 0) return true;
  Chemistry_link& chemistry = Chemistry_link::installed();
  return residue_fine_type(atom, written_name(kit, chemistry)) == chemistry.fine_type_name(kit.fine_type_id()).c_str();
}

bool Hyperchem_file::keeps_bond_order(const Order& order) const {
  return order != Order::Dummy && Order::from_letter(bond_letter(order)) == order;
}

bool Hyperchem_file::keeps_atom_name(const Text& name) const {
  const std::string written = name.c_str();
  return name_field(written) == written;
}

Text Hyperchem_file::lost_by_rewriting(const Text& file_name) const {
  File_lines lines(file_name);
  if (!lines.is_open()) return Text();
  // Records never written, by name in the order they first come, with their counts.
  Loss_list never_written;
  long comments = 0, residues = 0, residue_ends = 0, molecule_names = 0, system_values = 0;
  std::string force_field;
  bool force_field_read = false;
  std::vector<std::string_view> w;
  while (lines.next()) {
    line_words(lines.line(), w);
    if (w.empty()) continue;
    const std::string_view record = w[0];
    if (record[0] == ';') {
      ++comments;
    } else if (record == "forcefield" && !force_field_read) {
      force_field_read = true;
      if (w.size() > 1) force_field = w[1];
    } else if (record == "sys") {
      if (w.size() != 2 || w[1] != "0") ++system_values;
    } else if (record == "mol") {
      // Open Babel names a molecule without a name "".
      if (w.size() > 2 && w[2] != "\"\"") ++molecule_names;
    } else if (record == "res") {
      ++residues;
    } else if (record == "endres") {
      ++residue_ends;
    } else if (record != "atom" && record != "endmol") {
      never_written.count_record(record);
    }
  }
  // What the served model's write gives back of them: its comment line, its residues.
  long comments_written = 0, residues_written = 0;
  std::string force_field_written = "amber94";
  if (serves_model()) {
    const Model& m = model();
    const std::string comment = m.kit().comment_line.c_str();
    if (!Text(comment.c_str()).is_blank())
      comments_written = 2 + static_cast<long>(std::count(comment.begin(), comment.end(), '\n'));
    residues_written = m.residue_count();
    force_field_written = written_force_field(m);
  }
  Loss_list lost;
  lost.add("comment lines", comments - comments_written);
  lost.add("molecule names", molecule_names);
  lost.add("values of the sys record", system_values);
  lost.add("res", residues - residues_written);
  lost.add("endres", residue_ends - residues_written);
  never_written.add_records();
  if (!never_written.text().is_blank()) lost.name(never_written.text().c_str());
  if (force_field_read && force_field != force_field_written)
    lost.name("forcefield " + force_field +
              (force_field_written.empty() ? std::string(" (not written)") : " (written as " + force_field_written + ")"));
  return lost.text();
}

void Hyperchem_file::read(const Text& file_name) {
  molecules_.clear();
  force_field_.clear();
  cut_inside_.clear();
  // Whole and intact until a pass says otherwise: pass 1 marks a file cut short as damaged.
  set_read_whole(true);
  if (!read_atoms(file_name) || !read_bonds(file_name)) set_read_whole(false);
  // Said after any refusal of a line: only then is it known whether the file opens with what it
  // holds.
  if (!cut_inside_.empty())
    User::instance().error((cut_inside_ + (read_whole() ? " What it holds was read." : "")).c_str());
  molecules_.clear();
  // Only once the atoms are there: giving a force field turns their type names into the
  // parameters of its tables.
  if (read_whole() && !force_field_.empty()) assign_force_field(force_field_.c_str());
}

namespace {

// The fine types of a residue's atoms, known from the residue's name and the atoms' names (the
// type R_A is atom A of residue R, R in capitals as the alias "Ala" is ALA, a prime written p):
// the file keeps no fine types, but the
// force field's charges come with them, so that assigning the types again brings those back.
// A residue is typed whole or not at all: half its atoms with the force field's charges and half
// with the file's would be no molecule's charges.
class Residue_fine_types {
 public:
  void begin(std::string_view name) {
    name_ = name;
    atoms_.clear();
    whole_ = !name_.empty() && name_ != "-";
  }
  void add(Atom& atom, std::string_view atom_name) {
    if (!whole_) return;
    std::string type = residue_fine_type(name_, atom_name);
    if (type.empty()) {
      whole_ = false;
      return;
    }
    atoms_.emplace_back(&atom, type);
  }
  void end() {
    if (whole_ && !atoms_.empty()) {
      Chemistry_link& chemistry = Chemistry_link::installed();
      for (const auto& a : atoms_)
        if (!chemistry.fine_type_exists(a.second.c_str())) whole_ = false;
      if (whole_)
        for (const auto& a : atoms_) a.first->kit().set_fine_type(a.second.c_str());
    }
    begin("");
  }

 private:
  std::string name_;
  std::vector<std::pair<Atom*, std::string>> atoms_;
  bool whole_ = false;
};

}  // namespace

bool Hyperchem_file::read_atoms(const Text& file_name) {
  File_lines lines(file_name);
  if (!lines.is_open()) {
    User::instance().error(Text("Cannot open file ") + file_name);
    return false;
  }
  Molecule* molecule = nullptr;
  std::vector<std::string_view> w;  // the words of the line, kept from line to line
  Residue_fine_types residue;
  Unplaced_lines unplaced;
  Selection_block selection;
  std::string selection_line;
  // The molecule and residue records the file has not yet ended, to name a file that ends
  // inside them.
  Open_record open_molecule, open_residue;
  int residues = 0;  // of the current molecule
  // A molecule or residue the file does not end: the rest of it, and any molecule after it, may
  // have been cut off (a residue's atoms are typed only at its end).
  const auto say_ends_inside = [&] {
    if (!open_molecule.is_open()) return;
    const Open_record& inner = open_residue.is_open() ? open_residue : open_molecule;
    const std::string what = open_residue.is_open() ? "residue " + std::to_string(open_residue.number()) +
                                                          " of molecule " + std::to_string(open_molecule.number())
                                                    : "molecule " + std::to_string(open_molecule.number());
    cut_inside_ = std::string("File ") + file_name.c_str() + ": the file ends inside " + what +
                  ": it may be cut short (its record '" + inner.line() + "' is line " +
                  std::to_string(inner.line_number()) + ").";
    set_read_damaged();
  };
  try {
    while (lines.next()) {
      line_words(lines.line(), w);
      if (w.empty()) continue;
      const std::string_view record = w[0];
      if (selection.holds(record, lines.number())) {
        if (record == "selection") selection_line = lines.line();
      } else if (record[0] == ';') {
        const std::size_t mark = lines.line().find(';');
        User::instance().status(line_excerpt(lines.line().substr(mark + 1)).c_str());
      } else if (record == "mol") {
        residue.begin("");
        molecule = &new_molecule();
        molecules_.emplace_back();
        open_molecule.open(static_cast<int>(molecules_.size()), lines);
        open_residue.close();
        residues = 0;
      } else if (record == "endmol") {
        residue.begin("");
        molecule = nullptr;
        open_molecule.close();
        open_residue.close();
      } else if (record == "res") {
        residue.begin(w.size() > 2 ? w[2] : std::string_view());
        open_residue.open(++residues, lines);
      } else if (record == "endres") {
        residue.end();
        open_residue.close();
      } else if (record == "forcefield") {
        bool known = false;
        for (const Force_field_name& n : read_names)
          if (w.size() > 1 && w[1] == n.in_file) {
            force_field_ = n.in_model;
            known = true;
            break;
          }
        if (!known)
          unplaced.add(lines.number(), lines.line(),
                       "the program has no force field of that name; the file gives the model none.");
      } else if (record == "atom") {
        const Atom_fields f = atom_fields(lines.line(), w);
        check(f, molecule != nullptr);
        Atom& atom = new_atom(Element(std::string(f.element).c_str()));
        atom.set_charge(f.charge);
        atom.set_position(f.x, f.y, f.z);
        auto* attributes = new Hyperchem_attributes(atom);
        const Text type(std::string(f.type).c_str());
        attributes->set_number(f.number);
        attributes->set_name(std::string(f.name).c_str());
        attributes->set_type(type);
        attributes->set_flags(std::string(f.flags).c_str());
        atom.kit().set_hyperchem_attributes(attributes);
        // The name with its index in the type list: a copy of the atom keeps only the index.
        atom.kit().set_mot_type(type);
        molecule->add_atom(atom);
        molecules_.back().push_back(&atom);
        residue.add(atom, f.name);
      } else if (!skipped_record(record)) {
        unplaced.add(lines.number(), lines.line(), "'" + line_excerpt(record) + "' is no HyperChem record.");
      }
    }
  } catch (const Broken& broken) {
    // A line the file's end cuts off (no line end after it) is refused as any broken line, then the
    // file named as cut short inside its molecule, as when the cut falls after the line's fields.
    report_broken(file_name, lines, broken);
    if (!lines.line_ended()) say_ends_inside();
    return false;
  }
  if (selection.open_at() > 0)
    unplaced.add(selection.open_at(), selection_line,
                 "the selection has no 'endselection'; no line after it was read.");
  unplaced.report(file_name);
  say_ends_inside();
  return true;
}

bool Hyperchem_file::read_bonds(const Text& file_name) {
  File_lines lines(file_name);
  if (!lines.is_open()) {
    User::instance().error(Text("Cannot open file ") + file_name + " second time.");
    return false;
  }
  std::size_t m = 0;             // molecule records passed
  const std::vector<Atom*>* molecule = nullptr;
  std::size_t c = 0;             // atoms of the current molecule passed
  std::vector<std::string_view> w;
  // Each bond is listed on both its atoms: one listed on one only is the file's error, told at the
  // line that lists it.
  std::vector<Listed_bond> unanswered;
  auto check_answered = [&unanswered] {
    if (unanswered.empty()) return;
    const Listed_bond& b = unanswered.front();
    throw Broken{"Atom " + std::to_string(b.lower) + " lists a bond to atom " + std::to_string(b.higher) +
                     ", whose line does not list it.",
                 b.line_number, b.line};
  };
  Selection_block selection;
  try {
    while (lines.next()) {
      line_words(lines.line(), w);
      if (w.empty() || selection.holds(w[0], lines.number())) continue;
      if (w[0] == "mol") {
        check_answered();
        molecule = m < molecules_.size() ? &molecules_[m] : nullptr;
      } else if (w[0] == "endmol") {
        check_answered();
        ++m;
        molecule = nullptr;
        c = 0;
      } else if (w[0] == "atom") {
        const Atom_fields f = atom_fields(lines.line(), w);
        int count = 0;
        if (w.size() < 11) throw Broken{"The atom record ends before its count of bound atoms (cn)."};
        if (!whole_integer(w[10], count))
          refuse_field(lines.line(), w[10], "count of bound atoms (cn)", "a whole number");
        if (count < 0 || count > max_bonds) throw Broken{"The number of covalently bound atoms (cn) should be from 0 to 12."};
        // The file changed between the passes when these do not hold.
        if (molecule == nullptr) throw Broken{"Current molecule should exist."};
        // Bound atoms are found by their numbers, so the numbers must be the records' places.
        if (f.number != static_cast<int>(c) + 1)
          throw Broken{"Atom number " + std::to_string(f.number) + " should be " + std::to_string(c + 1) +
                       ": the atoms of a molecule are numbered from 1 in the order of their records."};
        if (c >= molecule->size()) throw Broken{"The file changed while it was read."};
        Atom& atom = *(*molecule)[c];
        atom.kit().hyperchem();
        const int atoms = static_cast<int>(molecule->size());
        const int self = static_cast<int>(c) + 1;
        // In a molecule the file ends inside, an atom past the last line was cut off with the rest.
        const bool cut_off_beyond = !cut_inside_.empty() && m + 1 == molecules_.size();
        if (w.size() > 11 + 2 * static_cast<std::size_t>(count))
          throw Broken{"The line lists more bound atoms than its count (cn) of " + std::to_string(count) + "."};
        for (int k = 0; k < count; ++k) {
          int p = 0;
          const std::size_t at = 11 + 2 * static_cast<std::size_t>(k);
          if (w.size() < at + 2)
            throw Broken{"The line lists fewer bound atoms, each with its bond type, than its count (cn) of " +
                         std::to_string(count) + "."};
          if (!whole_integer(w[at], p)) refuse_field(lines.line(), w[at], "bound atom number", "a whole number");
          const std::string_view letter = w[at + 1];
          if (letter != "s" && letter != "d" && letter != "t" && letter != "a")
            throw Broken{"Bond type cannot be other then s, d, t or a."};
          if (p > atoms && cut_off_beyond) continue;
          if (p < 1 || p > atoms)
            throw Broken{"Bound atom number " + std::to_string(p) + " is out of range 1-" + std::to_string(atoms) + "."};
          if (p == self) throw Broken{"Atom " + std::to_string(p) + " is listed as bound to itself."};
          // Each bond is listed on both its atoms and made once, from the lower number.
          if (self < p) {
            new_bond(atom, *(*molecule)[static_cast<std::size_t>(p - 1)], Order::from_letter(letter[0]));
            unanswered.push_back({self, p, lines.number(), std::string(lines.line())});
            continue;
          }
          const auto listed = std::find_if(unanswered.begin(), unanswered.end(), [&](const Listed_bond& b) {
            return b.lower == p && b.higher == self;
          });
          if (listed == unanswered.end())
            throw Broken{"Atom " + std::to_string(self) + " lists a bond to atom " + std::to_string(p) +
                         ", whose line does not list it."};
          unanswered.erase(listed);
        }
        ++c;
      }
    }
    check_answered();
  } catch (const Broken& broken) {
    report_broken(file_name, lines, broken);
    return false;
  }
  return true;
}

void Hyperchem_file::write(Text_output& out, bool comments) {
  Model& m = model();
  check_writable(m);
  Chemistry_link& chemistry = Chemistry_link::installed();
  const std::string comment = m.kit().comment_line.c_str();
  if (!Text(comment.c_str()).is_blank()) {
    // Every line of the comment stays a comment line.
    std::size_t start = 0;
    while (start <= comment.size()) {
      std::size_t end = comment.find('\n', start);
      if (end == std::string::npos) end = comment.size();
      std::string part = comment.substr(start, end - start);
      if (!part.empty() && part.back() == '\r') part.pop_back();
      out.print_line(("; " + part).c_str());
      start = end + 1;
    }
    out.print_line(";");
  }
  const std::string force_field = written_force_field(m);
  if (!force_field.empty()) out.print_line(("forcefield " + force_field).c_str());
  out.print_line("sys 0");
  if (comments)
    out.print_line("; atom <at#> <name> <element> <type> <flags> <charge> <x> <y> <z> <bonds> <nbor# nbor-bond>");

  // The type list shows "no type" as "*"; the file says it as HyperChem does, "**", which reads
  // back as no type.
  int no_type = unknown_type_index;
  // A save is no change: a model a run holds, whose molecules already follow its bonds, is
  // written with them as they are (a detection is refused while the run holds the model).
  if (m.kit().busy == 0 || !molecules_follow_bonds(m)) m.detect_molecules();
  for (int k = 0; k < m.molecule_count(); ++k) {
    Molecule& molecule = m.molecule(k);
    // Numbers from 1: residue by residue, then the atoms of no residue (or of a residue the
    // molecule does not list), so every atom has its number before any bond names it.
    std::vector<std::vector<Atom*>> by_residue(static_cast<std::size_t>(molecule.residue_count()));
    std::vector<Atom*> loose;
    std::unordered_set<const Atom*> placed;
    int number = 0;
    for (int j = 0; j < molecule.residue_count(); ++j) {
      Residue& residue = molecule.residue(j);
      for (int i = 0; i < residue.atom_count(); ++i) {
        Atom& atom = residue.atom(i);
        if (atom.kit().molecule() != &molecule || !placed.insert(&atom).second) continue;
        atom.kit().hyperchem().set_number(++number);
        by_residue[static_cast<std::size_t>(j)].push_back(&atom);
      }
    }
    for (int i = 0; i < molecule.atom_count(); ++i) {
      Atom& atom = molecule.atom(i);
      if (!placed.insert(&atom).second) continue;
      atom.kit().hyperchem().set_number(++number);
      loose.push_back(&atom);
    }

    auto atom_line = [&](Atom& atom) {
      Atom_kit& kit = atom.kit();
      const Hyperchem_attributes& hin = kit.hyperchem();
      // Only a type the model counts: a name that types nothing here (a Mol2 atom name) would
      // read back as the force-field type of that name. A type name a HyperChem file gave that
      // the type list does not know reads back as it was, typing nothing.
      Text type = "**";
      if (has_force_field_type(atom, no_type))
        type = kit.mot_type();
      else if ((kit.mot_type_name().is_blank() || kit.mot_type_name() == hin.type()) &&
               chemistry.mot_type_index(hin.type()) == 0)
        type = hin.type();
      std::string bonds;
      int bond_count = 0;
      Order order;
      for (int i = 0; i < atom.bound_count(); ++i) {
        atom.bond(i).order(order);
        if (order == Order::Dummy) continue;
        const char letter = bond_letter(order);
        bonds += " " + std::to_string(atom.bound(i).kit().hyperchem().number()) + " " + letter;
        ++bond_count;
      }
      out.print_line(("atom " + std::to_string(hin.number()) + " " + written_name(kit, chemistry) + " " +
                      atom.element().symbol() + " " + type_field(type.c_str()) + " " + flags_field(hin.flags().c_str()) +
                      " " + shortest_number(atom.charge()) + " " + shortest_number(atom.x()) + " " +
                      shortest_number(atom.y()) + " " + shortest_number(atom.z()) + " " + std::to_string(bond_count) +
                      bonds)
                         .c_str());
    };

    out.print_line((std::string("mol ") + std::to_string(k + 1)).c_str());
    for (int j = 0; j < molecule.residue_count(); ++j) {
      const Residue& residue = molecule.residue(j);
      out.print_line(("res " + std::to_string(j + 1) + " " + written_residue_name(residue) + " 0 - -").c_str());
      for (Atom* atom : by_residue[static_cast<std::size_t>(j)]) atom_line(*atom);
      out.print_line(("endres " + std::to_string(j + 1)).c_str());
    }
    for (Atom* atom : loose) atom_line(*atom);
    out.print_line(("endmol " + std::to_string(k + 1)).c_str());
  }
}

}  // namespace QV
