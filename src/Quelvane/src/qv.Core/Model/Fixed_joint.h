#ifndef QV_MODEL_FIXED_JOINT_H
#define QV_MODEL_FIXED_JOINT_H

#include "Atom/Point_3D_impl.h"
#include "Model/Joint.h"

namespace QV {

// A joint of a model's rigid-body description that stays where it was made: it reads copies of
// the three given points, taken when it is made, and owns them.
class Fixed_joint : public Joint {
 public:
  Fixed_joint(Point_3D& first, Point_3D& second, Point_3D& third, Atom& stub, Atom& terminal, Atom& directional,
              Own<Atom_group> fragment);
  ~Fixed_joint() override = default;

 private:
  Point_3D_impl first_copy_;
  Point_3D_impl second_copy_;
  Point_3D_impl third_copy_;
};

}  // namespace QV

#endif
