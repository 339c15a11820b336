#include "Util/Failure_text.h"

#include "Util/Flaw.h"

#include <exception>
#include <string>

namespace QV {

Text failure_text_in_hand(bool flaws) {
  try {
    throw;
  } catch (const Flaw& f) {
    return flaws ? f.message() : Text();
  } catch (const Text& t) {
    return t;
  } catch (const char* s) {
    return Text(s);
  } catch (const std::exception& e) {
    return Text("std::exception: ") + e.what();
  } catch (...) {
    return Text("Unknown exception.");
  }
}

Text failure_reason_in_hand() {
  try {
    throw;
  } catch (const Flaw& f) {
    // A raising site's message: description + " in " + file + ", line " + n + ", " + time.
    const std::string m = f.message().c_str();
    const std::size_t line = m.rfind(", line ");
    const std::size_t in = line == std::string::npos ? std::string::npos : m.rfind(" in ", line);
    return in == std::string::npos ? f.message() : Text(m.substr(0, in).c_str());
  } catch (...) {
    return failure_text_in_hand();
  }
}

}  // namespace QV
