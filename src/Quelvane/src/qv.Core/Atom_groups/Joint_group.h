#ifndef QV_ATOM_GROUPS_JOINT_GROUP_H
#define QV_ATOM_GROUPS_JOINT_GROUP_H

#include "Util/DbC.h"

namespace QV {

class Joint;

// A read-only list of joints: those of a residue, or a model's.
class Joint_group : public Object {
 public:
  ~Joint_group() override = default;
  virtual int joint_count() const = 0;
  virtual const Joint& joint(int i) const = 0;
  virtual Joint& joint(int i) = 0;
};

}  // namespace QV

#endif
