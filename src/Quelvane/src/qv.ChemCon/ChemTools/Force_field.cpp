/*
 * Builds force fields from a definition file of keyword lines that either name parameter tables or
 * give settings. load opens the file, skips its header and hands each line to
 * read_definition_line. It applies the Van der Waals exceptions last and then writes the result
 * back as 'last' through write. The default constructor empties the missing-parameter log and then
 * loads each name from default.ff in order, so every load adds to the same object. write prints
 * the same two-line header and keywords that load reads back.
 */
#include "ChemTools/Force_field.h"

#include "ChemTools/Micro_object_type.h"
#include "IO/File_lines.h"
#include "IO/File_words.h"
#include "IO/File_ptr.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace QV {

namespace {

// Slot count given to both the angle table and the torsion table at construction.
const int hash_table_slots = 4001;
// Matches the two header lines that write prints and that load skips.
const int definition_header_lines = 2;

struct File_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Closing_file = std::unique_ptr<std::FILE, File_closer>;

// Reads up to n consecutive numbers from words[at] on, each one whole word: the words the line
// holds give their values, the others keep theirs. A word that is no number ("0.8x") changes
// nothing of the line, and the line is named in a warning.
void scan_numbers(const std::vector<std::string>& words, std::size_t at, double* values, int n,
                  const std::string& line) {
  // Values are staged here and copied only when every word read is a number, so one bad word
  // leaves all n targets untouched: 'I 0.3 0.8x' keeps both I_values.
  std::vector<double> read;
  for (std::size_t k = at; k < words.size() && read.size() < static_cast<std::size_t>(n); ++k) {
    double v = 0;
    if (!whole_number(words[k], v)) {
      User::instance().warning(Text("The force-field line '") + line_excerpt(line).c_str() + "' was skipped: '" +
                               line_excerpt(words[k]).c_str() + "' is not one number.");
      return;
    }
    read.push_back(v);
  }
  // With fewer words than n, only the first targets change: 'Rough_hydrophobic 5' sets only the
  // cut-off and keeps the other three values.
  std::copy(read.begin(), read.end(), values);
}

void scan_number(const std::vector<std::string>& words, std::size_t at, double& value, const std::string& line) {
  scan_numbers(words, at, &value, 1, line);
}

}  // namespace

// The delegated Empty constructor sets every start value before anything is loaded.
Force_field::Force_field() : Force_field(Empty{}) {
  // Every new default force field starts the missing-parameter log afresh.
  if (std::FILE* log = std::fopen((Program_folders::report() + "FF_error.txt").c_str(), "w")) std::fclose(log);

  // load sets name first, so the default force field ends up with the name of the last entry
  // listed.
  for (const std::string& n : default_names()) load(n.c_str());
}

std::vector<std::string> Force_field::default_names() {
  const Text path = Program_folders::force_field() + "default.ff";
  std::vector<std::string> names;
  File_lines list(path);
  if (!list.is_open()) QV_FLAW(Text("Can not open file ") + path);
  std::vector<std::string_view> words;
  while (list.next()) {
    // Every word of every line is taken as a name, so a line reading 'a b' gives two force fields.
    line_words(list.line(), words);
    names.insert(names.end(), words.begin(), words.end());
  }
  return names;
}

Force_field::Force_field(const Text& force_field_name) : Force_field(Empty{}) { load(force_field_name); }

// Both hash tables get hash_table_slots slots, and every possible micro-object type starts with
// the same Van der Waals values, so combining can run before any type has its own row.
Force_field::Force_field(Empty)
    : report_missing(true),
      missing_count(0),
      found(false),
      dielectric(1),
      scale_14_electrostatic(1),
      scale_14_van_der_Waals(1),
      rough_hydrophobic{0, 0, 0, 0},
      I_values{0, 0.2},
      angle_table(hash_table_slots),
      torsion_table(hash_table_slots),
      type_van_der_Waals(Micro_object_type::max_count, Van_der_Waals_type{1.6, 0.020001234}) {}

Force_field::~Force_field() {
  angle_table.clear();
  torsion_table.clear_with_lists();
}

void Force_field::load(const Text& force_field_name) {
  // Set before the file is opened, so a missing definition file still renames the force field.
  name = force_field_name;
  // I_values return to their start values on every load, while the other settings keep what
  // earlier loads gave them.
  I_values[0] = 0;
  I_values[1] = 0.2;

  const Text path = Program_folders::force_field() + force_field_name + ".ff";
  Text exceptions_path;
  {
    // Closed before the write-back below, which may replace this very file.
    File_lines definition(path);
    if (!definition.is_open()) {
      User::instance().warning("Force field '" + force_field_name + "' was not found. Only atoms types were associated.");
      return;
    }
    definition.skip(definition_header_lines);
    while (definition.next()) read_definition_line(std::string(definition.line()), exceptions_path);
  }
  // Exceptions replace combined pair coefficients, so they come after every other line.
  if (!exceptions_path.is_blank()) read_van_der_Waals_exceptions(exceptions_path);

  // The write-back is a convenience: a read-only installation must still make force fields.
  try {
    // Saves the accumulated state as last.ff in the ForceField folder.
    write("last");
  } catch (const Flaw&) {
    log_record("Warning: force field '" + force_field_name + "' was loaded but could not be written back as 'last'.\n");
  }
}

void Force_field::read_definition_line(const std::string& line, Text& exceptions_path) {
  const std::vector<std::string> words = line_words(line);
  // A blank line gives an empty keyword, so it ends up in the unknown-keyword log.
  const std::string keyword = words.empty() ? std::string() : words[0];
  const Text file = words.size() > 1 ? words[1].c_str() : "";
  // For sigma_rule and epsilon_rule the second word is the rule name rather than a file, and table
  // goes unused.
  const Text table = Program_folders::force_field() + file;

  if (keyword == "atom_type")
    Micro_object_type::instance().read(table);
  else if (keyword == "bond_stretching")
    read_bonds(table);
  else if (keyword == "angle_bending")
    read_angles(table);
  else if (keyword == "torsional")
    read_torsions(table);
  else if (keyword == "improper_torsional")
    read_impropers(table);
  else if (keyword == "Van_der_Waals")
    read_van_der_Waals(table);
  else if (keyword == "VdW_exceptions")
    exceptions_path = table;
  else if (keyword == "dielectric")
    scan_number(words, 1, dielectric, line);
  else if (keyword == "14_electrostatic")
    scan_number(words, 1, scale_14_electrostatic, line);
  else if (keyword == "14_Van_der_Waals")
    scan_number(words, 1, scale_14_van_der_Waals, line);
  else if (keyword == "partial_charges")
    read_partial_charges(table);
  else if (keyword == "induction")
    read_induction(table);
  else if (keyword == "sigma_rule")
    sigma_rule = file;
  else if (keyword == "epsilon_rule")
    epsilon_rule = file;
  else if (keyword == "Rough_hydrophobic")
    scan_numbers(words, 1, rough_hydrophobic, 4, line);
  else if (keyword == "I")
    scan_numbers(words, 1, I_values, 2, line);
  else {
    log_record("===> Unknown keyword '");
    log_record(keyword.c_str());
    log_record("' in line: ");
    log_record(line.c_str());
    log_record("\n");
  }
}

Text Force_field::table_file_name(const Text& force_field_name, Table table) {
  static const char* const endings[] = {"_0_atom_types.xls",         "_1_bond.xls",          "_2_angle.xls",
                                        "_3_torsional.xls",          "_4_improper_torsions.xls",
                                        "_5_Van_der_Waals.xls",      "_6_partial_charges.xls"};
  // The endings follow the order of Table, so each enumerator indexes its own file:
  // table_file_name("last", angles) gives "last_2_angle.xls".
  return force_field_name + endings[table];
}

void Force_field::write(const Text& force_field_name) {
  const Text path = Program_folders::force_field() + force_field_name + ".ff";
  Closing_file out(std::fopen(path.c_str(), "w"));
  if (!out) QV_FLAW(Text("Can not open file ") + path);

  const auto line = [&](const char* keyword, const Text& cell) {
    std::fprintf(out.get(), "%s\t%s\t\n", keyword, cell.c_str());
  };
  std::fprintf(out.get(), "string          \tstring                     \tstring\n");
  std::fprintf(out.get(), "Type            \tFile                       \tRemarks\n");
  // write_atom_types and write_partial_charges write their tables and return the file names; the
  // other table lines only name files through table_file_name.
  line("atom_type       ", write_atom_types(force_field_name));
  line("bond_stretching   ", table_file_name(force_field_name, bonds));
  line("angle_bending     ", table_file_name(force_field_name, angles));
  line("torsional         ", table_file_name(force_field_name, torsions));
  line("improper_torsional", table_file_name(force_field_name, impropers));
  line("Van_der_Waals     ", table_file_name(force_field_name, van_der_Waals));
  line("partial_charges   ", write_partial_charges(force_field_name));
  line("dielectric        ", Text(dielectric));
  line("14_electrostatic  ", Text(scale_14_electrostatic));
  line("14_Van_der_Waals  ", Text(scale_14_van_der_Waals));
  line("sigma_rule        ", sigma_rule);
  line("epsilon_rule      ", epsilon_rule);
  // A failed flush fails the write, and Closing_file closes the stream on every way out.
  if (std::fflush(out.get()) != 0) QV_FLAW(Text("Can not write file ") + path);
}

}  // namespace QV
