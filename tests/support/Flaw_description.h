#ifndef KM_TESTS_FLAW_DESCRIPTION_H
#define KM_TESTS_FLAW_DESCRIPTION_H

#include "Util/Flaw.h"

#include <string>

namespace km_test {

// The description of a Flaw's message: what stands before " in <file>, line <n>, <time>".
inline std::string flaw_description(const QV::Flaw& flaw) {
  const std::string m = flaw.message().c_str();
  const std::size_t line = m.rfind(", line ");
  if (line == std::string::npos) return m;
  const std::size_t in = m.rfind(" in ", line);
  return in == std::string::npos ? m : m.substr(0, in);
}

// The description of the Flaw that f throws, or "(nothing thrown)".
template <class F>
std::string flaw_description(F f) {
  try {
    f();
  } catch (const QV::Flaw& flaw) {
    return flaw_description(flaw);
  }
  return "(nothing thrown)";
}

}  // namespace km_test

#endif
