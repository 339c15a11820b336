/*
 * Keeps a model's joints in two owning arrays, fixed and floating, plus one reference list of
 * every joint in the order added. Adding, taking over, clearing and removing each update all three
 * together.
 */
#include "Model/Rigid_body_impl.h"

#include "Util/Flaw.h"

#include <algorithm>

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
  // Emptied before the other's owning arrays hand their joints over, so the other lists no
  // reference to a joint it no longer owns.
  from->joints_.clear();
  fixed_.adopt_all(from->fixed_);
  floats_.adopt_all(from->floats_);
}

void Rigid_body_impl::clear() {
  joints_.clear();
  fixed_.clear();
  floats_.clear();
}

void Rigid_body_impl::remove_joints_on(const std::vector<const Atom*>& sorted_atoms) {
  auto doomed = [&sorted_atoms](const Joint& j) {
    auto in = [&sorted_atoms](const Atom& a) {
      return std::binary_search(sorted_atoms.begin(), sorted_atoms.end(), &a);
    };
    return j.has_atoms() && (in(j.stub()) || in(j.terminal()) || in(j.directional()));
  };
  // Walks backwards, so removing entry i leaves the entries still to be visited where they were.
  // Each joint leaves the reference list before its owning array deletes it.
  for (int i = joints_.size() - 1; i >= 0; --i) {
    Joint& joint = joints_.at(i);
    if (!doomed(joint)) continue;
    joints_.remove_at(i);
    for (int k = fixed_.size() - 1; k >= 0; --k)
      if (&fixed_.at(k) == &joint) fixed_.remove(fixed_.pointer(k));
    for (int k = floats_.size() - 1; k >= 0; --k)
      if (&floats_.at(k) == &joint) floats_.remove(floats_.pointer(k));
  }
}

}  // namespace QV
