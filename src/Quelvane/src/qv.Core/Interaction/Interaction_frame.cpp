/*
 * Gives the concrete terms their shared virial reset, virial read-out and one-line report.
 */
#include "Interaction/Interaction_frame.h"

#include "Util/Text.h"

namespace QV {

void Interaction_frame::clear() { virial_ = virial_xx_ = virial_yy_ = virial_zz_ = 0; }

double Interaction_frame::virial_components(double& xx, double& yy, double& zz) const {
  xx = virial_xx_;
  yy = virial_yy_;
  zz = virial_zz_;
  return virial_;
}

// Shows the stored energy, that of the last energy() call.
void Interaction_frame::report(Text& out, int /*option*/) const { out += name() + "\t" + Text(energy_) + "\n"; }

}  // namespace QV
