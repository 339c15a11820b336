#ifndef KESTRANE_CP2K_OUTPUT_READER_H
#define KESTRANE_CP2K_OUTPUT_READER_H

#include "Util/Text.h"

#include <string>
#include <vector>

namespace QV {

class Job_target;

// Reads CP2K's output line by line: the total energy to the user, the RESP charges into the
// atoms' charges, the dipole block to the user, CP2K's error box ("[ABORT]") as an abnormal end,
// an SCF that did not converge as a failed run, and the normal end ("PROGRAM ENDED AT", or the
// older marker).
class CP2K_output_reader {
 public:
  CP2K_output_reader(Job_target& target, bool& normal_end, const int& optimisation_step)
      : target_(target), normal_end_(normal_end), optimisation_step_(optimisation_step) {}

  void reset();
  void read(const Text& line);
  // The output has ended: an energy still waiting for the SCF's verdict is shown.
  void end_of_output();
  bool in_block() const { return charges_block || dipole_block || abort_block_; }
  // CP2K's own account of why it stopped (the messages of its error boxes), blank when it gave none.
  Text failure_cause() const;

  bool charges_block = false;
  bool dipole_block = false;

 private:
  void read_charges(const Text& line);
  void read_dipole(const Text& line);
  void read_abort(const Text& line);
  void show_pending_energy();

  Job_target& target_;
  bool& normal_end_;
  const int& optimisation_step_;
  int charge_line_ = -3;
  bool abort_block_ = false;
  Text abort_message_;
  std::vector<std::string> abort_lines_;
  // CP2K says that its SCF did not converge only after the energy: the energy waits for the
  // next line that says something.
  Text pending_energy_;
};

}  // namespace QV

#endif
