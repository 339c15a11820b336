#ifndef QV_SIMULATIONS_SINGLE_STEP_METHOD_H
#define QV_SIMULATIONS_SINGLE_STEP_METHOD_H

#include "Simulations/MD_method.h"

namespace QV {

// The integrators that take all forces (level 5) once or several times per step, with one
// neighbour list renewed every `list_period` steps.
class Single_step_method : public MD_method {
 protected:
  Single_step_method(int period, double list_skin) {
    list_period = period;
    skin = list_skin;
  }

  // Shorthands of the run's subject face at level 5.
  void list() const;
  void list_if_due() const;
  void forces() const;
  void kick(double fraction) const;
  void drift(double fraction) const;
  // The start every member of these families shares: the base start, the list and the forces,
  // under the run's busy mark.
  void start_with_forces();
};

// The class's id, caption, short name and clone.
#define QV_MD_METHOD_NAMES(Class, id_text, caption_text, short_text) \
  MD_method* clone() const override { return new Class; }            \
  Text id() const override { return id_text; }                        \
  Text caption() const override { return caption_text; }              \
  Text short_name() const override { return short_text; }

}  // namespace QV

#endif
