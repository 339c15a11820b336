/*
 * Reads Firefly's output one line at a time as a small state machine. While a block flag is set,
 * read hands each line to that block's reader until the block's end line clears the flag.
 * Otherwise the line is matched against block headers and keywords. Results go to the Job_target,
 * and each reported energy also goes to energy_found. normal_end_ and optimisation_step_ are
 * references to the owner's variables, so they are shared with it and reset() does not touch them.
 */
#include "Firefly_output_reader.h"

#include "IO/User.h"
#include "Job_target.h"
#include "Output_words.h"

namespace QV {

// The negative starts are header lines to skip. Coordinates skip the two lines after their header.
// Charges skip four lines counting the header line itself, which read also passes to read_charges.
void Firefly_output_reader::reset() {
  coordinates_block = charges_block = moments_block = false;
  coordinate_line_ = -2;
  charge_line_ = -4;
  moment_line_ = 0;
}

void Firefly_output_reader::report_energy(const Text& report, double energy) {
  // The energy is passed on only when show_result returns true and a receiver is set.
  if (target_.show_result(report) && energy_found) energy_found(energy);
}

void Firefly_output_reader::read(const Text& line) {
  // An open block takes every line, including lines that would otherwise match a keyword.
  if (coordinates_block) return read_coordinates(line);
  if (charges_block) return read_charges(line);
  if (moments_block) return read_moments(line);
  User& user = User::instance();
  const Output_words words(line);
  // Block headers are whole lines as Firefly prints them: the echoed run title may hold the same words.
  const std::string header = trimmed(line);
  double energy = 0;
  if (has(line, "EQUILIBRIUM GEOMETRY LOCATED")) {
    user.info(line);
  } else if (header == "COORDINATES OF ALL ATOMS ARE (ANGS)" || header == "COORDINATES OF SYMMETRY UNIQUE ATOMS (ANGS)") {
    coordinates_block = true;
    target_.drop_table();
  } else if (header == "NET CHARGES:") {
    target_.show_result("");
    charges_block = true;
    target_.drop_table();
    read_charges(line);
  } else if (header == "MULTIPOLE MOMENTS:") {
    target_.show_result("");
    moments_block = true;
    read_moments(line);
  } else if (has(line, "FINAL ENERGY IS")) {
    int iterations = 0;
    // SCF and MP2 energies are reported only before the first gradient line, while
    // optimisation_step_ is still 0. MP3 and MP4 energies are reported on every step.
    if (optimisation_step_ == 0 && words.number(3, energy) && words.integer(5, iterations))
      report_energy(energy_report(" E        = ", energy) + "   after " + Text(iterations) + " iterations.", energy);
  } else if (has(line, "E(MP2)=")) {
    if (optimisation_step_ == 0 && words.number(1, energy)) report_energy(energy_report("E(MP2) = ", energy), energy);
  } else if (has(line, "E(MP2)")) {
    if (optimisation_step_ == 0 && words.number(2, energy)) report_energy(energy_report("E(MP2) = ", energy), energy);
  } else if (has(line, "E(MP3)")) {
    if (words.number(2, energy)) report_energy(energy_report("E(MP3) = ", energy), energy);
  } else if (has(line, "E(MP4")) {
    if (words.number(2, energy)) report_energy(energy_report("E(MP4) = ", energy), energy);
  } else if (has(line, "MAXIMUM GRADIENT")) {
    double largest = 0, rms = 0;
    words.number(3, largest);
    words.number(7, rms);
    Text report = "Gradient ";
    // The first gradient is labelled without a number; later ones carry the step count, starting
    // at 1.
    if (optimisation_step_ != 0) report += Text(optimisation_step_) + " ";
    target_.show_result(report + " Max " + Text(largest) + "&nbsp;&nbsp;&nbsp; RMS " + Text(rms));
    ++optimisation_step_;
  } else {
    // Both capitalisations of the program name are matched.
    if (has(line, "EXECUTION OF Firefly TERMINATED ABNORMALLY") || has(line, "EXECUTION OF FIREFLY TERMINATED ABNORMALLY"))
      user.fatal_error(line);
    if (has(line, "*** ERROR") || has(line, "ERROR!")) user.error(line);
    if (has(line, "EXECUTION OF Firefly TERMINATED NORMALLY") || has(line, "EXECUTION OF FIREFLY TERMINATED NORMALLY"))
      normal_end_ = true;
  }
}

void Firefly_output_reader::read_coordinates(const Text& line) {
  // A line of three characters or fewer ends the block; the collected positions are written and
  // the counter is set back for the next block.
  if (line.size() <= 3) {
    coordinates_block = false;
    coordinate_line_ = -2;
    target_.write_positions();
    return;
  }
  if (coordinate_line_ >= 0) {
    const Output_words words(line);
    double x = 0, y = 0, z = 0;
    const bool ok = words.number(2, x) && words.number(3, y) && words.number(4, z);
    // A line without words passes an empty name. ok is false when any coordinate fails to parse,
    // and the target decides what to do with such a line.
    target_.take_position(words.size() > 0 ? words.word(0) : "", x, y, z, ok);
  }
  ++coordinate_line_;
}

void Firefly_output_reader::read_charges(const Text& line) {
  // A line whose second character is '-' ends the block only once the data has begun, because dash
  // lines inside the header are skipped.
  if (charge_line_ >= 0 && line.size() > 1 && line[1] == '-') {
    charges_block = false;
    charge_line_ = -4;
    target_.write_charges();
    return;
  }
  target_.show_result(line);
  if (charge_line_ >= 0) {
    const Output_words words(line);
    double charge = 0;
    const bool ok = words.number(1, charge);
    target_.take_charge(words.size() > 0 ? words.word(0) : "", charge, ok);
  }
  ++charge_line_;
}

void Firefly_output_reader::read_moments(const Text& line) {
  // Only a dash line seen after more than four moment lines ends the block, so the header's rule
  // lines are shown rather than taken as the end.
  if (moment_line_ > 3 && line.size() > 1 && line[1] == '-') {
    moments_block = false;
    moment_line_ = 0;
    return;
  }
  target_.show_result(line);
  ++moment_line_;
}

}  // namespace QV
