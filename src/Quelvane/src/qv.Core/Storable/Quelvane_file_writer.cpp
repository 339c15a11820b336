/*
 * Writes a model as Quelvane text: header records (model name, comment lines, aliases, force
 * field, periodic box), then Atoms, Bonds, Residues, Joints and Restraints tables, each a header
 * line with a count, a line of column types, a line of column names and padded rows, and finally
 * "@End". Quelvane_file::write numbers residues, molecules and atoms in the model itself before
 * writing them. Bond, restraint and joint rows refer to atoms by the numbers and names set in the
 * atom loop, so that loop must run before those tables. The helpers pad fields to fixed widths and
 * fold texts into one word or one line so that the reader splits columns as written. With comments
 * on, "#" lines are written between the records; they change no record, except that the bond and
 * atom comment columns may then hold generated text.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "IO/File_words.h"
#include "IO/Text_output.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Box.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"
#include "Util/Flaw.h"

#include <iomanip>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace QV {

namespace {

// Numbers are written by the number writer of every file: "." whatever the user's locale, no -0.
std::string fixed(double v, int decimals) { return fixed_decimals(v, decimals); }

// Used for the box and for restraint targets and force constants, where full precision is wanted;
// atom coordinates and charges go through fixed with a set count of decimals instead.
std::string general(double v) { return general_number(v, 15); }

// Each field is followed by one blank; a value wider than its field is written whole.
std::string left(const std::string& v, std::size_t width) {
  // Pads after the value: left("C", 2) gives "C  " (one pad blank, one separator blank);
  // left("Cl", 2) gives "Cl ".
  return v.size() >= width ? v + " " : v + std::string(width - v.size(), ' ') + " ";
}

// Pads before the value: right("12", 4) gives "  12 ".
std::string right(const std::string& v, std::size_t width) {
  return v.size() >= width ? v + " " : std::string(width - v.size(), ' ') + v + " ";
}

// The distance restraints a user set (Edit > Geometry, Restrain) go with the model: rows of atom
// IDs, as the atoms table has just numbered them, target and force constant in full precision.
void write_restraints(Text_output& out, Model& m) {
  // A model with no interactions gets no Restraints table at all, not an empty one.
  if (!m.kit().has_interactions()) return;
  Composite_interaction& terms = m.kit().interactions();
  std::vector<const Distance_restraint*> restraints;
  for (int i = 0; i < terms.term_count(); ++i) {
    // Only the Distance_restraint terms of the composite are written; any other kind of term is
    // passed over.
    const auto* r = dynamic_cast<const Distance_restraint*>(&terms.term(i));
    // A restraint lacking either atom is dropped here, before counting, so the header count
    // matches the rows written.
    if (r && r->first() && r->second()) restraints.push_back(r);
  }
  if (restraints.empty()) return;
  out.print_line(Text("@Table Restraints  ") + Text(static_cast<int>(restraints.size())));
  out.print_line("str  str  str      double   double   str");
  out.print_line("ID1  ID2  Type     R-eqv    Force    Comment");
  for (const Distance_restraint* r : restraints) {
    // Atom numbers are those the atom table has just set, which is why write calls this after that
    // table. For atoms 3 and 7 the row starts "   3    7 Distance "; "Distance" fills its field of
    // 8, so it only gets the separator blank.
    const std::string row = right(std::to_string(r->first()->kit().number()), 4) +
                            right(std::to_string(r->second()->kit().number()), 4) + right("Distance", 8) +
                            right(general(r->r_eqv()), 8) + right(general(r->k()), 8);
    out.print_line(row.c_str());
  }
  out.print_line("");
}

void lines(Text_output& out, std::initializer_list<const char*> list) {
  for (const char* line : list) out.print_line(line);
}

// The reader takes some values as one word and others as the rest of their line; these write a
// text so that it reads back as written and every later column keeps its place.
bool breaks_words(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One word: blanks, tabs and line breaks become "_"; an empty text is "-" (no value).
std::string one_word(const Text& text) {
  // Example: "N terminus" becomes "N_terminus". A text of blanks only becomes underscores, not
  // "-".
  std::string w = text.c_str();
  for (char& c : w)
    if (breaks_words(c)) c = '_';
  return w.empty() ? "-" : w;
}

// Gives "-" whenever the flag is false, even if the text is not empty.
std::string or_dash(bool has, const Text& text) { return has ? one_word(text) : "-"; }

// The rest of a row: line breaks become blanks.
std::string one_line(const Text& text) {
  // Tabs and blanks are kept, because the reader takes the rest of the row as one value.
  std::string l = text.c_str();
  for (char& c : l)
    if (c == '\r' || c == '\n') c = ' ';
  return l;
}

// Each line of the text, a carriage return before its line feed left out.
std::vector<std::string> lines_of(const Text& text) {
  // "a\r\nb" gives {"a", "b"}. A trailing line feed gives a final empty line, and an empty text
  // gives one empty line. A carriage return that is not before a line feed stays in the line.
  std::vector<std::string> result;
  std::string line;
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    if (*p == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      result.push_back(line);
      line.clear();
    } else {
      line += *p;
    }
  }
  result.push_back(line);
  return result;
}

}  // namespace

void Quelvane_file::check_file_name() const { check_extension(); }

// The Type column holds the atom's fine type, so an atom keeps its types in this format only when
// its fine type id is not 0.
bool Quelvane_file::keeps_types_of(const Atom& atom) const { return atom.kit().fine_type_id() != 0; }

void Quelvane_file::write(Text_output& out, bool comments) {
  Model& m = model();
  Model_kit& kit = m.kit();
  Chemistry_link& chemistry = Chemistry_link::installed();
  // Residue IDs start at 1 and molecule IDs at 0. These overwrite the IDs in the model, and they
  // are what the Mol, Res and ResID columns and the Residues table write.
  for (int i = 0; i < m.residue_count(); ++i) m.residue(i).set_ID(Text(i + 1));
  for (int i = 0; i < m.molecule_count(); ++i) m.molecule(i).set_ID(Text(i));

  out.print_line("# Quelvane format (*.qvl).");
  out.print_line("");
  if (comments)
    lines(out, {"# Comments (#) and empty lines are ignored.", "# Keyword begins with '@'.",
                "# '@' must be the first character in line.", "", "# @Model [name] [multiple mode]", "#",
                "# Multiple modes:", "# separate\t    - models in different windows (default).",
                "# merge \t    - combine to previous one.", "# conformation\t- other conformation of privious model.",
                "#                 Many conformations consist of trajectory.", "#"});
  // With an empty file name no "@Model" record is written.
  if (kit.file_name.size() > 0) out.print_line(Text("@Model        ") + kit.file_name);
  if (comments) out.print_line("# @Comment_line <text>");
  // One record per line of the comment line: the reader joins them again.
  if (kit.comment_line.size() > 0)
    for (const std::string& line : lines_of(kit.comment_line)) out.print_line(("@Comment_line " + line).c_str());
  if (comments) out.print_line("# @Alias <word>");
  // Alias and short alias are read back as single words, so blanks in them become "_".
  if (kit.alias.size() > 0) out.print_line(("@Alias        " + one_word(kit.alias)).c_str());
  if (comments) out.print_line("# @Short_alias <word>");
  if (kit.short_alias.size() > 0) out.print_line(("@Short_alias  " + one_word(kit.short_alias)).c_str());
  if (comments)
    lines(out, {"# @Force_field <name>", "#", "# Use force field described in 'ForceField' folder (optional)."});
  // The force field name comes from the installed chemistry link; when it is empty no
  // "@Force_field" record is written.
  const Text force_field = chemistry.force_field_name(m);
  if (force_field.size() > 0) out.print_line(Text("@Force_field  ") + force_field);
  out.print_line("");
  // A model without periodic boundary conditions gets no "@Box" record, only the blank line after
  // it.
  if (kit.boundary_conditions().is_periodic()) {
    const Box& box = kit.boundary_conditions().current_box();
    std::string record = "@Box  " + general(box.a_length()) + "  " + general(box.b_length()) + "  " + general(box.c_length());
    // A cell with right angles is written as it always was; any other carries its angles.
    if (!box.is_rectangular())
      record += "  " + general(box.alpha()) + "  " + general(box.beta()) + "  " + general(box.gamma());
    out.print_line(record.c_str());
  }
  out.print_line("");

  if (comments)
    lines(out, {"# @Table <type> [options] [comments]", "#", "# First  string define programming types of colunns.",
                "# Second string define logical types of colunns.", "# Other  strings consist of table records.", "# ",
                "", "", "# @Table Atoms [count]", "#",
                "# Count - number of atoms (optional, for memory reservation only)", "#",
                "# X Y Z Q are obligatory columns.", "# ID and Element should have a value or '-'.",
                "# All others are optional but if some column item has a value then all preceding ",
                "# items should have a value or '-'.", "#", "# Column 'Flag':", "# s\t     - selected",
                "# b\t     - backbone", "# [0-7][0-7] - mark (in octal form)", "#",
                "# Column 'ID' conteins unique atom identifier. ",
                "# Usually that is an atom number but it can be any unique word.", "#",
                "# Column 'Type' conteins \"fine atom type\". ", "# \"Fine type\" is a most specific atom type avalable. ",
                "# Every atom has one \"fine type\" but can have many especial molecular mechanic ",
                "# types accordin to rules of differnt force fields. \"Fine type\" can be converted",
                "# to molecular mechanics type in a unique fashion but not in opposite direction.", "#"});
  out.print_line(Text("@Table Atoms  ") + Text(m.atom_count()));
  out.print_line("str  str double     double     double     double str            str str str  double double   double str");
  out.print_line("ID Element X          Y          Z          Q    Type           Mol Res Flag R*     Epsilon  Mass   Comment");
  for (int i = 0; i < m.atom_count(); ++i) {
    Atom& atom = m.atom(i);
    Atom_kit& ak = atom.kit();
    // Numbers start at 0, so the first atom's ID is "0". Bond and restraint rows use these
    // numbers, and joint rows use the names set from them on the next line.
    ak.set_number(i);
    atom.set_name(Text(i));
    const Molecule* molecule = ak.molecule();
    const Residue* residue = ak.residue();
    // The prototype molecule and prototype residue stand for no group and are written as "-".
    const bool in_molecule = molecule != nullptr && molecule != &Molecule_impl::prototype();
    const bool in_residue = residue != nullptr && residue != &Residue_impl::prototype();
    std::string flag;
    // A selected backbone atom gets "sb", an atom that is neither gets "-". Mark digits are never
    // written here.
    if (ak.is_selected()) flag += "s";
    if (atom.is_backbone()) flag += "b";
    if (flag.empty()) flag = "-";
    // R*, Epsilon and Mass are always "-". The first atom of carbon starts "0    C  ": a field of
    // 4 plus its blank, then a field of 2 plus its blank.
    std::string row = left(std::to_string(i), 4) + left(atom.element().symbol(), 2) + right(fixed(atom.x(), 5), 10) +
                      right(fixed(atom.y(), 5), 10) + right(fixed(atom.z(), 5), 10) +
                      right(fixed(atom.charge(), 4), 7) + left(ak.fine_type().c_str(), 14) +
                      right(in_molecule ? molecule->ID().c_str() : "-", 3) +
                      right(in_residue ? residue->ID().c_str() : "-", 3) + right(flag, 4) + right("-", 6) +
                      right("-", 8) + right("-", 6);
    if (!ak.comment().is_blank()) {
      const std::string c = one_line(ak.comment());
      // A comment is right-aligned in a field of 6, without a trailing blank: "ok" becomes "
      // ok".
      row += c.size() >= 6 ? c : std::string(6 - c.size(), ' ') + c;
    } else if (comments && ak.has_mot_type()) {
      row += ak.mot_type().c_str();
    }
    out.print_line(row.c_str());
  }
  out.print_line("");

  if (comments)
    lines(out, {"# @Table Bonds [count]", "#",
                "# If force constants defined then they overwrite default force field constants.", "#"});
  out.print_line(Text("@Table Bonds  ") + Text(m.bond_count()));
  out.print_line("str  str  str   double   double   str");
  out.print_line("ID1  ID2 Order R-eqv    Force    Comment");
  for (int i = 0; i < m.bond_count(); ++i) {
    const Bond& bond = m.bond(i);
    // Bonds that do not join exactly two atoms get no row.
    if (bond.atom_count() != 2) continue;
    Order order;
    // The order is filled in through the argument; its letter goes in the Order column.
    bond.order(order);
    const Atom& a = bond.atom(0);
    const Atom& b = bond.atom(1);
    std::string row = right(std::to_string(a.kit().number()), 4) + right(std::to_string(b.kit().number()), 4) +
                      right(std::string(1, order.letter()), 4) + right("-", 8) + right("-", 8);
    // The bond's own comment wins. Otherwise, with comments on, the order name and element pair
    // are written, such as the name followed by " C-O".
    if (!bond.kit().comment().is_blank())
      row += one_line(bond.kit().comment());
    else if (comments)
      row += std::string(order.name()) + " " + a.element().symbol() + "-" + b.element().symbol();
    out.print_line(row.c_str());
  }
  out.print_line("");

  // The Residues table is written only when the model has residues.
  if (m.residue_count() > 0) {
    if (comments)
      lines(out, {"# @Table Residues [count]", "#", "# This is an optional table for residues types setup.", "#"});
    out.print_line(Text("@Table Residues  ") + Text(m.residue_count()));
    out.print_line("str  str   str   str       str");
    out.print_line("ID   Alias Short Name      Comment");
    for (int i = 0; i < m.residue_count(); ++i) {
      const Residue& r = m.residue(i);
      const std::string row = right(r.ID().c_str(), 4) + right(or_dash(r.has_alias(), r.alias()), 5) +
                              right(or_dash(r.has_short(), r.short_name()), 5) +
                              right(or_dash(r.has_name(), r.name()), 10) + or_dash(r.has_comment(), r.comment());
      out.print_line(row.c_str());
    }
    out.print_line("");
  }

  // The Joints table is written only when the model has joints, and its header carries no count.
  if (m.joint_count() > 0) {
    if (comments)
      lines(out, {"# @Table Joints", "#", "# Define three atoms for connecting during the polimer chain building.",
                  "# First  atoms (stub atoms) will be deleted. ", "# Second atoms (terminal atoms) will form new bond.",
                  "# Third  atoms (directional atoms) defines torsional angle.", "#"});
    out.print_line("@Table Joints");
    out.print_line("str  str  str  str   str");
    out.print_line("ID1  ID2  ID3  ResID Comment");
    // Joints already written under a residue are remembered so that the model-wide loop below does
    // not write them again.
    std::set<const Joint*> written;
    auto atoms_of = [](const Joint& j) {
      // Atoms are named by the names the atom loop gave them, which are their numbers.
      return right(j.stub().name().c_str(), 4) + right(j.terminal().name().c_str(), 4) +
             right(j.directional().name().c_str(), 4);
    };
    for (int i = 0; i < m.residue_count(); ++i) {
      Residue& r = m.residue(i);
      for (int k = 0; k < r.joint_count(); ++k) {
        const Joint& j = r.joint(k);
        if (!j.has_atoms()) continue;
        // A joint whose residue is the prototype residue gets "-" in the ResID column.
        const bool placeholder = &j.residue() == &Residue_impl::prototype();
        const std::string comment = j.comment().size() > 0 ? one_word(j.comment()) : "";
        out.print_line((atoms_of(j) + right(placeholder ? "-" : j.residue().ID().c_str(), 4) + comment).c_str());
        written.insert(&j);
      }
    }
    // Joints the residues did not list are written with their three atoms only, with no ResID or
    // comment.
    for (int i = 0; i < m.joint_count(); ++i) {
      const Joint& j = m.joint(i);
      if (written.count(&j) || !j.has_atoms()) continue;
      out.print_line(atoms_of(j).c_str());
    }
    out.print_line("");
  }

  // Called after the atom table, so the atom numbers it writes are the current ones.
  write_restraints(out, m);

  // These lines are templates shown as comments only; no such tables are written.
  if (comments)
    lines(out, {"", "#@Table Torsion_types", "#str  str   str   str    str  str", "#Type Fine1 Fine2 Fine3 Fine4 Comment",
                "", "#@Table Torsions", "#str  double str str", "#Type Value  Res Comment", "", "#@Table Distances", "",
                "", "#@Table Angles", "", "", "#@Table Dihedrals", "", "", "#@Table Groups", "", "",
                "# All after '@End' are ignored (optional).", "#"});
  // "@End" is always written, with or without comments.
  out.print_line("@End");
  out.print_line("");
}

}  // namespace QV
