#ifndef QV_FACTORY_CONSOLE_APPLICATION_H
#define QV_FACTORY_CONSOLE_APPLICATION_H

#include "Factory/Application.h"

#include <cstdio>

namespace QV {

// Runs the queue once and reports how long it took.
class Consecutive_application : public Application {
 public:
  Consecutive_application(int argument_count, char** arguments) : Application(argument_count, arguments) {}
  int run() override;
};

// Runs the queue, then reads lines until one is a quit word ("q", "Q", "quit" or "exit", the
// whole line) or the input ends, running whatever was queued in between; reports how long it
// took. Other lines are not interpreted.
class Console_application : public Application {
 public:
  // Reads standard input unless another stream is given (the caller keeps it open).
  Console_application(int argument_count, char** arguments, std::FILE* input = stdin)
      : Application(argument_count, arguments), input_(input) {}
  int run() override;

 private:
  // One whole line without its line end; false at the end of the input.
  bool read_line(Text& line);

  std::FILE* input_;
};

// Reports the failure being handled the console's way: its kind and text on standard output
// and in the log. Call it only inside a catch block.
void report_console_failure();

}  // namespace QV

#endif
