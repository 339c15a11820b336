#include "NWChem_output_reader.h"

#include "IO/User.h"
#include "Job_target.h"
#include "Output_words.h"

#include <cstring>

namespace QV {

void NWChem_output_reader::reset() {
  coordinates_block = charges_block = dipole_block = false;
  coordinate_line_ = esp_line_ = -3;
  error_box_ = false;
  boxes_ = 0;
  error_lines_.clear();
  last_line_.clear();
}

void NWChem_output_reader::read(const Text& line) {
  if (coordinates_block) return read_coordinates(line);
  if (charges_block) return read_esp_charges(line);
  if (dipole_block) return read_dipole(line);
  if (read_error_box(line)) return;
  User& user = User::instance();
  // Block headers are whole lines as NWChem prints them: the echoed title (a file name, say)
  // may hold the same words.
  if (starts(line, " Output coordinates in ")) {
    coordinates_block = true;
    target_.drop_table();
  } else if (trimmed(line) == "ESP") {
    target_.drop_table();
    target_.show_result("");
    charges_block = true;
    read_esp_charges(line);
  } else if (has(line, "Dipole moment") && !has(line, "Nuclear Dipole moment")) {
    target_.show_result("");
    target_.show_result(line);
  } else if (has(line, "Calculation failed to converge")) {
    // The SCF (or DFT) says so before it prints its energy; told when the job ends.
    target_.scf_not_converged(line);
  } else if (has(line, "Failed to converge in maximum number of steps")) {
    // The optimiser ran out of steps: the geometry it wrote so far is no result.
    target_.optimisation_not_converged(line);
  } else if (has(line, "Total SCF energy")) {
    report_energy(line, 4, " E        = ");
  } else if (has(line, "Total MP2 energy")) {
    report_energy(line, 3, " E (MP2)  = ");
  } else if (has(line, "Total CCSD energy:")) {
    report_energy(line, 3, " E (CCSD) = ");
  } else if (has(line, "Total CCSD(T) energy:")) {
    report_energy(line, 3, " E CCSD(T) = ");
  } else {
    if (has(line, "EXECUTION OF NWChem TERMINATED ABNORMALLY")) user.fatal_error(line);
    if (has(line, "*** ERROR") || has(line, "ERROR!")) user.error(line);
    if (has(line, "EXECUTION OF NWChem TERMINATED NORMALLY") || has(line, "Total times  cpu:")) normal_end_ = true;
  }
}

void NWChem_output_reader::report_energy(const Text& line, int value_word, const char* label) {
  if (optimisation_step_ != 0) return;
  double energy = 0;
  if (Output_words(line).number(value_word, energy)) target_.show_result(energy_report(label, energy));
}

void NWChem_output_reader::read_coordinates(const Text& line) {
  if (coordinate_line_ >= 1 && line.size() <= 3) {
    coordinates_block = false;
    coordinate_line_ = -3;
    if (optimisation_step_ != 0) target_.write_positions();
    return;
  }
  // A single point keeps the model's coordinates: only an optimisation moves atoms.
  if (coordinate_line_ >= 0 && optimisation_step_ != 0) {
    const Output_words words(line);
    double x = 0, y = 0, z = 0;
    const bool ok = words.number(3, x) && words.number(4, y) && words.number(5, z);
    target_.take_position(words.size() > 1 ? words.word(1) : "", x, y, z, ok);
  }
  ++coordinate_line_;
}

void NWChem_output_reader::read_esp_charges(const Text& line) {
  if (esp_line_ < 0) {
    ++esp_line_;
    return;
  }
  if (line.size() > 50 && line[50] == '-') {
    charges_block = false;
    esp_line_ = -3;
    target_.write_charges();
    return;
  }
  const Output_words words(line);
  double charge = 0;
  const bool ok = words.number(5, charge);
  target_.take_charge(words.size() > 1 ? words.word(1) : "", charge, ok);
  target_.show_result(line);
  ++esp_line_;
}

// NWChem's own failure: boxes between rules of 72 dashes, at the end of its output (the rule
// occurs nowhere else). The line just before the first box says more when it comes from the same
// routine ("bas_tag_lib: failed to locate basis ..." before "bas_tag_lib: no such basis").
bool NWChem_output_reader::read_error_box(const Text& line) {
  const std::string text = trimmed(line);
  if (text == std::string(72, '-')) {
    error_box_ = !error_box_;
    if (error_box_) ++boxes_;
    return true;
  }
  if (!error_box_) {
    if (!text.empty()) last_line_ = text;
    return false;
  }
  if (text.empty() || text == "current input line :") return true;
  if (boxes_ == 1 && error_lines_.empty()) {
    const std::string routine = text.substr(0, text.find(':') + 1);
    if (routine.size() > 1 && last_line_.compare(0, routine.size(), routine) == 0) error_lines_.push_back(last_line_);
  }
  error_lines_.push_back(text);
  return true;
}

Text NWChem_output_reader::failure_cause() const { return joined(error_lines_); }

void NWChem_output_reader::read_dipole(const Text& line) {
  if (line.size() <= 2) {
    dipole_block = false;
    return;
  }
  target_.show_result(line);
}

}  // namespace QV
