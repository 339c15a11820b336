#include "CP2K_output_reader.h"

#include "IO/User.h"
#include "Job_target.h"
#include "Output_words.h"

#include <string>

namespace QV {

void CP2K_output_reader::reset() {
  charges_block = dipole_block = abort_block_ = false;
  charge_line_ = -3;
  abort_message_.clear();
  abort_lines_.clear();
  pending_energy_.clear();
}

void CP2K_output_reader::show_pending_energy() {
  if (!pending_energy_.is_blank()) target_.show_result(pending_energy_);
  pending_energy_.clear();
}

void CP2K_output_reader::end_of_output() { show_pending_energy(); }

void CP2K_output_reader::read(const Text& line) {
  if (charges_block) return read_charges(line);
  if (dipole_block) return read_dipole(line);
  if (abort_block_) return read_abort(line);
  User& user = User::instance();
  // Block headers are whole lines as CP2K prints them.
  const std::string text = trimmed(line);
  const bool not_converged = has(line, "SCF run NOT converged");
  if (not_converged) target_.scf_not_converged(line);
  if (!text.empty()) show_pending_energy();
  if (text == "RESP charges:") {
    target_.show_result("");
    charges_block = true;
    target_.drop_table();
    read_charges(line);
  } else if (starts(text.c_str(), "Dipole moment")) {
    target_.show_result("");
    target_.show_result("Dipole moment [Debye]");
    dipole_block = true;
  } else if (has(line, "Total energy:")) {
    double energy = 0;
    if (optimisation_step_ == 0 && Output_words(line).number(2, energy))
      pending_energy_ = energy_report(" E        = ", energy);
  } else if (not_converged) {
    // Told when the job ends.
  } else if (starts(line, " * [ABORT]")) {
    // The message begins on this line, right of the picture.
    abort_block_ = true;
    abort_message_.clear();
    read_abort(line);
  } else {
    if (has(line, "EXECUTION OF CP2K TERMINATED ABNORMALLY")) user.fatal_error(line);
    if (has(line, "*** ERROR") || has(line, "ERROR!")) user.error(line);
    if (has(line, "EXECUTION OF CP2K TERMINATED NORMALLY") || has(line, "PROGRAM ENDED AT")) normal_end_ = true;
  }
}

void CP2K_output_reader::read_charges(const Text& line) {
  if (charge_line_ >= 0) {
    if (line.size() > 2 && line[2] == 'T') {
      charges_block = false;
      charge_line_ = -3;
      target_.write_charges();
      return;
    }
    // The element and the charge are the last two words: "RESP 1 O -0.653487" as well as the
    // older "1 O -0.653487".
    const Output_words words(line);
    double charge = 0;
    const bool ok = words.size() >= 2 && words.last_number(charge);
    target_.take_charge(words.size() >= 2 ? words.word(words.size() - 2) : "", charge, ok);
    target_.show_result(line);
  }
  ++charge_line_;
}

void CP2K_output_reader::read_dipole(const Text& line) {
  if (line.size() <= 2) {
    dipole_block = false;
    return;
  }
  target_.show_result(line);
}

// CP2K's error box: a frame of asterisks with a picture in its first columns and the message to
// its right; the message is reported whole when the frame closes.
void CP2K_output_reader::read_abort(const Text& line) {
  const std::string text = line.c_str();
  if (text.find_first_not_of(" *") == std::string::npos) {
    abort_block_ = false;
    abort_lines_.push_back(abort_message_.c_str());
    User::instance().fatal_error(Text("CP2K stopped: ") + abort_message_);
    abort_message_.clear();
    return;
  }
  std::string message = text.size() > 11 ? text.substr(11) : "";
  if (!message.empty() && message.back() == '*') message.pop_back();
  message = trimmed(message.c_str());
  if (message.empty()) return;
  if (!abort_message_.is_blank()) abort_message_ += " ";
  abort_message_ += message.c_str();
}

Text CP2K_output_reader::failure_cause() const { return joined(abort_lines_); }

}  // namespace QV
