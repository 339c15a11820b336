/*
 * Implements the application's command queue, its program name and the run stopwatch. Queued
 * commands are owned from queue() on: run_queue deletes each one after it runs, and the destructor
 * deletes those left. start_clock must come before report_duration, which divides the counter
 * difference by the stored frequency.
 */
#include "Factory/Application.h"

#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include "timer/Platform_timer.h"

#include <cstdio>

namespace QV {

Application::Application(int argument_count, char** arguments)
    : name_(argument_count > 0 && arguments ? arguments[0] : "") {}

Application::~Application() {
  for (Command* command : queue_) delete command;
}

void Application::queue(Command* command) {
  if (command == nullptr) QV_FLAW("A queued command can not be null.");
  queue_.push_back(command);
}

Application& Application::registered() {
  return *any_cast<Application*>(Prototype_repository::instance().find(typeid(Application*)));
}

void Application::run_queue() {
  while (!queue_.empty()) {
    Command* command = queue_.front();
    queue_.pop_front();
    // Off the queue before it runs: a failing command is deleted all the same.
    struct Deleter {
      Command* command;
      ~Deleter() { delete command; }
    } deleter{command};
    command->execute();
  }
}

void Application::start_clock() {
  // A zero frequency is refused as well, since report_duration divides by it.
  if (!platform::query_performance_frequency(frequency_) || frequency_ == 0 ||
      !platform::query_performance_counter(start_))
    throw "Does not support a high-resolution performance counter.";
}

void Application::report_duration() {
  // Starts at start_, so a counter read that leaves now untouched reports 0 seconds.
  std::int64_t now = start_;
  platform::query_performance_counter(now);
  // For example, 3000000 ticks at a frequency of 1000000 give 3 seconds.
  const double seconds = static_cast<double>(now - start_) / static_cast<double>(frequency_);
  const Text report = Text("Duration ") + Text(seconds) + " sec.";
  // The output ends its last line, so that the shell's prompt does not follow it.
  std::fputs((report + "\n").c_str(), stdout);
  std::fflush(stdout);
  log_record(report);
  log_record("\n\n");
}

}  // namespace QV
