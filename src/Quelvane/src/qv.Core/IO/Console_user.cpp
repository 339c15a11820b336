#include "IO/Console_user.h"

#include "Util/Flaw.h"

#include <cstdio>
#include <exception>

namespace QV {

namespace {

void say(const char* prefix, const Text& text) {
  std::fputs(prefix, stdout);
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// An empty status clears the status line of a window; a console has none to clear.
void Console_user::status(const Text& text) {
  if (text.size() > 0) say("Status:  ", text);
}
void Console_user::info(const Text& text) { say("Info:  ", text); }
void Console_user::warning(const Text& text) { say("Warning:  ", text); }
void Console_user::error(const Text& text) { say("Error:  ", text); }

void Console_user::fatal_error(const Text& text) {
  say("Fatal error:  ", text);
  // A bare rethrow with no failure in hand would end the program.
  if (std::current_exception()) throw;
}

bool Console_user::question(const Text&) { QV_FLAW("Fix me"); }

bool Console_user::choose(const Text&, const Array_of<Text>&, int&) { QV_FLAW("Fix me"); }

bool Console_user::choose(const Text&, const Array_of<Text>&, Text&) { QV_FLAW("Fix me"); }

}  // namespace QV
