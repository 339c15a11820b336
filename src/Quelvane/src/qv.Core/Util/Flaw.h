#ifndef QV_UTIL_FLAW_H
#define QV_UTIL_FLAW_H

#include "Util/Text.h"

namespace QV {

// The engine's failure: a message naming what went wrong, where, and when.
// Every Flaw writes itself to the log as it is made, so it is on record even if nobody catches it.
class Flaw {
 public:
  explicit Flaw(const Text& where_and_what);
  Flaw(const Flaw& other) = default;
  Flaw& operator=(const Flaw& other) = default;

  const Text& message() const { return message_; }

  // description + " in " + file + ", line " + line: the text of a raising site.
  static Text site(const Text& description, const char* file, int line);

 private:
  Text message_;
};

}  // namespace QV

// Throws a Flaw for the statement that uses it.
#define QV_FLAW(description) throw ::QV::Flaw(::QV::Flaw::site((description), __FILE__, __LINE__))

#endif
