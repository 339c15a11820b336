#ifndef QV_MEASURES_MONITOR_COLLECT_QUANTITY_H
#define QV_MEASURES_MONITOR_COLLECT_QUANTITY_H

#include "Measures/Monitor/Monitor_frame.h"

namespace QV {

class Atom_group;
class Model;

// A monitor of a quantity of one atom group, referred to and not owned; prototypes watch the
// empty model.
class Collect_quantity : public Monitor_frame {
 public:
  Collect_quantity(Atom_group& group, const Text& location) : Monitor_frame(location), group_(&group) {}
  // A prototype, watching nothing.
  explicit Collect_quantity(const Text& location);
  Atom_group& group() const { return *group_; }

 protected:
  // The group as a model; a group that is not one fails with "The monitored atoms are not a
  // model.".
  Model& model() const;
  static Model& model_of(Atom_group& group);
  // The potential energy of the model: the model's interactions evaluated now (no forces).
  double potential_energy() const;
  // Half the sum of m v^2 over the group's atoms, dynamics masses, in group order.
  double kinetic_energy() const;

 private:
  Atom_group* group_;
};

}  // namespace QV

#endif
