/*
 * Turns the exception being handled into text by rethrowing it and catching each known failure
 * kind in turn.
 */
#include "Util/Failure_text.h"

#include "Util/Flaw.h"
#include "Util/Flaw_description.h"

#include <exception>
#include <string>

namespace QV {

Text failure_text_in_hand(bool flaws) {
  try {
    // The bare throw rethrows the current exception; outside a handler it calls std::terminate.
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
    // Other kinds fall back to failure_text_in_hand, which rethrows again inside this handler.
    return flaw_description(f);
  } catch (...) {
    return failure_text_in_hand();
  }
}

}  // namespace QV
