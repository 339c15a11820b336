#ifndef KESTRANE_QUANTUM_PANEL_H
#define KESTRANE_QUANTUM_PANEL_H

#include "Job_target.h"
#include "Model/Model_kit.h"
#include "Output_lines.h"
#include "Panel.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <memory>

class QStackedWidget;

namespace QV {

class Main_window;
template <class A1>
class Command_1;

// What a quantum job panel needs to know of its program.
struct Quantum_program {
  Text name;               // "CP2K": started, crashed and finished texts, the job folder below Work
  Text job;                // "A CP2K job": what holds the model while it runs, in refusals
  Text program_folder;     // where the program files are
  QStringList program_files;  // tried in turn until one starts
  Text output_copy;        // the copy of the program's output, in the job folder
  Text input_file;         // the input the program reads, in the job folder
  Text input_generated;    // the status after the input was written
  Text optimisation_page;  // the options page of a geometry optimisation
  Text start_failure;      // the message when no program file starts
  bool reports_stop = true;  // Stop says "Simulation was stopped by the user."
};

// The part the three quantum-program panels share: the Run tab's Stop, Tune, Run and Start
// buttons, the child process, the output pump and the model the job writes into. The job's
// files go into a job folder below the Work folder (made when missing); the program is started
// with an argument list, never through a shell. Output is cut into lines as it arrives; each line
// is copied into the output copy and handed to the program's reader once, in order: the pump
// never runs inside itself, and the end of the process is reported only after its last line.
// A running job holds its model, as a minimisation does (no edit, minimisation or closing
// meanwhile), and the Run tab; no job starts while another run holds either.
class Quantum_panel : public Panel {
  Q_OBJECT

 public:
  Quantum_panel(const Text& title, const Quantum_program& program);
  ~Quantum_panel() override;

  QProcess& process() { return *process_; }
  const Quantum_program& program() const { return program_; }
  // The folder of the job's input, output copy and scratch files, ending in '/'.
  Text job_folder() const;
  Model* job_model() const { return target_.model(); }
  // The model the input in the job folder was last written for by this panel; null when the
  // panel wrote none (or its model was closed).
  Model* input_model() const { return input_model_; }
  bool running() const { return process_->state() != QProcess::NotRunning; }
  // Blank when a job of this panel may start on the model now; else why not.
  Text start_refusal(const Model& model) const;

  bool normal_end = false;
  bool stopped_by_user = false;
  int optimisation_step = 0;

  void activate(bool on) override;
  void stop_run() override;

 public slots:
  void show_options(const QString& text);
  void run();
  // Writes the input for the current model; false (reported) when it could not be written.
  bool tune();
  // Runs the input in the job folder, as written by this panel for the current model or as the
  // user edited it since; refused (with the reason) when this panel wrote none for that model,
  // when the file is gone, or when the model changed since it was written: Run writes it anew.
  void start();
  void stop();

 protected slots:
  void started();
  void finished(int exit_code, QProcess::ExitStatus exit_status);
  void read();

 protected:
  // Writes the input into the job folder from the form and the job's model; reports and returns
  // false when it refuses the job or could not write every line.
  virtual bool write_input() = 0;
  virtual QStringList arguments() const = 0;
  virtual QProcessEnvironment environment() const { return QProcessEnvironment::systemEnvironment(); }
  // The program's own account of why it failed, from its output; blank when it gave none.
  virtual Text failure_cause() const { return ""; }
  // Names of the previous run's scratch files in the job folder.
  virtual QStringList scratch_files() const { return {}; }
  // A new run begins: every block closed, every counter at its start.
  virtual void reset_reader() = 0;
  // One output line, without its line end.
  virtual void read_line(const Text& line) = 0;
  // The output has ended: its last line was read.
  virtual void end_of_output() {}
  // True while a block is open: its lines are read without processing events in between.
  virtual bool in_block() const = 0;
  // The running (true) or idle state of the panel's own buttons beyond the Run tab's.
  virtual void set_own_buttons(bool) {}

  // Writes text into the job folder's file; false (reported) when it could not be written whole.
  // A file that could not be written is removed, so no stale input is ever started.
  // Writing the program's input file records it as this panel's input.
  bool write_job_file(const Text& name, const Text& text);
  // Sets the options stack the run type pages live in; the page names select what show_options shows.
  void set_options_stack(QStackedWidget* stack) { options_stack_ = stack; }
  Job_target& target() { return target_; }
  void set_idle();

  void closeEvent(QCloseEvent* event) override;

 private:
  void set_running();
  void connect_player_buttons();
  void model_removed(Model& model);
  void hand_on(const QByteArray& line);
  void report_end(int exit_code, QProcess::ExitStatus exit_status);
  // Blank when the input in the job folder may run for the model; else why not.
  Text input_refusal(const Model& model) const;
  void release_model();

  Quantum_program program_;
  QProcess* process_;
  QFile output_copy_;
  Main_window& main_window_;
  QStackedWidget* options_stack_ = nullptr;
  Job_target target_;
  Model* input_model_ = nullptr;
  // The model's state (Model_digest) when its input was written, or as the job's results left it.
  std::uint64_t input_state_ = 0;
  Output_lines lines_;
  Command_1<Model&>* removed_listener_ = nullptr;
  bool pumping_ = false;
  bool end_pending_ = false;
  int pending_exit_code_ = 0;
  QProcess::ExitStatus pending_exit_status_ = QProcess::NormalExit;
};

}  // namespace QV

#endif
