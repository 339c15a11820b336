#ifndef QV_MODEL_RIGID_BODY_H
#define QV_MODEL_RIGID_BODY_H

#include <vector>

namespace QV {

class Atom;
class Fixed_joint;
class Float_joint;
class Joint;

// A model's rigid-body description: fixed and floating joints, which it owns, and the list of
// all of them in the order they were added.
class Rigid_body {
 public:
  virtual ~Rigid_body() = default;
  virtual int joint_count() const = 0;
  virtual const Joint& joint(int i) const = 0;
  virtual Joint& joint(int i) = 0;
  virtual void reserved() = 0;
  virtual int fixed_count() const = 0;
  virtual const Fixed_joint& fixed_joint(int i) const = 0;
  virtual Fixed_joint& fixed_joint(int i) = 0;
  // Takes the joint over.
  virtual void add_float_joint(Float_joint* joint) = 0;
  virtual void add_fixed_joint(Fixed_joint* joint) = 0;
  // Takes over every joint of the other description, appended in its order; the other is left
  // empty.
  virtual void take_over(Rigid_body& other) = 0;
  // Deletes every joint.
  virtual void clear() = 0;
  // Deletes the joints that stand on one of the atoms (sorted by address): a joint must not
  // outlive an atom it holds.
  virtual void remove_joints_on(const std::vector<const Atom*>& sorted_atoms) = 0;
  virtual int float_count() const = 0;
  virtual const Float_joint& float_joint(int i) const = 0;
  virtual Float_joint& float_joint(int i) = 0;
};

}  // namespace QV

#endif
