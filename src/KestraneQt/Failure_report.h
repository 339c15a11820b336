#ifndef KESTRANE_FAILURE_REPORT_H
#define KESTRANE_FAILURE_REPORT_H

namespace QV {

class Text;

// The failure being handled in words: its kind and its message. Call only inside a catch block.
Text failure_in_hand();

// Reports the failure being handled to the registered user as an error and to the log, with
// what was being done; never throws (a Qt slot or event handler must not let anything out).
// Call only inside a catch block.
void report_failure_to_user(const char* doing) noexcept;

}  // namespace QV

#endif
