#include "NWChem_output_reader.h"

#include "IO/User.h"
#include "Job_target.h"
#include "Output_words.h"

#include <cstring>

namespace QV {

void NWChem_output_reader::reset() {
  coordinates_block = charges_block = dipole_block = false;
  coordinate_line_ = esp_line_ = -3;
}

void NWChem_output_reader::read(const Text& line) {
  if (coordinates_block) return read_coordinates(line);
  if (charges_block) return read_esp_charges(line);
  if (dipole_block) return read_dipole(line);
  User& user = User::instance();
  if (has(line, "Output coordinates")) {
    coordinates_block = true;
  } else if (has(line, " ESP")) {
    user.info("");
    charges_block = true;
    read_esp_charges(line);
  } else if (has(line, "Dipole moment") && !has(line, "Nuclear Dipole moment")) {
    user.info("");
    user.info(line);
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
  if (Output_words(line).number(value_word, energy)) User::instance().info(energy_report(label, energy));
}

void NWChem_output_reader::read_coordinates(const Text& line) {
  if (coordinate_line_ >= 1 && line.size() <= 3) {
    coordinates_block = false;
    coordinate_line_ = -3;
    if (optimisation_step_ != 0) target_.announce_moved();
    return;
  }
  // A single point keeps the model's coordinates: only an optimisation moves atoms.
  if (coordinate_line_ >= 0 && optimisation_step_ != 0) {
    const Output_words words(line);
    double x = 0, y = 0, z = 0;
    if (words.number(3, x) && words.number(4, y) && words.number(5, z)) target_.set_position(coordinate_line_, x, y, z);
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
    return;
  }
  double charge = 0;
  if (Output_words(line).number(5, charge)) target_.set_charge(esp_line_, charge);
  User::instance().info(line);
  ++esp_line_;
}

void NWChem_output_reader::read_dipole(const Text& line) {
  if (line.size() <= 2) {
    dipole_block = false;
    return;
  }
  User::instance().info(line);
}

}  // namespace QV
