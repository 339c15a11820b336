#include "IO/Log_text.h"

#include <cstring>

namespace QV {

Log_text& Log_text::instance() {
  static Log_text the_log_text;
  return the_log_text;
}

void Log_text::append(const Text& record) {
  const int n = record.size();
  if (length_ + n > all_.capacity()) all_.reserve(2 * (length_ + n) + 256);
  std::memcpy(&all_[length_], record.c_str(), n + 1);
  length_ += n;
  listeners_.fire();
}

}  // namespace QV
