#include "IO/Logger.h"

#include "IO/File_text_output.h"
#include "IO/Log_text.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cstdio>

namespace QV {

namespace {

// While the log file is being opened, the logger cannot take records (a failed open raises a
// Flaw, which logs itself); after the logger is gone at exit it cannot either. Once the process
// has begun to exit, a logger not made by then is not made: what it needs (the log text, the
// folders) may already have been destroyed.
bool opening = false;
bool gone = false;
bool made = false;
bool exiting = false;

void to_standard_error(const Text& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

class Standard_error_output : public Text_output {
 public:
  Text_output& print(const Text& text) override {
    std::fputs(text.c_str(), stderr);
    return *this;
  }
  Text_output& print_line(const Text& text) override {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    return *this;
  }
  Text_output& flush() override {
    std::fflush(stderr);
    return *this;
  }
};

// The log file in the Report folder, or standard error when it cannot be opened. The failed
// open is reported once, on standard error, by the Flaw's own records.
Text_output* open_log_file() {
  const Text path = Program_folders::report() + "_log.txt";
  opening = true;
  Text_output* output = nullptr;
  try {
    output = new File_text_output(path, "w");
  } catch (...) {
    output = new Standard_error_output;
  }
  opening = false;
  return output;
}

}  // namespace

Logger& Logger::instance() {
  static Logger the_logger;
  return the_logger;
}

Logger::Logger() : enabled(true) {
  made = true;
  Log_text::instance();  // made first, so that it outlives the logger
  output_ = Own<Text_output>(open_log_file());
}

Logger::~Logger() { gone = true; }

Logger& Logger::write(const Text& record) {
  if (!enabled) return *this;
  output_().print(record);
  output_().flush();
  Log_text::instance().append(record);
  return *this;
}

Own<Text_output> Logger::set_output(Text_output* output) {
  Own<Text_output> incoming(output);
  incoming();  // a missing output fails here, while the current one still takes the record
  Own<Text_output> previous(output_);
  output_ = incoming;
  return previous;
}

Text_output* Logger::open_file_output() { return open_log_file(); }

void Logger::reopen() {
  Own<Text_output> previous = set_output(open_log_file());
  previous.reset();
}

Text_output& Logger::print(const Text& text) {
  output_().print(text);
  return *this;
}

Text_output& Logger::print_line(const Text& text) {
  output_().print_line(text);
  return *this;
}

Text_output& Logger::flush() {
  output_().flush();
  return *this;
}

void Logger::exit_begun() { exiting = true; }

void Logger::write_record(const Text& record) {
  if (opening || gone || (exiting && !made)) {
    to_standard_error(record);
    return;
  }
  instance().write(record);
}

}  // namespace QV
