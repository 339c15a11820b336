#include "Measures/Temperature.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Mass_center.h"

namespace QV {

double Temperature::value() const {
  const int n = group_.atom_count();
  // 3n - 3 is 0 for one atom: nothing to divide by.
  if (n < 2) return 0;
  Point_3D_impl centre(0, 0, 0);
  Vector_3D_impl v_centre(0, 0, 0);
  double total = 0;
  Mass_center(group_).calculate(centre, &total, &v_centre);
  const Atom_group& group = group_;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    const Vector_3D_impl& v = atom.kit().velocity();
    s += atom.dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
  }
  s -= total * (v_centre.x() * v_centre.x() + v_centre.y() * v_centre.y() + v_centre.z() * v_centre.z());
  return s / (AKMA_System_of_Units::instance().gas_constant() * (3.0 * n - 3.0));
}

}  // namespace QV
