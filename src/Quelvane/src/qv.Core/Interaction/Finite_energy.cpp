/*
 * Turns an energy or a force that is not a finite number into a thrown Text naming the likely
 * causes, so a failed evaluation reaches the user as a message and not as a figure.
 */
#include "Interaction/Finite_energy.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Model.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const char* const causes =
    ": a force-field setting that makes no physical sense (a dielectric permittivity of 0, say) or atoms "
    "at one place.";

}  // namespace

double require_finite_energy(double e) {
  // The value itself ("-nan", "inf") is no figure to show a user.
  if (!std::isfinite(e)) throw Text("The energy is not a finite number") + causes;
  return e;
}

void require_finite_forces(const Model& model) {
  for (int i = 0, n = model.atom_count(); i < n; ++i) {
    const Vector_3D_impl& f = model.atom(i).kit().force();
    // A NaN or an infinity in any component makes the sum non-finite, so one test covers all
    // three.
    if (!std::isfinite(f.x() + f.y() + f.z()))
      throw Text("The force on atom ") + Text(i + 1) + " is not a finite number" + causes;
  }
}

}  // namespace QV
