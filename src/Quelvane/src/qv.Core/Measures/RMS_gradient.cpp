/*
 * Adds the squared force components of every atom and takes the root of their mean over 3n
 * components: one atom with force (3, 4, 0) gives sqrt(25 / 3), about 2.89.
 */
#include "Measures/RMS_gradient.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"

#include <cmath>

namespace QV {

double RMS_gradient::value() const {
  const int n = group_.atom_count();
  if (n == 0) return 0;
  const Atom_group& group = group_;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const Vector_3D_impl& f = group.atom(i).kit().force();
    s += f.x() * f.x() + f.y() * f.y() + f.z() * f.z();
  }
  return std::sqrt(s / (3.0 * n));
}

}  // namespace QV
