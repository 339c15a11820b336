#include "Editor.h"

#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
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
  Text question = Text("Previous ") + quoted + " process " + "\n does not finished its job.\n\n";
  // Finishing it changes the model it was started on, which need not be the one worked on now.
  const Model* elsewhere = previous->edited_model();
  if (elsewhere != nullptr && elsewhere != edited_model())
    question += Text("Its job is on another model, ") + elsewhere->kit().file_name +
                ": finishing it changes that model.\n\n";
  question += "Do your want to:";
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
    previous->complete();
  else
    previous->cancel();
  current_editor = this;
}

void Editor::complete() {
  try {
    finish();
  } catch (...) {
    try {
      cancel();
      if (current_editor == this) stop();
    } catch (...) {
      // The cancel is refused as well: the job stays as the model holds it.
    }
    throw;
  }
}

}  // namespace QV
