#ifndef QV_MEASURES_MASS_CENTER_H
#define QV_MEASURES_MASS_CENTER_H

namespace QV {

class Atom_group;
class Point_3D;
class Vector_3D;

// The centre of mass of a group of atoms. Dynamics weighs light atoms at its raised masses, so its
// centres (temperatures, rigid turns of selections) use those by default; a geometric centre the
// user measures or places uses the atoms' real masses. The group must outlive the record.
class Mass_center {
 public:
  enum Weights { dynamics_masses, atomic_masses };
  explicit Mass_center(Atom_group& group, Weights weights = dynamics_masses) : group_(group), weights_(weights) {}

  // Writes the centre into centre and, when given, the total mass (amu) into mass and the
  // mass-weighted mean velocity into velocity; without a velocity output no velocity is read.
  // An empty group (no mass) has its centre at the origin, mass 0 and zero velocity.
  void calculate(Point_3D& centre, double* mass = nullptr, Vector_3D* velocity = nullptr) const;
  // Moves the group rigidly so that its centre lands on the target; each atom renews its views
  // and runs its position listeners.
  void move_to(const Point_3D& target);

 private:
  Atom_group& group_;
  Weights weights_;
};

}  // namespace QV

#endif
