#ifndef QV_MODEL_RIGID_BODY_IMPL_H
#define QV_MODEL_RIGID_BODY_IMPL_H

#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"
#include "Model/Fixed_joint.h"
#include "Model/Float_joint.h"
#include "Model/Rigid_body.h"

namespace QV {

class Rigid_body_impl : public Rigid_body {
 public:
  Rigid_body_impl() = default;
  ~Rigid_body_impl() override = default;
  Rigid_body_impl(const Rigid_body_impl&) = delete;
  Rigid_body_impl& operator=(const Rigid_body_impl&) = delete;

  // Every access below checks its index: a wrong one fails.
  int joint_count() const override { return joints_.size(); }
  const Joint& joint(int i) const override { return joints_.at(checked(i, joints_.size(), "joints")); }
  Joint& joint(int i) override { return joints_.at(checked(i, joints_.size(), "joints")); }
  // Fails in every case.
  void reserved() override;
  int fixed_count() const override { return fixed_.size(); }
  const Fixed_joint& fixed_joint(int i) const override { return fixed_.at(checked(i, fixed_.size(), "fixed joints")); }
  Fixed_joint& fixed_joint(int i) override { return fixed_.at(checked(i, fixed_.size(), "fixed joints")); }
  // Each takes the joint over and lists it among all joints too; none is refused.
  void add_float_joint(Float_joint* joint) override;
  void add_fixed_joint(Fixed_joint* joint) override;
  // The other must be a Rigid_body_impl too.
  void take_over(Rigid_body& other) override;
  void clear() override;
  void remove_joints_on(const std::vector<const Atom*>& sorted_atoms) override;
  int float_count() const override { return floats_.size(); }
  const Float_joint& float_joint(int i) const override {
    return floats_.at(checked(i, floats_.size(), "floating joints"));
  }
  Float_joint& float_joint(int i) override { return floats_.at(checked(i, floats_.size(), "floating joints")); }

 private:
  static int checked(int i, int count, const char* items) {
    return checked_group_index(i, count, "rigid body", items);
  }

  Array_of_ref<Joint> joints_;
  Array_of_own<Fixed_joint> fixed_;
  Array_of_own<Float_joint> floats_;
};

}  // namespace QV

#endif
