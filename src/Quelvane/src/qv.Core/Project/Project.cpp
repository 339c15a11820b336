/*
 * Gives access to the registered project and checks whether any model is held by a run.
 */
#include "Project/Project.h"

#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

namespace QV {

Project& Project::instance() { return prototype<Project>(); }

Model* Project::model_in_run() {
  // Scans models in project order and returns the first whose kit's busy count is positive.
  for (int i = 0, n = model_count(); i < n; ++i)
    if (model(i).kit().busy > 0) return &model(i);
  return nullptr;
}

}  // namespace QV
