#ifndef QV_MEASURES_MONITOR_COLLECT_DISTANCE_H
#define QV_MEASURES_MONITOR_COLLECT_DISTANCE_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The distance (angstrom) between the group's atoms 0 and 1. A group of fewer than two atoms is
// refused when the monitor is made ("A distance monitor needs two atoms."), and a sample of a
// group that has lost its atoms since fails with the same message. No table is attached.
class Collect_distance : public Collect_scalar {
 public:
  Collect_distance(Atom_group& group, const Text& location);
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_distance"; }
  Text quantity() const override { return "Distance"; }
  double value() override;
};

}  // namespace QV

#endif
