#ifndef QV_PROJECT_PROJECT_TOOLS_H
#define QV_PROJECT_PROJECT_TOOLS_H

#include "Collections/Array_of.h"
#include "Measures/Measure_geometry.h"
#include "Project/Protocol.h"
#include "Util/Own.h"

namespace QV {

class Project;

// What belongs to the whole run rather than to one model: the geometry tool, which works on the
// project's current model and keeps its points while panels come and go; the current protocol
// (made with the project under the empty name) and the list of protocols, which owns it.
class Project_tools {
 public:
  // Fails when no protocol view is registered. The project is only kept for the geometry tool,
  // which asks it for its current model at every operation.
  explicit Project_tools(Project& project);
  Project_tools(const Project_tools&) = delete;
  Project_tools& operator=(const Project_tools&) = delete;

  Measure_geometry& geometry() const { return geometry_(); }

  Protocol& protocol() const { return *protocol_; }
  Array_of_own<Protocol>& protocols() { return protocols_; }
  const Array_of_own<Protocol>& protocols() const { return protocols_; }

 private:
  // Declared first, so it goes last.
  Own<Measure_geometry> geometry_;
  Array_of_own<Protocol> protocols_;
  Protocol* protocol_;
};

}  // namespace QV

#endif
