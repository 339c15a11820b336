#ifndef KESTRANE_JOB_TARGET_H
#define KESTRANE_JOB_TARGET_H

#include "Model/Model_kit.h"
#include "Util/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QV {

class Model;

// The model a quantum job's input was written for, as its output readers write into it. A table
// of results (positions or charges, one line per atom in the order the input writer wrote the
// atoms) is gathered whole and written only when its atoms are the model's atoms (the same count
// and the same elements in order) and the model is as the job found it: its state (everything a
// save writes but the file's name) equal to the one recorded when the job started, or when the job's last results
// went in. Any other table is refused with a message, once a job, and changes nothing, so the
// output of another model, or of the model as it was, never lands in this one; the results stay
// in the job's output. Once the model is closed (forget) nothing is written anywhere.
// While the job runs it holds the model (hold): every other route that would change it is
// refused; the job's own results go in.
// A run whose program says it failed to reach its result (an SCF, or an optimisation, that did
// not converge) is a failure: from then on none of its results are shown or written, and what it
// already wrote (the steps of an optimisation) is taken back, so the model is as the job found it.
class Job_target {
 public:
  explicit Job_target(const Text& program);
  ~Job_target();
  Job_target(const Job_target&) = delete;
  Job_target& operator=(const Job_target&) = delete;

  // A new job on the model (null: none), whose output is kept at output_copy (named when results
  // are refused); the model's state is recorded. Any table gathered so far is dropped, and the
  // next refusal is told again.
  void start(Model* model, const Text& output_copy = Text());
  // The job runs: it holds its model under the name ("An NWChem job") until release.
  void hold(const char* name);
  void release();
  // The model was closed: the hold goes and nothing more is written.
  void forget(const Model& model);
  Model* model() const { return model_; }
  // The model's state as the job started, or as the job's last results left it.
  std::uint64_t state() const { return state_; }
  // A model's state as a job and its input see it: what it holds, not the file it is kept in, so
  // that a save under another name during a job, or between Tune and Start, changes nothing.
  static std::uint64_t state_of(const Model& model);

  // One line of a table: the atom's element as the program names it ("O", "CL", "Cl1") and its
  // numbers; ok false when the line's numbers could not be read, which spoils the table.
  void take_position(const std::string& element, double x, double y, double z, bool ok);
  void take_charge(const std::string& element, double charge, bool ok);
  // The table has ended: writes it into the model when it matches (positions are then announced
  // as moved), else reports why it was refused. False when nothing was written. The table is
  // emptied either way.
  bool write_positions();
  bool write_charges();
  // Forgets a table begun but not ended.
  void drop_table();

  // A result for the user (an energy, a line of a charge table, a dipole): shown unless the run
  // failed; false when it was not shown.
  bool show_result(const Text& report);
  // The program's line saying that its SCF did not converge: the run has failed.
  void scf_not_converged(const Text& line);
  // The program's line saying that its geometry optimisation ran out of steps before it
  // converged: the run has failed.
  void optimisation_not_converged(const Text& line);
  bool failed() const { return !failure_.is_blank(); }
  // Why the run failed, blank while it has not.
  const Text& failure() const { return failure_; }

 private:
  struct Row {
    std::string element;
    double value[3];
  };
  void take(const std::string& element, double a, double b, double c, bool ok);
  // Blank when the gathered rows fit the model's atoms; else why not.
  Text mismatch() const;
  bool writable(const char* what);
  // Writes the rows with write_rows when the table is writable; the table is emptied either way.
  template <class Write>
  bool write(const char* what, Write write_rows);
  // The run has failed for the reason: nothing more of it goes in, and what went in is taken back.
  void fail(const Text& why);
  // Puts back the positions and charges the model had when the job started.
  void take_back();

  Text program_;
  Model* model_ = nullptr;
  Text output_copy_;
  std::uint64_t state_ = 0;
  std::unique_ptr<Model_kit::Run_hold> hold_;
  std::vector<Row> rows_;
  bool spoiled_ = false;
  bool refused_ = false;
  // Each atom's position and charge as the job found them, and whether the job changed any.
  struct Found {
    double x, y, z, charge;
  };
  std::vector<Found> found_;
  bool written_ = false;
  Text failure_;
};

}  // namespace QV

#endif
