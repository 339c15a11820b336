/*
 * Builds the run-wide tools: a geometry tool bound to the project, and one protocol with an empty
 * name that the protocol list owns.
 */
#include "Project/Project_tools.h"

#include "Measures/Measure_geometry_impl.h"
#include "Project/Protocol_impl.h"

namespace QV {

Project_tools::Project_tools(Project& project)
    : geometry_(new Measure_geometry_impl(project)), protocol_(new Protocol_impl("")) {
  // protocols_ owns the protocol; protocol_ only points into that list.
  protocols_.append(protocol_);
}

}  // namespace QV
