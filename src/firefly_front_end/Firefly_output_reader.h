#ifndef KESTRANE_FIREFLY_OUTPUT_READER_H
#define KESTRANE_FIREFLY_OUTPUT_READER_H

#include "Util/Text.h"

#include <functional>

namespace QV {

class Job_target;

// Reads Firefly's output line by line: energies and gradients to the user (each energy also to
// the energy receiver), the coordinate blocks into the atoms' positions, the net charges into
// their charges, multipole moments to the user, error lines, and the normal end.
class Firefly_output_reader {
 public:
  Firefly_output_reader(Job_target& target, bool& normal_end, int& optimisation_step)
      : target_(target), normal_end_(normal_end), optimisation_step_(optimisation_step) {}

  // Where each energy goes (the extrapolation page).
  std::function<void(double)> energy_found;

  void reset();
  void read(const Text& line);
  bool in_block() const { return coordinates_block || charges_block || moments_block; }

  bool coordinates_block = false;
  bool charges_block = false;
  bool moments_block = false;

 private:
  void read_coordinates(const Text& line);
  void read_charges(const Text& line);
  void read_moments(const Text& line);
  // Shows the report and hands the energy on, unless the run failed.
  void report_energy(const Text& report, double energy);

  Job_target& target_;
  bool& normal_end_;
  int& optimisation_step_;
  int coordinate_line_ = -2;
  int charge_line_ = -4;
  int moment_line_ = 0;
};

}  // namespace QV

#endif
