/*
 * Routes the engine's log through a function that appends each record to one process-wide list
 * while a Log_capture lives, then puts the previous writer back.
 */
#include "support/Log_capture.h"

#include "Util/Text.h"

namespace km_test {

namespace {

std::vector<std::string>& captured() {
  static std::vector<std::string> records;
  return records;
}

void capture(const QV::Text& record) { captured().push_back(record.c_str()); }

}  // namespace

// The list is cleared when a capture starts and when it ends, so no earlier records show.
Log_capture::Log_capture() : previous_(QV::set_log_writer(&capture)) { captured().clear(); }
Log_capture::~Log_capture() {
  QV::set_log_writer(previous_);
  captured().clear();
}
const std::vector<std::string>& Log_capture::records() const { return captured(); }
std::string Log_capture::all() const {
  std::string s;
  for (const auto& r : captured()) s += r;
  return s;
}
void Log_capture::clear() { captured().clear(); }

}  // namespace km_test
