/*
 * Points a joint at copies of its three points, taken when it is made.
 */
#include "Model/Fixed_joint.h"

namespace QV {

Fixed_joint::Fixed_joint(Point_3D& first, Point_3D& second, Point_3D& third, Atom& stub, Atom& terminal,
                         Atom& directional, Own<Atom_group> fragment)
    : Joint(first, second, third, stub, terminal, directional, fragment),
      first_copy_(first),
      second_copy_(second),
      third_copy_(third) {
  // Members are built after the base, so the base reads the given points until this switch.
  read_points(first_copy_, second_copy_, third_copy_);
}

}  // namespace QV
