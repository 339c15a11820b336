#ifndef QV_UTIL_FLAW_DESCRIPTION_H
#define QV_UTIL_FLAW_DESCRIPTION_H

#include "Util/Text.h"

namespace QV {

class Flaw;

// The flaw's message without the source place and time that its raising site adds to it
// (description + " in " + file + ", line " + number + ", " + time): what the user reads; the
// log keeps the whole message.
Text flaw_description(const Flaw& flaw);

// The text with every flaw's source place and time taken out, wherever a flaw's message stands in
// it (a message may quote one): what a person is shown of a text that may hold flaw messages.
Text without_flaw_sites(const Text& text);

}  // namespace QV

#endif
