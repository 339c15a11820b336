#ifndef KESTRANE_NWCHEM_OUTPUT_READER_H
#define KESTRANE_NWCHEM_OUTPUT_READER_H

#include "Util/Text.h"

#include <string>
#include <vector>

namespace QV {

class Job_target;

// Reads NWChem's output line by line: energies to the user, the ESP charge table into the atoms'
// charges, the coordinate tables of a geometry optimisation into their positions, error lines to
// the user, an SCF that did not converge as a failed run, and the normal end ("Total times  cpu:",
// or the older marker).
class NWChem_output_reader {
 public:
  NWChem_output_reader(Job_target& target, bool& normal_end, const int& optimisation_step)
      : target_(target), normal_end_(normal_end), optimisation_step_(optimisation_step) {}

  // Every block closed, the counters at their start.
  void reset();
  void read(const Text& line);
  bool in_block() const { return coordinates_block || charges_block || dipole_block; }
  // NWChem's own account of why it failed (its error boxes), blank when it gave none.
  Text failure_cause() const;

  bool coordinates_block = false;
  bool charges_block = false;
  bool dipole_block = false;

 private:
  void read_coordinates(const Text& line);
  void read_esp_charges(const Text& line);
  void read_dipole(const Text& line);
  void report_energy(const Text& line, int value_word, const char* label);
  bool read_error_box(const Text& line);

  Job_target& target_;
  bool& normal_end_;
  const int& optimisation_step_;
  int coordinate_line_ = -3;
  int esp_line_ = -3;
  bool error_box_ = false;
  int boxes_ = 0;
  std::vector<std::string> error_lines_;
  std::string last_line_;
};

}  // namespace QV

#endif
