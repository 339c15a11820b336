#include "Util/Flaw.h"

#include "Util/Log_entry.h"

#include <ctime>

namespace QV {

namespace {

Text local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[64];
  asctime_r(&parts, buffer);  // ends in a newline, which stays part of the message
  return Text(buffer);
}

}  // namespace

Flaw::Flaw(const Text& where_and_what) : message_(where_and_what + ", " + local_time_text()) {
  log_record("\n\n!!! Flaw:\n");
  log_record(message_);
  log_record("\n\n");
}

Text Flaw::site(const Text& description, const char* file, int line) {
  return description + " in " + file + ", line " + Text(line);
}

}  // namespace QV
