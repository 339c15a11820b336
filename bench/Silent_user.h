#ifndef KM_BENCH_SILENT_USER_H
#define KM_BENCH_SILENT_USER_H

#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Util/Text.h"

namespace km_bench {

// A user that hears nothing and answers no: the benchmarks run without a window or a log.
class Silent_user : public QV::User {
 public:
  void status(const QV::Text&) override {}
  void info(const QV::Text&) override {}
  void warning(const QV::Text&) override {}
  void error(const QV::Text&) override {}
  void fatal_error(const QV::Text&) override {}
  void clock() override {}
  bool question(const QV::Text&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, int&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, QV::Text&) override { return false; }
};

}  // namespace km_bench

#endif
