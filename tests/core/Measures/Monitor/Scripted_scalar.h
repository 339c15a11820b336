#ifndef KM_TESTS_CORE_MEASURES_MONITOR_SCRIPTED_SCALAR_H
#define KM_TESTS_CORE_MEASURES_MONITOR_SCRIPTED_SCALAR_H

#include "Measures/Monitor/Collect_scalar.h"
#include "Util/Flaw.h"

#include <cmath>
#include <vector>

namespace km_test {

// A scalar monitor whose samples are the given values in turn; a NaN in the script makes that
// sample fail with "Scripted failure.".
class Scripted_scalar : public QV::Collect_scalar {
 public:
  explicit Scripted_scalar(std::vector<double> values = {}) : Collect_scalar("Test"), values_(std::move(values)) {}
  QV::Monitor* create(QV::Atom_group&, const QV::Text&, QV::Text) const override {
    return new Scripted_scalar(values_);
  }
  QV::Text class_name() const override { return "Scripted_scalar"; }
  QV::Text quantity() const override { return "Script"; }
  double value() override {
    const double x = values_.at(next_++ % values_.size());
    if (std::isnan(x)) QV_FLAW("Scripted failure.");
    return x;
  }
  void restart() { next_ = 0; }

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
};

}  // namespace km_test

#endif
