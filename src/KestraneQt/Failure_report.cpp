#include "Failure_report.h"

#include "IO/User.h"
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "Util/Flaw_description.h"
#include "Util/Log_entry.h"
#include "Util/Text.h"
#include "Util/Type_name.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

namespace QV {

Text failure_in_hand() {
  try {
    throw;
  } catch (const DbC::Contract_violation& v) {
    return v.message();
  } catch (const Flaw& f) {
    return Text("Flaw: ") + f.message();
  } catch (const Text& t) {
    return Text("Exception: ") + t;
  } catch (const char* s) {
    return Text("Exception: ") + (s ? s : "");
  } catch (const std::bad_alloc&) {
    // Said as the user can act on it; the library's class name tells them nothing.
    return Text("There is not enough memory to do it.");
  } catch (const std::exception& e) {
    return Text("std::exception: ") + type_name(typeid(e)) + "\n" + e.what();
  } catch (...) {
    return Text("Unknown exception");
  }
}

void report_failure_to_user(const char* doing) noexcept {
  try {
    const Text failure = failure_in_hand();
    log_record(Text(doing) + "\n" + failure + "\n");
    // The user reads what went wrong, also in the status line, which would otherwise still show
    // what came before (a running job's start, say); where in the source it was raised is for
    // the log.
    QString reason = failure.to_QString();
    try {
      throw;
    } catch (const Flaw& f) {
      reason = flaw_description(f).to_QString();
    } catch (...) {
    }
    User& user = User::instance();
    user.error(Text(doing) + "\n" + Text(reason));
    user.status(Text(reason.left(reason.indexOf('\n'))));
  } catch (...) {
    // No user to tell (or the report itself failed): standard error is all that is left.
    std::fputs("A failure could not be reported to the user.\n", stderr);
  }
}

}  // namespace QV
