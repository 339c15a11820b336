#include "Factory/Console_application.h"

#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Type_name.h"

#include <cstring>
#include <exception>
#include <typeinfo>

namespace QV {

namespace {

void say(const Text& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

bool is_quit_word(const Text& line) { return line == "q" || line == "Q" || line == "quit" || line == "exit"; }

}  // namespace

void report_console_failure() {
  try {
    throw;
  } catch (const DbC::Contract_violation& v) {
    say(v.message());
    log_record("\n");
  } catch (const Flaw& f) {
    // The flaw wrote its own record when it was made.
    say(Text("Flaw: ") + f.message());
    log_record("\n");
  } catch (const char* s) {
    say(Text("Exception: ") + s);
    log_record("\n\n");
    log_record("Exception: ");
    log_record(s);
    log_record("\n\n");
  } catch (const std::exception& e) {
    const Text t = Text("std::exception: ") + type_name(typeid(e)) + "\n" + e.what() + "\n";
    say(t);
    log_record("\n\n");
    log_record(t);
    log_record("\n");
  } catch (...) {
    const Text t("Console_application crash: Unknown exception\n");
    say(t);
    log_record("\n\n");
    log_record(t);
    log_record("\n");
  }
}

int Consecutive_application::run() {
  start_clock();
  run_queue();
  report_duration();
  return 0;
}

bool Console_application::read_line(Text& line) {
  line = Text();
  char buffer[1024];
  bool read = false;
  while (std::fgets(buffer, sizeof buffer, input_)) {
    read = true;
    const std::size_t n = std::strlen(buffer);
    const bool ended = n > 0 && buffer[n - 1] == '\n';
    line = line + buffer;
    if (ended) break;
  }
  // The line end is not part of the line; a CR LF end is taken whole.
  int n = line.size();
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  if (n != line.size()) line = Text(line.c_str());
  return read;
}

int Console_application::run() {
  start_clock();
  Text line;
  for (;;) {
    run_queue();
    bool more = false;
    try {
      more = read_line(line);
    } catch (...) {
      report_console_failure();
      // A stream that fails on every read would keep the loop going for ever.
      if (std::ferror(input_)) break;
      continue;
    }
    if (!more || is_quit_word(line)) break;
  }
  report_duration();
  return 0;
}

}  // namespace QV
