#include "Util/Flaw_description.h"

#include "Util/Flaw.h"

#include <string>

namespace QV {

Text flaw_description(const Flaw& flaw) {
  const std::string message = flaw.message().c_str();
  const std::size_t line = message.rfind(", line ");
  const std::size_t in = line == std::string::npos ? std::string::npos : message.rfind(" in ", line);
  return in == std::string::npos ? flaw.message() : Text(message.substr(0, in).c_str());
}

}  // namespace QV
