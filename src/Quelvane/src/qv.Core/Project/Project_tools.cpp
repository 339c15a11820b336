#include "Project/Project_tools.h"

#include "Project/Protocol_impl.h"

namespace QV {

Project_tools::Project_tools() : protocol_(new Protocol_impl("")) { protocols_.append(protocol_); }

}  // namespace QV
