/*
 * Keeps the one process-wide editor maker. make fails until install has set a non-null one, and
 * installing null clears it again.
 */
#include "Model/Sequence_editor.h"

#include "Util/Flaw.h"

namespace QV {

namespace {
Sequence_editor::Maker maker = nullptr;
}

void Sequence_editor::install(Maker make) { maker = make; }

bool Sequence_editor::installed() { return maker != nullptr; }

Sequence_editor* Sequence_editor::make(Model& model) {
  if (maker == nullptr) QV_FLAW("No sequence editor is installed.");
  return maker(model);
}

}  // namespace QV
