/*
 * Drives one external quantum program through a child process on behalf of a model. Tune writes
 * the input through the subclass and records the model and its digest. Start re-checks both
 * against the model now shown, opens the output copy, tries each program file in turn and makes
 * the target hold the model. Output arrives through read(), which cuts it into lines and hands
 * each on to the copy and the subclass reader. A finish that comes while that pump runs is
 * deferred, and report_end then states the outcome, releases the model and gives the player
 * buttons back.
 */
#include "Quantum_panel.h"

#include "Event/Command.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Project/Project.h"
#include "Util/Program_folders.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

namespace QV {

namespace {

// Indexed by the QProcess::ProcessError value (FailedToStart is 0 through UnknownError is 5);
// report_end checks the index is within 0..5 before using it.
const char* const process_errors[] = {
    "The process failed to start. Either the invoked program is missing, or you may have insufficient "
    "permissions to invoke the program.",
    "The process crashed some time after starting successfully.",
    "Timed out",
    "An error occurred when attempting to read from the process. For example, the process may not be running.",
    "An error occurred when attempting to write to the process.",
    "An unknown error occurred."};

}  // namespace

Quantum_panel::Quantum_panel(const Text& title, const Quantum_program& program)
    : Panel(title, "left"),
      program_(program),
      process_(new QProcess(this)),
      main_window_(Main_window::instance()),
      target_(program.name) {
  // readyRead, which drives read(), is emitted for the current read channel, so that channel must
  // be standard output.
  process_->setReadChannel(QProcess::StandardOutput);
  // The program's standard error is not read: it must not fill up and block the program.
  process_->setStandardErrorFile(QProcess::nullDevice());
  connect(process_, &QProcess::started, this, &Quantum_panel::started);
  // QOverload picks the two-argument finished signal, so the exit status reaches the slot.
  connect(process_, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &Quantum_panel::finished);
  connect(process_, &QProcess::readyRead, this, &Quantum_panel::read);
  // The listener lets the panel drop its pointers to a model that is closed. It is attached here
  // and detached with false in the destructor.
  removed_listener_ = new Command_template_1<Quantum_panel, Model&>(this, &Quantum_panel::model_removed);
  Project::instance().attach_removed_model_listener(removed_listener_, true);
}

Quantum_panel::~Quantum_panel() {
  try {
    // Disconnecting first means killing the process below cannot call finished or read on a panel
    // that is being destroyed.
    disconnect(process_, nullptr, this, nullptr);
    if (process_->state() != QProcess::NotRunning) {
      process_->kill();
      // Waits at most 3000 ms for the killed process to end.
      process_->waitForFinished(3000);
    }
    release_model();
    main_window_.release_calculation(*this);
    if (output_copy_.isOpen()) output_copy_.close();
    Project::instance().attach_removed_model_listener(removed_listener_, false);
  } catch (...) {
    report_failure_to_user("closing a quantum job panel");
  }
}

Text Quantum_panel::job_folder() const { return Program_folders::work() + program_.name + "/"; }

// The input model and the job's target are cleared separately. A closed model may be the one the
// input was written for without being the running job's.
void Quantum_panel::model_removed(Model& model) {
  if (input_model_ == &model) input_model_ = nullptr;
  if (target_.model() != &model) return;
  // Closed all the same (not through its window): the hold goes before the model does.
  release_model();
  target_.forget(model);
  if (running()) User::instance().info(program_.name + ": the model of the running job was closed; its results are not kept.");
}

// Wires the player buttons and puts them in the idle state only when take_player_buttons reports
// them taken.
void Quantum_panel::activate(bool on) {
  if (!take_player_buttons(on)) return;
  connect_player_buttons();
  set_idle();
}

void Quantum_panel::connect_player_buttons() {
  connect(main_window_.toolButton_Stop, &QToolButton::clicked, this, &Quantum_panel::stop);
  // Unlike run, start and stop, tune does not catch its own failures, so this slot wraps it.
  connect(main_window_.toolButton_Tune, &QToolButton::clicked, this, [this] {
    try {
      tune();
    } catch (...) {
      report_failure_to_user("writing the job input");
    }
  });
  connect(main_window_.toolButton_Run, &QToolButton::clicked, this, &Quantum_panel::run);
  connect(main_window_.toolButton_Start, &QToolButton::clicked, this, &Quantum_panel::start);
}

void Quantum_panel::stop_run() {
  if (running()) stop();
}

void Quantum_panel::release_model() { target_.release(); }

// The calculation hold is dropped even when another panel owns the buttons. A hidden panel hands
// the buttons back once they are reset.
void Quantum_panel::set_idle() {
  main_window_.release_calculation(*this);
  set_own_buttons(false);
  if (!owns_player_buttons()) return;
  main_window_.toolButton_Stop->setEnabled(false);
  main_window_.toolButton_Tune->setEnabled(true);
  main_window_.toolButton_Run->setEnabled(true);
  main_window_.toolButton_Start->setEnabled(true);
  if (isHidden()) take_player_buttons(false);
}

void Quantum_panel::set_running() {
  // The job's panel is the one the user works in: the buttons come to it for the job's length.
  if (!owns_player_buttons() && take_player_buttons(true)) connect_player_buttons();
  main_window_.hold_calculation(*this, program_.job);
  set_own_buttons(true);
  if (!owns_player_buttons()) return;
  main_window_.toolButton_Stop->setEnabled(true);
  main_window_.toolButton_Tune->setEnabled(false);
  main_window_.toolButton_Run->setEnabled(false);
  main_window_.toolButton_Start->setEnabled(false);
}

void Quantum_panel::closeEvent(QCloseEvent* event) {
  // A running job keeps its panel: its output has nowhere else to go.
  if (running()) {
    event->ignore();
    return;
  }
  Panel::closeEvent(event);
}

// Picks the page whose object name equals the text. With no match the page stays unchanged, and
// with several matches the last one wins.
void Quantum_panel::show_options(const QString& text) {
  if (!options_stack_) return;
  for (int i = 0; i < options_stack_->count(); ++i)
    if (options_stack_->widget(i)->objectName() == text) options_stack_->setCurrentIndex(i);
}

void Quantum_panel::run() {
  try {
    // Run during a job acts as Stop.
    if (running()) {
      stop();
      return;
    }
    const Text refusal = start_refusal(current_model());
    if (!refusal.is_blank()) {
      refuse(refusal);
      return;
    }
    // Start re-checks the input after tune has recorded it, so a successful tune makes
    // input_refusal blank for the same unchanged model.
    if (tune()) start();
  } catch (...) {
    report_failure_to_user("running a quantum job");
  }
}

Text Quantum_panel::start_refusal(const Model& model) const {
  // A calculation held elsewhere is reported first, then a model whose kit counts a busy run (busy
  // > 0).
  const Text refusal = main_window_.calculation_refusal(*this, program_.name);
  if (!refusal.is_blank()) return refusal;
  if (model.kit().busy > 0) return model.kit().running() + " is running on the model: " + program_.name + " can not start on it until it ends.";
  return "";
}

bool Quantum_panel::tune() {
  if (running()) {
    refuse(program_.name + " is running: its input is written again once it has ended.");
    return false;
  }
  // An input refused before it was written leaves the last one, and what it was written for.
  target_.start(&current_model());
  if (!QDir().mkpath(job_folder().to_QString())) {
    refuse(Text("Can not make the job folder ") + job_folder());
    return false;
  }
  // A new input clears the last run's normal-end flag before the subclass writes.
  normal_end = false;
  if (!write_input()) return false;
  // The model and its digest recorded here are what input_refusal compares against at Start.
  input_model_ = target_.model();
  input_state_ = Job_target::state_of(*input_model_);
  User::instance().status(program_.input_generated);
  return true;
}

Text Quantum_panel::input_refusal(const Model& model) const {
  // Checks run in order: no input written at all, an input for another model, a missing file, then
  // a changed model. Only the first reason found is given.
  const Text again = Text(": press Run to write it for the model as it is and run it (or Tune, then Start).");
  if (!input_model_) return Text("No ") + program_.name + " input was written for this model" + again;
  if (input_model_ != &model)
    return Text("The ") + program_.name + " input was written for the model of another window, not for this one" + again;
  const Text path = job_folder() + program_.input_file;
  if (!QFileInfo(path.to_QString()).isFile()) return Text("The ") + program_.name + " input " + path + " is gone" + again;
  if (Job_target::state_of(model) != input_state_)
    return Text("The model changed since its ") + program_.name + " input was written" + again;
  return "";
}

bool Quantum_panel::write_job_file(const Text& name, const Text& text) {
  const QString path = (job_folder() + name).to_QString();
  QFile file(path);
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (written) {
    // qstrlen counts up to the first NUL, so only that prefix is written. Any short write counts
    // as a failure.
    const qint64 size = qstrlen(text.c_str());
    written = file.write(text.c_str(), size) == size;
    // A failed flush also fails the write, even when write returned the full size.
    written = file.flush() && written;
    file.close();
  }
  if (!written) {
    QFile::remove(path);
    refuse(Text("Can not write the ") + program_.name + " input file " + Text(path) + ".");
  }
  // Only a failed program input forgets which model the input was for. A failed auxiliary file
  // leaves it as it was.
  if (name == program_.input_file && !written) input_model_ = nullptr;
  return written;
}

void Quantum_panel::start() {
  try {
    // Start during a run stops it; the running job keeps the model it writes into.
    if (running()) {
      stop();
      return;
    }
    // Only an input this panel wrote for the model now shown, unchanged since, runs (the user may
    // have edited the file), and its results go into that model.
    Model& model = current_model();
    Text refusal = start_refusal(model);
    if (refusal.is_blank()) refusal = input_refusal(model);
    if (!refusal.is_blank()) {
      refuse(refusal);
      return;
    }
    // The target is set to the model before the output copy opens, together with the path of the
    // copy.
    target_.start(&model, job_folder() + program_.output_copy);
    // Prints a line of 43 underscores into the user log to separate this run from the last.
    User::instance().info(Text("\n") + Text(QString(43, '_')));
    if (output_copy_.isOpen()) output_copy_.close();
    QDir().mkpath(job_folder().to_QString());
    output_copy_.setFileName((job_folder() + program_.output_copy).to_QString());
    if (!output_copy_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      User::instance().error("Can not open 'output' file.");
      return;
    }
    // optimisation_step is 1 only when the visible options page is the optimisation page, and 0
    // otherwise or without a stack.
    optimisation_step =
        options_stack_ && options_stack_->currentWidget() &&
                options_stack_->currentWidget()->objectName() == program_.optimisation_page.to_QString()
            ? 1
            : 0;
    const QString folder = job_folder().to_QString();
    // Removes the previous run's scratch files so the new run cannot read them as its own.
    for (const QString& name : scratch_files()) QFile::remove(folder + name);
    process_->setWorkingDirectory(folder);
    process_->setProcessEnvironment(environment());
    // The flags, the line buffer and the reader are reset before the process starts, because
    // started and readyRead can follow at once.
    stopped_by_user = false;
    end_pending_ = false;
    lines_.clear();
    reset_reader();
    const QStringList arguments_list = arguments();
    for (const QString& file : program_.program_files) {
      // Each program file is tried in turn with up to 3000 ms to start. The first one that starts
      // makes the target hold the model.
      process_->start(program_.program_folder.to_QString() + file, arguments_list, QIODevice::ReadWrite);
      if (process_->waitForStarted(3000)) {
        target_.hold(program_.job.c_str());
        return;
      }
    }
    output_copy_.close();
    const QString failure = program_.start_failure.to_QString();
    // Only the first line of the failure text goes to the status line. For example, "Not
    // found\nInstall it" shows "Not found", while a text with no '\n' shows whole, since left(-1)
    // returns everything.
    User::instance().status(failure.left(failure.indexOf('\n')));
    User::instance().fatal_error(program_.start_failure);
    set_idle();
  } catch (...) {
    report_failure_to_user("starting a quantum job");
  }
}

void Quantum_panel::stop() {
  try {
    // The flag is set before kill so that report_end reports a user stop rather than a crash.
    stopped_by_user = true;
    process_->kill();
    if (program_.reports_stop) User::instance().info("Simulation was stopped by the user.");
  } catch (...) {
    report_failure_to_user("stopping a quantum job");
  }
}

void Quantum_panel::started() {
  try {
    User::instance().status(program_.name + " started");
  } catch (...) {
    report_failure_to_user("starting a quantum job");
  }
  // Outside the try, so the buttons switch to running even when the status message fails.
  set_running();
}

void Quantum_panel::finished(int exit_code, QProcess::ExitStatus exit_status) {
  // A finish signalled from inside the processEvents call in read() would otherwise report the end
  // before the pump's remaining lines.
  if (pumping_) {
    // The pump is between two lines: the end is reported after its last line.
    end_pending_ = true;
    pending_exit_code_ = exit_code;
    pending_exit_status_ = exit_status;
    return;
  }
  report_end(exit_code, exit_status);
}

void Quantum_panel::report_end(int exit_code, QProcess::ExitStatus exit_status) {
  try {
    end_pending_ = false;
    // Drains output still buffered, then hands on a last line that had no line end.
    read();
    QByteArray last;
    if (lines_.rest(last)) hand_on(last);
    end_of_output();
    if (output_copy_.isOpen()) {
      output_copy_.flush();
      output_copy_.close();
    }
    User& user = User::instance();
    // A job that failed says so in the status line too, with its cause: "finished" there would
    // read as done.
    if (exit_status == QProcess::CrashExit && !stopped_by_user) {
      const Text crashed = program_.name + " crashed. ";
      const int error = int(process_->error());
      if (error >= 0 && error <= 5)
        refuse(crashed + process_errors[error]);
      else
        user.status(crashed);
    } else if (target_.failed()) {
      refuse(program_.name + " failed: " + target_.failure() +
             ". No energy, charges or positions of this run went into the model.");
    } else if (stopped_by_user) {
      user.status(program_.name + " stopped by the user.");
    } else if (exit_code != 0) {
      const Text cause = failure_cause();
      refuse(program_.name + " ended abnormally with exit status " + Text(exit_code) +
             (cause.is_blank() ? Text(".") : Text(": ") + cause));
    } else {
      user.status(program_.name + " finished " + (normal_end ? "NORMALLY" : ""));
    }
  } catch (...) {
    report_failure_to_user("ending a quantum job");
  }
  // What the job brought back is the model's new state: Start on the same input runs again.
  if (input_model_ != nullptr && input_model_ == target_.model()) input_state_ = target_.state();
  release_model();
  set_idle();
}

void Quantum_panel::read() {
  if (pumping_) return;  // the running pump takes the new lines too
  pumping_ = true;
  // processEvents can close and delete the panel, and the guarded pointer lets the pump return
  // without touching its members.
  QPointer<Quantum_panel> alive(this);
  try {
    QByteArray line;
    for (;;) {
      // Appends newly arrived bytes before each line, so output that comes during processEvents is
      // read in the same pass.
      lines_.append(process_->readAllStandardOutput());
      if (!lines_.next(line)) break;
      if (!in_block()) {
        // Keeps the window and its Stop button alive during a long output.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (!alive) return;
      }
      hand_on(line);
    }
    if (output_copy_.isOpen()) output_copy_.flush();
  } catch (...) {
    if (alive) report_failure_to_user("reading the program's output");
  }
  if (!alive) return;
  // The pump is cleared before a deferred end is reported, so report_end's own read() can drain
  // the rest.
  pumping_ = false;
  if (end_pending_) report_end(pending_exit_code_, pending_exit_status_);
}

void Quantum_panel::hand_on(const QByteArray& line) {
  if (output_copy_.isOpen()) {
    // The copy gets each line with a '\n' restored, before the reader sees it.
    output_copy_.write(line);
    output_copy_.write("\n");
  }
  read_line(Text(line.constData()));
}

}  // namespace QV
