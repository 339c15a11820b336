/*
 * Sums mass-weighted positions, and velocities when asked, over the group, then divides by the
 * total mass. move_to uses that centre to shift every atom by the same vector.
 */
#include "Measures/Mass_center.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"

namespace QV {

void Mass_center::calculate(Point_3D& centre, double* mass, Vector_3D* velocity) const {
  double rx = 0, ry = 0, rz = 0, total = 0;
  double vx = 0, vy = 0, vz = 0;
  const int n = group_.atom_count();
  const Atom_group& group = group_;
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    // Only atomic_masses uses the plain mass; the default weights use the dynamics mass.
    const double m = weights_ == atomic_masses ? atom.mass() : atom.dynamics_mass();
    const Point_3D& p = atom.position();
    rx += m * p.x();
    ry += m * p.y();
    rz += m * p.z();
    total += m;
    // The velocity sums are built only when an output was given.
    if (velocity) {
      const Vector_3D_impl& v = atom.kit().velocity();
      vx += m * v.x();
      vy += m * v.y();
      vz += m * v.z();
    }
  }
  // Without mass there is no centre to divide out: the origin and zero velocity stand in.
  const double scale = total > 0 ? 1.0 / total : 0.0;
  centre.set_x(rx * scale);
  centre.set_y(ry * scale);
  centre.set_z(rz * scale);
  if (mass) *mass = total;
  if (velocity) {
    velocity->set_x(vx * scale);
    velocity->set_y(vy * scale);
    velocity->set_z(vz * scale);
  }
}

void Mass_center::move_to(const Point_3D& target) {
  Point_3D_impl centre(0, 0, 0);
  calculate(centre);
  // Example: centre (1,2,3) and target (0,0,0) give a shift of (-1,-2,-3) for each atom.
  const Vector_3D_impl shift(target.x() - centre.x(), target.y() - centre.y(), target.z() - centre.z());
  const int n = group_.atom_count();
  for (int i = 0; i < n; ++i) group_.atom(i).move_by(shift, false);
}

}  // namespace QV
