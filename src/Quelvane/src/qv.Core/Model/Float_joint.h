#ifndef QV_MODEL_FLOAT_JOINT_H
#define QV_MODEL_FLOAT_JOINT_H

#include "Model/Joint.h"

namespace QV {

// A joint of a model's rigid-body description that follows the given points (normally the
// three atoms' own positions).
class Float_joint : public Joint {
 public:
  Float_joint(Point_3D& first, Point_3D& second, Point_3D& third, Atom& stub, Atom& terminal, Atom& directional,
              Own<Atom_group> fragment)
      : Joint(first, second, third, stub, terminal, directional, fragment) {}
  ~Float_joint() override = default;
};

}  // namespace QV

#endif
