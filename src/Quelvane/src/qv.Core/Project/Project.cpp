#include "Project/Project.h"

#include "Factory/Prototype_repository.h"

namespace QV {

Project& Project::instance() { return prototype<Project>(); }

}  // namespace QV
