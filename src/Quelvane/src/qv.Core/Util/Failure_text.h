#ifndef QV_UTIL_FAILURE_TEXT_H
#define QV_UTIL_FAILURE_TEXT_H

namespace QV {

class Text;

// The text of the failure being handled; call it only inside a catch block. Every failure kind
// the engine throws is named: a Flaw's message (or the empty text when flaws is false, for
// callers that know a Flaw is on record already), a Text, a C string, a standard exception's
// what() after "std::exception: ", or "Unknown exception.".
Text failure_text_in_hand(bool flaws = true);

// The same for a person told what went wrong: a Flaw gives its description alone, without the
// source file, line and time of day that follow it.
Text failure_reason_in_hand();

}  // namespace QV

#endif
