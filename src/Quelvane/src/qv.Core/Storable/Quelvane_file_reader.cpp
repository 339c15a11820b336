#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "IO/File_lines.h"
#include "IO/Logger.h"
#include "IO/Unplaced_lines.h"
#include "IO/User.h"
#include "Model/Box.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Torsion_setter.h"
#include "Storable/Chemistry_link.h"
#include "IO/File_words.h"
#include "Storable/Quelvane_file.h"
#include "Util/Flaw.h"

#include <string>

namespace QV {

namespace {

const char* const atom_format =
    "Format of atom data line should be:\n[ID] [Element] <X> <Y> <Z> <Q> [Type] [Mol] [Res] [Flag] [R*] [Epsilon] "
    "[Mass] [Comment]";
const char* const bond_format = "Format of bond data line should be:\n<ID1> <ID2> [Order] [R-eqv] [Force] [Comment]";
const char* const residue_format = "Format of residue data line should be:\n<ID> [Alias] [Short] [Name] [Comment]";
const char* const joint_format = "Format of joint data line should be:\n<ID1> <ID2> <ID3> [ResID] [Comment]";
const char* const restraint_format =
    "Format of restraint line should be:\n<ID1> <ID2> <Type> <R-eqv> <Force> [Comment]";
const char* const torsion_type_format =
    "Format of Torsion_types data line should be:\n<Torsion_type> <Fine_type1> <Fine_type2> <Fine_type3> "
    "<Fine_type4> [Comment]";
const char* const torsion_format = "Format of Torsions data line should be:\n<Torsion_type> <Value> [Residue_ID] [Comment]";

// The word at i, "-" when the row is shorter.
template <class Word>
std::string_view word(const std::vector<Word>& w, std::size_t i) { return i < w.size() ? std::string_view(w[i]) : "-"; }

// A text of the word.
Text text(std::string_view w) { return Text(std::string(w).c_str()); }

// The whole word must be a number; "." is the decimal point whatever the locale.
bool number(std::string_view word, double& value) { return whole_number(word, value); }

// The rest of the line after the first n words, without its leading blanks and tabs.
std::string rest_after(std::string_view line, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string rest(line.substr(i));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  return rest;
}

// A data error of the file: what is thrown stops the reading at this line.
[[noreturn]] void broken(std::string_view line, const std::string& message) {
  throw Text((line_excerpt(line) + "\n" + message).c_str());
}

}  // namespace

void Quelvane_file::read(const Text& file_name) {
  torsion_types_.clear();
  torsions_.clear();
  line_number_ = 0;
  end_seen_ = molecules_to_detect_ = residues_to_rebuild_ = false;
  atoms_.clear();
  molecules_.clear();
  residues_.clear();
  schemes_.clear();
  rows_ = Rows::none;
  force_field_name_.clear();
  comment_line_.clear();
  comment_records_ = 0;
  type_word_.clear();
  type_ = Text();
  force_field_known_ = false;
  unplaced_.clear();
  table_count_ = -1;
  table_rows_ = 0;
  short_tables_.clear();
  set_read_whole(true);
  Accept_new_fine_types guard(*this);

  // A carriage return before the newline is dropped, so files made on Windows and on Linux
  // read the same.
  File_lines in(file_name);
  if (!in.is_open()) {
    set_read_whole(false);
    User::instance().error(Text("Cannot open file ") + file_name);
    return;
  }
  try {
    read_lines(in);
  } catch (const Text& message) {
    set_read_whole(false);
    // The line reader's own refusals come before the line is counted here.
    User::instance().error(Text("File ") + file_name + "\nis broken at line " + Text(in.number()) + ":\n" + message);
  }
  // A table short of its rows is a file cut short or damaged: what it holds stays, said.
  for (const std::string& table : short_tables_)
    User::instance().error(Text("File ") + file_name + ": " + table.c_str());
  if (!short_tables_.empty()) set_read_damaged();
  // What was read before a refusal stays, and with it what the read passed over.
  unplaced_.report(file_name);
  if (!end_seen_) User::instance().warning("@End was not reached.");
  Model& m = model();
  if (molecules_to_detect_) m.detect_molecules();
  if (residues_to_rebuild_)
    for (int i = 0; i < m.molecule_count(); ++i) m.molecule(i).rebuild_residues();
  // The file's IDs serve the reading only; the file object stays with the model after an open.
  forget_ids();
  if (!force_field_name_.is_blank()) assign_force_field(force_field_name_);
  apply_torsions(m);
}

void Quelvane_file::apply_torsions(Model& m) const {
  for (const Torsion_type& t : torsion_types_)
    define_torsion(t.name, t.fine_types[0], t.fine_types[1], t.fine_types[2], t.fine_types[3]);
  // A file of torsions alone (a conformation) read into an empty model only defines and lists
  // them: there is nothing to set them on.
  if (torsions_.empty() || m.atom_count() == 0) return;
  Torsion_setter setter;
  for (const Torsion& t : torsions_) setter.add_torsion_type(t.type, t.angle, t.residue);
  setter.apply(m);
}

void Quelvane_file::forget_ids() {
  atoms_.clear();
  molecules_.clear();
  residues_.clear();
}

bool Quelvane_file::next_content_line(File_lines& in, std::string_view& line) {
  while (in.next()) {
    line_number_ = in.number();
    line = in.line();
    if (!line.empty() && line[0] == '#') continue;
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    return true;
  }
  return false;
}

void Quelvane_file::read_lines(File_lines& in) {
  std::string_view line;
  while (!end_seen_ && next_content_line(in, line)) {
    if (line[0] == '@') {
      record(in, std::string(line));  // a copy: a table record reads on past its line
    } else if (!in.line_ended()) {
      // The file ends inside the row: its last word may be the start of another ("1" of "12").
      unplaced_.add(line_number_, line, "the file ends inside the row, which is cut short; it is not read.");
      set_read_damaged();
    } else {
      row(line);
    }
  }
  end_table();
}

void Quelvane_file::end_table() {
  if (table_rows_ < table_count_)
    short_tables_.push_back(
        fewer_than_counted(std::to_string(table_rows_) + " rows in its table",
                           "record '" + table_record_ + "' (line " + std::to_string(table_line_) + ")",
                           std::to_string(table_count_) + " rows"));
  table_count_ = -1;
  table_rows_ = 0;
}

void Quelvane_file::record(File_lines& in, const std::string& line) {
  const std::vector<std::string> w = line_words(line);
  const std::string& key = w[0];
  Model_kit& kit = model().kit();
  const Text unknown = Text("'") + line_excerpt(line).c_str() + "' - is not a Quelvane Record Type Indicator.";
  end_table();
  if (key == "@Table") {
    const std::string kind(word(w, 1));
    // The count is optional; one there is what the writer wrote, and a table short of it was cut.
    int count = 0;
    if (w.size() > 2 && whole_integer(w[2], count) && count >= 0) {
      table_count_ = count;
      table_record_ = line_excerpt(trimmed(line));
      table_line_ = line_number_;
    }
    std::string_view read;
    if (!next_content_line(in, read)) return;
    const std::string types(read);
    if (!next_content_line(in, read)) return;
    const std::string names(read);
    column_types_ = types.c_str();
    column_names_ = names.c_str();
    if (kind == "Atoms") rows_ = Rows::atoms;
    else if (kind == "Bonds") rows_ = Rows::bonds;
    else if (kind == "Residues") rows_ = Rows::residues;
    else if (kind == "Joints") rows_ = Rows::joints;
    else if (kind == "Restraints") rows_ = Rows::restraints;
    else if (kind == "Torsion_types") rows_ = Rows::torsion_types;
    else if (kind == "Torsions") rows_ = Rows::torsions;
    else if (kind == "Distances" || kind == "Angles" || kind == "Dihedrals" || kind == "Groups") rows_ = Rows::ignored;
    else if (kind == "MM_types") {
      const std::vector<std::string> columns = line_words(names);
      if (columns.empty() || columns[0] != "Fine_type")
        broken(line, "First column in 'MM_types' table should be 'Fine_type'.");
      schemes_.clear();
      for (std::size_t i = 1; i < columns.size(); ++i) schemes_.push_back(columns[i].c_str());
      rows_ = Rows::mm_types;
    } else {
      throw unknown;
    }
  } else if (key == "@Model") {
  } else if (key == "@Alias") {
    if (w.size() > 1) kit.alias = w[1].c_str();
  } else if (key == "@Short_alias") {
    if (w.size() > 1) kit.short_alias = w[1].c_str();
  } else if (key == "@Comment_line") {
    // A comment line of several lines is one record per line: each record after the first of
    // a read adds a line.
    const std::string rest = rest_after(line, 1);
    comment_line_ += comment_records_++ > 0 ? "\n" + rest : rest;
    if (!comment_line_.empty()) kit.comment_line = comment_line_.c_str();
  } else if (key == "@Force_field") {
    if (w.size() > 1) force_field_name_ = w[1].c_str();
  } else if (key == "@Box") {
    static const char* const format = "Format of box line should be:\n@Box <a> <b> <c> [<alpha> <beta> <gamma>]";
    double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
    if (w.size() < 4 || !number(w[1], a) || !number(w[2], b) || !number(w[3], c)) broken(line, format);
    // The angles are optional: without them the box keeps its angles, as files always read.
    // Words there are the three angles, never text passed over.
    const bool angles = w.size() > 4;
    if (angles && (w.size() != 7 || !number(w[4], alpha) || !number(w[5], beta) || !number(w[6], gamma)))
      broken(line, format);
    // A refused box leaves the model's periodicity as it was.
    const bool set = angles ? kit.box().set_lattice_parameters(a, b, c, alpha, beta, gamma) : kit.box().set_lengths(a, b, c);
    if (set) kit.boundary_conditions().use_model_box();
  } else if (key == "@End") {
    end_seen_ = true;
    User::instance().status(kit.comment_line);
  } else {
    throw unknown;
  }
}

void Quelvane_file::row(std::string_view line) {
  ++table_rows_;
  line_words(line, words_);
  const Words& w = words_;
  switch (rows_) {
    case Rows::none: broken(line, "A data line before any '@Table' record.");
    case Rows::atoms: atom_row(line, w); break;
    case Rows::bonds: bond_row(line, w); break;
    case Rows::residues: residue_row(line, w); break;
    case Rows::joints: joint_row(line, w); break;
    case Rows::restraints: restraint_row(line, w); break;
    case Rows::torsion_types: torsion_type_row(line, w); break;
    case Rows::torsions: torsion_row(line, w); break;
    case Rows::ignored: break;
    case Rows::mm_types: mm_type_row(line, w); break;
  }
}

void Quelvane_file::atom_row(std::string_view line, const Words& w) {
  double x = 0, y = 0, z = 0, q = 0;
  double* const numbers[4] = {&x, &y, &z, &q};
  static const char* const names[4] = {"x coordinate", "y coordinate", "z coordinate", "charge"};
  for (std::size_t k = 0; k < 4; ++k) {
    if (w.size() <= 2 + k) broken(line, std::string("The row ends before its ") + names[k] + ".\n" + atom_format);
    if (!number(w[2 + k], *numbers[k]))
      broken(line, std::string("The ") + names[k] + " " + field_at(line, w[2 + k]) + " is not one finite number.\n" +
                       atom_format);
  }
  const std::string id(w[0]);
  const std::string symbol = w[1] == "-" ? std::string("Unknown") : std::string(w[1]);
  if (!Element::is_element(symbol.c_str())) broken(line, "'" + symbol + "' is unknown element.\n" + atom_format);
  Atom& atom = new_atom(Element(symbol.c_str()));
  atom.set_name(Text(id == "-" ? "" : id.c_str()));
  if (!atoms_.add(id, &atom)) broken(line, "Atom ID '" + id + "' already exist.");
  atom.set_x(x);
  atom.set_y(y);
  atom.set_z(z);
  atom.set_charge(q);

  Chemistry_link& chemistry = Chemistry_link::installed();
  Atom_kit& kit = atom.kit();
  const std::string_view type_word = word(w, 6);
  if (type_word != type_word_ || type_.capacity() == 0) {
    type_word_.assign(type_word.data(), type_word.size());
    type_ = type_word_.c_str();
  }
  const Text& type = type_;
  if (chemistry.fine_type_exists(type)) {
    kit.set_fine_type(type);
  } else {
    if (accept_state == 0)
      accept_state = User::instance().question(Text("'") + type +
                                               "' is unknown fine atom type.\nDo you want to accept all unknown type "
                                               "from this file?\n\nThe list of accepted types will be in the "
                                               "Information->Log panel.")
                         ? 3
                         : 2;
    if (accept_state == 3) {
      chemistry.add_fine_type(type);
      kit.set_fine_type(type);
      Logger::instance().write(Text("Temporary fine atom type   ") + type + "\n");
    }
  }
  if (kit.fine_type_id() != 0) {
    // The read assigns its force field only once it is over: one look-up serves every atom.
    if (!force_field_known_) {
      force_field_ = force_field_in_use();
      force_field_known_ = true;
    }
    Text mm_name;
    if (force_field_.size() > 0 && chemistry.fine_type_attribute(kit.fine_type(), force_field_, mm_name))
      kit.set_mot_type(mm_name);
  }

  const std::string_view mol = word(w, 7);
  if (mol != "-") {
    Molecule* molecule = molecules_.find(mol);
    if (molecule == nullptr) {
      molecule = &new_molecule();
      molecule->set_ID(text(mol));
      molecules_.add(mol, molecule);
    }
    molecule->add_atom(atom);
  } else {
    molecules_to_detect_ = true;
  }
  const std::string_view res = word(w, 8);
  if (res != "-") {
    residues_to_rebuild_ = true;
    Residue* residue = residues_.find(res);
    if (residue == nullptr) {
      residue = &new_residue();
      residue->set_ID(text(res));
      residues_.add(res, residue);
    }
    residue->add_atom(atom);
  }
  // Flag, R*, Epsilon and Mass are read past; the comment is what follows them.
  if (w.size() > 13) kit.set_comment(rest_after(line, 13).c_str());
}

Atom& Quelvane_file::atom_with_id(std::string_view line, std::string_view id, const char* which) const {
  Atom* atom = atoms_.find(id);
  if (atom == nullptr) broken(line, std::string("Atom with ") + which + " '" + std::string(id) + "' does not found.");
  return *atom;
}

void Quelvane_file::bond_row(std::string_view line, const Words& w) {
  if (w.size() < 2) broken(line, bond_format);
  const char* which[2] = {"ID1", "ID2"};
  Atom* atoms[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    atoms[k] = atoms_.find(w[static_cast<std::size_t>(k)]);
    if (atoms[k] == nullptr) {
      unplaced_.add(line_number_, line,
                    std::string("Atom with ") + which[k] + " '" + std::string(w[static_cast<std::size_t>(k)]) +
                        "' does not found; the bond is skipped.");
      return;
    }
  }
  // The order column is optional: a row without one is a single bond. An order that is none is
  // the file's error, reported at its line like any other, never a failure out of the read.
  const std::string_view order = word(w, 2);
  Order parsed;
  try {
    parsed = order == "-" ? Order::from_name("Single") : Order::from_name(std::string(order).c_str());
  } catch (const Flaw&) {
    broken(line, std::string("'") + std::string(order) + "' is no bond order.\n" + bond_format);
  }
  Bond& bond = new_bond(*atoms[0], *atoms[1], parsed);
  // R-eqv and Force are read past; the comment is what follows them.
  if (w.size() > 5) bond.kit().set_comment(rest_after(line, 5).c_str());
}

void Quelvane_file::residue_row(std::string_view line, const Words& w) {
  if (w.empty()) broken(line, residue_format);
  Residue* residue = residues_.find(w[0]);
  if (residue == nullptr) {
    residue = &new_residue();
    residues_.add(w[0], residue);
  }
  if (word(w, 1) != "-") residue->set_alias(text(w[1]));
  if (word(w, 2) != "-") residue->set_short(text(w[2]));
  if (word(w, 3) != "-") residue->set_name(text(w[3]));
  if (word(w, 4) != "-") residue->set_comment(text(w[4]));
}

void Quelvane_file::joint_row(std::string_view line, const Words& w) {
  if (w.size() < 3) broken(line, joint_format);
  Atom& stub = atom_with_id(line, w[0], "ID1");
  Atom& terminal = atom_with_id(line, w[1], "ID2");
  Atom& directional = atom_with_id(line, w[2], "ID3");
  Joint& joint = new_joint(stub, terminal, directional);
  if (word(w, 4) != "-") joint.set_comment(text(w[4]));
  const std::string_view res = word(w, 3);
  if (res != "-") {
    Residue* residue = residues_.find(res);
    if (residue == nullptr) broken(line, "Residue with ID '" + std::string(res) + "' does not found.");
    residue->add_joint(joint);
  }
}

void Quelvane_file::restraint_row(std::string_view line, const Words& w) {
  double r = 0, k = 0;
  if (w.size() < 5 || !number(w[3], r) || !number(w[4], k)) broken(line, restraint_format);
  Atom& a = atom_with_id(line, w[0], "ID1");
  Atom& b = atom_with_id(line, w[1], "ID2");
  new_restraint(a, b, text(w[2]), r, k);
}

void Quelvane_file::torsion_type_row(std::string_view line, const Words& w) {
  if (w.size() < 5) broken(line, torsion_type_format);
  Torsion_type type;
  type.name = text(w[0]);
  for (int i = 0; i < 4; ++i) type.fine_types[i] = text(w[static_cast<std::size_t>(i + 1)]);
  torsion_types_.push_back(type);
}

void Quelvane_file::torsion_row(std::string_view line, const Words& w) {
  double value = 0;
  if (w.size() < 2 || !number(w[1], value)) broken(line, torsion_format);
  torsions_.push_back({text(w[0]), value * 0.017453292519943295, text(word(w, 2))});
}

void Quelvane_file::mm_type_row(std::string_view line, const Words& w) {
  Chemistry_link& chemistry = Chemistry_link::installed();
  const Text type = text(w[0]);
  if (!chemistry.fine_type_exists(type)) chemistry.add_fine_type(type);
  for (std::size_t i = 0; i < schemes_.size(); ++i) {
    const std::size_t at = 1 + 2 * i;
    if (at + 1 >= w.size()) return;
    double value = 12345.0;
    if (w[at + 1] != "-" && !number(w[at + 1], value))
      broken(line, "The number of '" + std::string(w[at]) + "' " + field_at(line, w[at + 1]) +
                       " is not one number (or '-').");
    chemistry.map_fine_type(type, text(w[at]), value, schemes_[i]);
  }
}

}  // namespace QV
