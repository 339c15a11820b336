#ifndef QV_FACTORY_APPLICATION_H
#define QV_FACTORY_APPLICATION_H

#include "Util/DbC.h"
#include "Util/Text.h"

#include <cstdint>
#include <deque>

namespace QV {

class Command;

// The engine's non-graphic driver: a queue of commands that configurations put on it (the demo
// and self-test runs), run by run(). A queued command belongs to the application from the moment
// it is queued and is deleted right after it ran; commands still queued when the application goes
// are deleted without running.
class Application : public DbC {
 public:
  // The name is the program path, the first argument (empty when there is none).
  Application(int argument_count, char** arguments);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const Text& name() const { return name_; }
  virtual void hook() {}
  // Runs the application and returns its status, 0. A failure of a queued command passes on to
  // the caller at once, with the commands behind it still queued.
  virtual int run() = 0;

  // Appends the command (owned from now on) at the back of the queue; null is refused.
  void queue(Command* command);
  int queued_count() const { return static_cast<int>(queue_.size()); }

  // The process-wide application registered under Application*.
  static Application& registered();

 protected:
  // Runs and deletes the front command until the queue is empty, so commands queued while
  // running run in the same pass.
  void run_queue();
  // Reads the high-resolution counter as the start of the run; without a counter it throws the
  // C string "Does not support a high-resolution performance counter.".
  void start_clock();
  // "Duration <seconds> sec." since start_clock, on standard output without a line end and as
  // one log record, followed by the record "\n\n".
  void report_duration();

 private:
  std::deque<Command*> queue_;
  Text name_;
  std::int64_t start_ = 0;
  std::int64_t frequency_ = 0;
};

}  // namespace QV

#endif
