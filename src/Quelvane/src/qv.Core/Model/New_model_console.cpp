#include "Model/New_model_console.h"

#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Project/Project.h"
#include "Util/Flaw.h"

namespace QV {

// The project is found first, so that a missing project leaves no model behind.
void New_model_console::do_new(const Text&) {
  Project& project = Project::instance();
  Model* model = prototype<Model>().clone();
  if (model == nullptr) QV_FLAW("The model prototype made no model.");
  project.add_model(model);
}

}  // namespace QV
