/*
 * Keeps the current writer in a function-local static that starts as the logger's write_record;
 * set_log_writer swaps it in place and turns null back into that default.
 */
#include "Util/Log_entry.h"

#include "IO/Logger.h"

namespace QV {

namespace {

Log_writer& current_writer() {
  static Log_writer writer = &Logger::write_record;
  return writer;
}

}  // namespace

void log_record(const Text& record) { current_writer()(record); }

Log_writer set_log_writer(Log_writer writer) {
  Log_writer previous = current_writer();
  current_writer() = writer ? writer : &Logger::write_record;
  return previous;
}

}  // namespace QV
