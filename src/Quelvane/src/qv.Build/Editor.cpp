#include "Editor.h"

#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Util/Text.h"

namespace QV {

namespace {

Editor* current_editor = nullptr;

}  // namespace

Editor::~Editor() { current_editor = nullptr; }

Editor* Editor::current() { return current_editor; }

void Editor::stop() { current_editor = nullptr; }

// A question the user dismisses without choosing keeps the previous editor, as the third choice
// does: no pending job is finished or thrown away without being asked for.
void Editor::start() {
  Editor* previous = current_editor;
  if (previous == nullptr || previous == this) {
    current_editor = this;
    return;
  }
  const Text quoted = Text("\"") + previous->name() + "\"";
  const Text question =
      Text("Previous ") + quoted + " process " + "\n does not finished its job.\n\n" + "Do your want to:";
  Array_of_obj<Text> choices;
  choices.append(Text("Finish ") + quoted);
  choices.append(Text("Cancel ") + quoted);
  int index = -1;
  const bool chosen = User::instance().choose(question, choices, index);
  if (!chosen || index == 2) {
    previous->keep();
    return;
  }
  if (index == 0)
    previous->finish();
  else
    previous->cancel();
  current_editor = this;
}

}  // namespace QV
