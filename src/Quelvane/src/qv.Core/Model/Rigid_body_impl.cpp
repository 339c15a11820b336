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

}  // namespace QV
