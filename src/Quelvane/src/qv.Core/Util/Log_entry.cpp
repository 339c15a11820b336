#include "Util/Log_entry.h"

#include "Util/Text.h"

#include <cstdio>

namespace QV {

namespace {

void write_to_stderr(const Text& record) {
  std::fputs(record.c_str(), stderr);
  std::fflush(stderr);
}

Log_writer& current_writer() {
  static Log_writer writer = &write_to_stderr;
  return writer;
}

}  // namespace

void log_record(const Text& record) { current_writer()(record); }

Log_writer set_log_writer(Log_writer writer) {
  Log_writer previous = current_writer();
  current_writer() = writer ? writer : &write_to_stderr;
  return previous;
}

}  // namespace QV
