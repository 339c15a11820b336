#ifndef KM_TESTS_LOG_CAPTURE_H
#define KM_TESTS_LOG_CAPTURE_H

#include "Util/Log_entry.h"

#include <string>
#include <vector>

namespace km_test {

// Collects every log record written while it lives, one string per record.
class Log_capture {
 public:
  Log_capture();
  ~Log_capture();
  Log_capture(const Log_capture&) = delete;
  Log_capture& operator=(const Log_capture&) = delete;

  const std::vector<std::string>& records() const;
  std::string all() const;
  void clear();

 private:
  QV::Log_writer previous_;
};

}  // namespace km_test

#endif
