#ifndef KESTRANE_UNSAVED_WORK_H
#define KESTRANE_UNSAVED_WORK_H

namespace QV {

class Model;

// Before a model window closes or the program ends: a model changed since it was read or saved
// is not thrown away without a word. The user is asked to save it, to discard its changes or to
// cancel; an unchanged model is not asked about.

// True when the model may close: unchanged, saved now, or its changes discarded.
bool may_close(Model& model);
// Asks so for every model of the project in turn; false at the first that is not settled
// (nothing more is asked then).
bool may_close_all();

}  // namespace QV

#endif
