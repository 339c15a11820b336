/*
 * Implements the "Pause" stage. The constructor reads the length from word 2 and the comment from
 * word 3 on. run waits on the platform performance counter, sleeping a millisecond at a time and
 * running the idle command after each sleep. Every pass checks the stop flag and the elapsed time.
 * The options "Length" and "Comment" are read and set by exact key.
 */
#include "Project/Pause_stage.h"

#include "IO/User.h"
#include "Project/Protocol_line.h"
#include "timer/Platform_timer.h"

#include <cstdint>

namespace QV {

namespace {

const char* const no_counter = "Does not support a high-resolution performance counter.";

std::int64_t counter_now() {
  std::int64_t ticks = 0;
  // Thrown as a bare C string, not as Text.
  if (!platform::query_performance_counter(ticks)) throw no_counter;
  return ticks;
}

}  // namespace

Pause_stage::Pause_stage(Protocol& protocol, const Text& line)
    : Protocol_stage_frame(protocol), idle_command_(new No_command) {
  length_.set_display_unit("sec");
  length_.time_step = 1;
  const Protocol_line words(line);
  read_field(length_, words, 2, pause_length_field);
  // The test is written as !(value >= 0) so that a NaN length is refused as well as a negative
  // one.
  if (length_.defined && !(length_.value >= 0)) throw Text("The length '") + words.word(2) + "' is negative.";
  comment_ = words.rest_from(3);
}

void Pause_stage::run() {
  stop_requested_ = false;
  // The length value is scaled by 1e-12 to get seconds: a value of 3e12 gives a limit of 3
  // seconds.
  const double limit = length_.value * 1e-12;
  std::int64_t frequency = 0;
  // A zero frequency would turn every elapsed time below into a division by zero.
  if (!platform::query_performance_frequency(frequency) || frequency == 0) throw no_counter;
  const std::int64_t start = counter_now();
  const auto seconds_since = [frequency](std::int64_t from, std::int64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(frequency);
  };
  std::int64_t last_report = start;
  // A zero length returns here, before any sleep or idle command.
  if (seconds_since(start, counter_now()) >= limit) return;
  while (!stop_requested_) {
    platform::sleep_ms(1);
    const std::int64_t now = counter_now();
    // A report is due once more than a second has passed since the last one. The seconds shown are
    // truncated, so 2.7 seconds shows as 2.
    if (seconds_since(last_report, now) > 1) {
      const int passed = static_cast<int>(seconds_since(start, now));
      User::instance().status(Text("Pause  (") + Text(passed) + " sec form " + Text(limit) + ").");
      last_report = now;
    }
    // Runs after each sleep. Any stop() the command triggers is seen at the next loop test, and
    // the length test just below still ends the pause.
    idle_command_().execute();
    if (seconds_since(start, counter_now()) >= limit) return;
  }
}

void Pause_stage::add_idle_command(Command* command) {
  if (command == nullptr) QV_FLAW("A stage can not take a null idle command.");
  // Replacing the owner deletes the previous command.
  idle_command_ = Own<Command>(command);
}

Text Pause_stage::option(const Text& key) const {
  if (key == "Length") return length_.text();
  if (key == "Comment") return comment_;
  return Text();
}

void Pause_stage::set_option(const Text& key, const Text& value) {
  if (key == "Length")
    length_.parse(value);
  else if (key == "Comment")
    comment_ = value;
  else
    report_unknown_key(key);
}

void Pause_stage::option_at(int index, Text& key, Text& default_value) const {
  if (index == 0) {
    key = "Length";
    // The default offered is the current length in seconds, not a fixed value.
    default_value = Text(length_.value_in("sec"));
  } else if (index == 1) {
    key = "Comment";
    default_value = "No comments";
  } else {
    QV_FLAW(index_out_of_range(index));
  }
}

}  // namespace QV
