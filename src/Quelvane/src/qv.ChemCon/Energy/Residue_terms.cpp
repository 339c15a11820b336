/*
 * Finds a force field's reference terms for one amino-acid file by scanning a whitespace-separated
 * table, and names the twenty residue files in the order the self-tests index them.
 */
#include "Energy/Residue_terms.h"

#include "IO/File_lines.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <sstream>
#include <string>

namespace QV {

// Tests index per-file tables, such as the OPLS test's compared[], by position here, so reordering
// this list breaks them.
const char* const residue_files[residue_file_count] = {
    "Alanine.qvl",   "Arginine.qvl",   "Asparagine.qvl", "Aspartic acid.qvl", "Cysteine.qvl",
    "Glutamine.qvl", "Glutamic acid.qvl", "Glycine.qvl", "Histidine.qvl",     "Isoleucine.qvl",
    "Leucine.qvl",   "Lysine.qvl",     "Methionine.qvl", "Phenylalanine.qvl", "Proline.qvl",
    "Serine.qvl",    "Threonine.qvl",  "Tryptophan.qvl", "Tyrosine.qvl",      "Valine.qvl"};

// Rows: the force field, the six terms, then the file name to the end of the line (names hold
// blanks); "#" starts a comment line.
Residue_terms residue_terms(const Text& force_field, const Text& file) {
  // Each call reopens and rescans the whole table.
  const Text path = Program_folders::tests() + "residue_terms.txt";
  File_lines in(path);
  if (!in.is_open()) throw Text("Can not read the residue references \"") + path + "\".";
  while (in.next()) {
    const std::string_view line = in.line();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words{std::string(line)};
    std::string name, rest;
    Residue_terms t;
    // Columns are read in the order bond, angle, improper, torsion, van der Waals, electrostatic.
    // A row with a missing or non-numeric value is skipped, not reported.
    if (!(words >> name >> t.bond >> t.angle >> t.improper >> t.torsion >> t.van_der_Waals >> t.electrostatic)) continue;
    // std::ws drops the blanks before the file name, getline keeps blanks inside it (as in
    // "Aspartic acid.qvl"), and the next line trims trailing blanks so padded rows still match.
    std::getline(words >> std::ws, rest);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    // The first matching row wins, so a later duplicate is never seen.
    if (name == force_field.c_str() && rest == file.c_str()) return t;
  }
  throw Text("The residue references \"") + path + "\" have no row for " + force_field + " \"" + file + "\".";
}

}  // namespace QV
