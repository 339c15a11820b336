#include "Model/Rigid_body_impl.h"

#include "Util/Flaw.h"

namespace QV {

void Rigid_body_impl::reserved() { QV_FLAW("Fix me"); }

void Rigid_body_impl::add_float_joint(Float_joint* joint) {
  if (joint == nullptr) QV_FLAW("A rigid body can not take a missing joint.");
  try {
    floats_.adopt(joint);
  } catch (...) {
    delete joint;
    throw;
  }
  joints_.append(joint);
}

void Rigid_body_impl::add_fixed_joint(Fixed_joint* joint) {
  if (joint == nullptr) QV_FLAW("A rigid body can not take a missing joint.");
  try {
    fixed_.adopt(joint);
  } catch (...) {
    delete joint;
    throw;
  }
  joints_.append(joint);
}

void Rigid_body_impl::take_over(Rigid_body& other) {
  if (&other == this) return;
  auto* from = dynamic_cast<Rigid_body_impl*>(&other);
  if (from == nullptr) QV_FLAW("A rigid body can only take over the joints of another of its kind.");
  for (int i = 0; i < from->joints_.size(); ++i) joints_.append(&from->joints_.at(i));
  from->joints_.clear();
  fixed_.adopt_all(from->fixed_);
  floats_.adopt_all(from->floats_);
}

void Rigid_body_impl::clear() {
  joints_.clear();
  fixed_.clear();
  floats_.clear();
}

}  // namespace QV
