#ifndef QV_PROJECT_PAUSE_STAGE_H
#define QV_PROJECT_PAUSE_STAGE_H

#include "Event/Command.h"
#include "Project/Protocol_stage_frame.h"
#include "Util/Own.h"

namespace QV {

// "Pause <length> <comment>": waits for its length on the high-resolution counter, sleeping a
// millisecond at a time, running the idle command after each sleep and telling the user the
// seconds passed about once a second. A bare number is seconds; "steps" count picoseconds.
// It runs on the caller's thread, so only the idle command can stop it. Options "Length",
// "Comment".
class Pause_stage : public Protocol_stage_frame {
 public:
  Pause_stage(Protocol& protocol, const Text& line);

  // Throws the C string "Does not support a high-resolution performance counter." when there
  // is no counter. A failure of the idle command passes out.
  void run() override;
  // Ends a running pause at its next pass; a stop before the run does not count.
  void stop() override { stop_requested_ = true; }
  // Takes the command over; the previous one is deleted.
  void add_idle_command(Command* command) override;
  Text option(const Text& key) const override;
  void set_option(const Text& key, const Text& value) override;
  void option_at(int index, Text& key, Text& default_value) const override;
  int option_count() const override { return 2; }

 private:
  bool stop_requested_ = false;
  Own<Command> idle_command_;
};

}  // namespace QV

#endif
