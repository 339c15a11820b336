#include "IO/Log_text.h"

#include "Util/Failure_text.h"

#include <cstdio>
#include <cstring>

namespace QV {

Log_text& Log_text::instance() {
  static Log_text the_log_text;
  return the_log_text;
}

void Log_text::append(const Text& record) {
  const int n = record.size();
  if (length_ + n > all_.capacity()) all_.reserve(2 * (length_ + n) + 256);
  std::memcpy(&all_[length_], record.c_str(), n + 1);
  length_ += n;
  // A record written while the listeners run (a failing listener's Flaw logs itself) is kept
  // but not announced: announcing it would run the same listener again, without end.
  if (listeners_.is_firing()) return;
  try {
    listeners_.fire();
  } catch (...) {
    // Not to the log, whose writing raised it, nor on to the writer of the record, which may
    // be any code at all (a destructor, a Flaw being made): standard error, once.
    Text report = Text("A log listener failed: ") + failure_text_in_hand();
    if (report.size() == 0 || report[report.size() - 1] != '\n') report += "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace QV
