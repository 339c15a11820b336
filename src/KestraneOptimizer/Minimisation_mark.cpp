/*
 * Counts the minimisations under way in one process-wide counter and holds the model's kit for the
 * life of each mark. refusal reads that counter and the kit's busy count before another
 * minimisation may start.
 */
#include "Minimisation_mark.h"

#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Text.h"

namespace QV {

// Shared by every mark: raised by each constructor, lowered by each destructor.
int Minimisation_mark::running_ = 0;

Minimisation_mark::Minimisation_mark(Model& model) : hold_(model.kit(), "A minimisation") { ++running_; }

Minimisation_mark::~Minimisation_mark() { --running_; }

Text Minimisation_mark::refusal(const Model& model) {
  if (running())
    return "A minimisation is running: a second one can not start until it ends (Stop ends the optimisation).";
  // A busy kit means some other run holds the model; its name comes from the kit.
  if (model.kit().busy > 0) return model.kit().running() + " is running on the model: it can not be minimised until it ends.";
  return "";
}

}  // namespace QV
