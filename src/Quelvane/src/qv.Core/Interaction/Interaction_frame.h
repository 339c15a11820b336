#ifndef QV_INTERACTION_INTERACTION_FRAME_H
#define QV_INTERACTION_INTERACTION_FRAME_H

#include "Interaction/Interaction.h"

namespace QV {

// The partial base of the concrete terms: it keeps the last energy and the virial.
// It has no busy mark: locked always answers true and set_locked does nothing, so a Lock never
// takes it, and such a term rebuilds what it needs on every evaluation.
class Interaction_frame : public Interaction {
 public:
  Interaction_frame() = default;

  // Zeroes the virial and its components; the energy stays.
  void clear() override;
  double virial_components(double& xx, double& yy, double& zz) const override;
  double virial() const override { return virial_; }
  void prepare() override {}
  // The name, a tab, the energy and a newline.
  void report(Text& out, int option) const override;
  bool locked() const override { return true; }
  void set_locked(bool /*on*/) override {}

 protected:
  double energy_ = 0;
  double virial_ = 0;
  double virial_xx_ = 0;
  double virial_yy_ = 0;
  double virial_zz_ = 0;
};

}  // namespace QV

#endif
