#ifndef QV_PROJECT_PROJECT_TOOLS_H
#define QV_PROJECT_PROJECT_TOOLS_H

#include "Collections/Array_of.h"
#include "Project/Protocol.h"

namespace QV {

// What belongs to the whole run rather than to one model: the current protocol (made with the
// project under the empty name) and the list of protocols, which owns it.
class Project_tools {
 public:
  // Fails when no protocol view is registered.
  Project_tools();
  Project_tools(const Project_tools&) = delete;
  Project_tools& operator=(const Project_tools&) = delete;

  Protocol& protocol() const { return *protocol_; }
  Array_of_own<Protocol>& protocols() { return protocols_; }
  const Array_of_own<Protocol>& protocols() const { return protocols_; }

 private:
  Array_of_own<Protocol> protocols_;
  Protocol* protocol_;
};

}  // namespace QV

#endif
