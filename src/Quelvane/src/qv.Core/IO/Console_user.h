#ifndef QV_IO_CONSOLE_USER_H
#define QV_IO_CONSOLE_USER_H

#include "IO/User.h"

namespace QV {

// The user of the console modes: every report is one prefixed line on standard output,
// flushed at once. The console asks no questions.
class Console_user : public User {
 public:
  void status(const Text& text) override;
  void info(const Text& text) override;
  void warning(const Text& text) override;
  void error(const Text& text) override;
  // Prints, then passes the failure being handled on to the next handler; called outside a
  // handler it only prints.
  void fatal_error(const Text& text) override;
  void clock() override {}
  bool question(const Text& text) override;
  bool choose(const Text& prompt, const Array_of<Text>& options, int& index) override;
  bool choose(const Text& prompt, const Array_of<Text>& options, Text& choice) override;
};

}  // namespace QV

#endif
