#ifndef QV_SIMULATIONS_SIMULATION_H
#define QV_SIMULATIONS_SIMULATION_H

#include "Event/Command.h"
#include "Measures/Calculation.h"
#include "Util/DbC.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class File_text_output;
class Text;

// Where a simulation writes the trace of what its algorithm does.
namespace Describer {

class Protocol {
 public:
  virtual ~Protocol() = default;
  virtual void describe(const Text& line) = 0;
};

// Lines into "algorithm.log" in the Report folder, truncated when made, flushed line by line.
class Impl : public Protocol {
 public:
  Impl();
  ~Impl() override;
  void describe(const Text& line) override;

 private:
  // The log is opened (and emptied) by the first line, so that a run object that never runs
  // (every model's simulators hold one) touches no file.
  Text path_;
  Own<File_text_output> output_;
};

// Writes nothing; one process-wide instance.
class Stub : public Protocol {
 public:
  static Stub& instance();
  void describe(const Text&) override {}
};

}  // namespace Describer

// One run of a simulation algorithm: started, cycled for a number of steps, finished, and
// traced into "algorithm.log" while `describe` is set.
class Simulation : public Command, public DbC, public Calculation {
 public:
  // Opens the trace; a Report folder that cannot take it fails the construction.
  Simulation();
  ~Simulation() override;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The run: start, cycle and finish, unless steps() is negative. A failure of any of the three
  // is put back (put_back_after_failure), clears the running flag and goes on unchanged.
  void execute() override;
  virtual Text name() const = 0;
  virtual bool is_running() const { return running_; }
  virtual void stop() = 0;
  virtual void idle() {}
  virtual Text description() const = 0;
  virtual void start() = 0;
  virtual void cycle() = 0;
  // Step calls of a run of the requested count.
  virtual int steps() const = 0;
  virtual void finish() = 0;

  // The requested number of steps (1000000 at construction).
  int requested_steps() const { return steps_; }
  void set_requested_steps(int n) { steps_ = n; }

  // One trace line, written only while `describe` is set.
  void write_description(const Text& line) {
    if (describe) describer_->describe(line);
  }
  Describer::Protocol& describer() const { return *describer_; }

  bool describe;

 protected:
  // Every failure of a run passes here, whichever phase it came from: the run gives back what
  // it holds and puts back what it changed. Never throws.
  virtual void put_back_after_failure() noexcept {}

  int steps_;

 private:
  Own<Describer::Impl> own_describer_;
  Describer::Protocol* describer_;
  bool running_;
};

}  // namespace QV

#endif
