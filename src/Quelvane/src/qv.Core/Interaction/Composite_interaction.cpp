/*
 * Sums several interactions as one. It owns an optional member_ and a list of terms, and
 * use_member and use_terms choose which of them take part. Most operations go through
 * for_each_used, which visits the member first and then each term in list order. prepare,
 * set_run_list and locked reach the member and terms whatever the flags are. energy and forces
 * hold a lock on the member while they run. The member is deleted by the destructor or when
 * set_member replaces it.
 */
#include "Interaction/Composite_interaction.h"

#include "Interaction/Distance_restraint.h"
#include "Interaction/Harmonic_potential.h"
#include "Interaction/Lock.h"
#include "Interaction/Phase_profile.h"
#include "Util/Own.h"
#include "Util/Text.h"

#include <algorithm>
#include <optional>

namespace QV {

Composite_interaction::Composite_interaction() : use_member(true), use_terms(true), member_(nullptr) {}

Composite_interaction::~Composite_interaction() {
  delete member_;
  member_ = nullptr;
}

// Self is templated so the same walk serves both const and non-const methods.
template <class Self, class Op>
void Composite_interaction::for_each_used(Self& self, Op op) {
  if (self.member_ && self.use_member) op(*self.member_);
  if (self.use_terms)
    for (int i = 0; i < self.terms_.size(); ++i) op(self.terms_.at(i));
}

void Composite_interaction::add(Interaction* term) {
  // The guard owns term until the list has adopted it, then releases it so the term is not deleted
  // twice.
  Own<Interaction> owned(term);  // deleted here should the list fail to take it
  owned();
  terms_.adopt(term);
  owned.release();
}

void Composite_interaction::take_terms(Composite_interaction& other) {
  // Without the self test, the list would be asked to adopt its own contents.
  if (&other != this) terms_.adopt_all(other.terms_);
}

void Composite_interaction::remove_all() { terms_.clear(); }

// sorted_atoms must be sorted by pointer value, because binary_search relies on that order.
void Composite_interaction::remove_terms_on(const std::vector<const Atom*>& sorted_atoms) {
  auto doomed = [&sorted_atoms](const Atom* a) {
    return a != nullptr && std::binary_search(sorted_atoms.begin(), sorted_atoms.end(), a);
  };
  // The two kinds of added term that hold atoms: a restraint and a spring.
  auto stands_on_doomed = [&doomed](const Interaction& term) {
    if (const auto* restraint = dynamic_cast<const Distance_restraint*>(&term))
      return doomed(restraint->first()) || doomed(restraint->second());
    if (const auto* spring = dynamic_cast<const Harmonic_potential*>(&term))
      return doomed(spring->first()) || doomed(spring->second());
    return false;
  };
  // The walk goes backwards so that removing a term does not shift the indices still to be
  // visited.
  for (int i = terms_.size() - 1; i >= 0; --i)
    if (stands_on_doomed(terms_.at(i))) terms_.remove(terms_.pointer(i));
}

void Composite_interaction::set_member(Interaction* member) {
  // Setting the same pointer again returns here, so the current member is never deleted while it
  // is still held.
  if (member == member_) return;
  Interaction* previous = member_;
  member_ = member;
  delete previous;
}

double Composite_interaction::energy() {
  // The lock covers start, the sum and finish, and it is released when the function returns or
  // throws.
  std::optional<Lock<Interaction>> lock;
  if (member_) lock.emplace(*member_);  // without a member there is no mark to take
  start();
  double sum = 0;
  for_each_used(*this, [&](Interaction& i) { sum += i.energy(); });
  finish();
  return sum;
}

void Composite_interaction::start() {
  for_each_used(*this, [](Interaction& i) { i.start(); });
}

void Composite_interaction::finish() {
  for_each_used(*this, [](Interaction& i) { i.finish(); });
}

void Composite_interaction::clear() {
  for_each_used(*this, [](Interaction& i) { i.clear(); });
}

double Composite_interaction::virial_components(double& xx, double& yy, double& zz) const {
  double sum = 0;
  // Each term writes into its own zeroed locals, and those are added into xx, yy and zz.
  xx = yy = zz = 0;
  for_each_used(*this, [&](const Interaction& i) {
    double x = 0, y = 0, z = 0;
    sum += i.virial_components(x, y, z);
    xx += x;
    yy += y;
    zz += z;
  });
  return sum;
}

double Composite_interaction::virial() const {
  double sum = 0;
  for_each_used(*this, [&](const Interaction& i) { sum += i.virial(); });
  return sum;
}

void Composite_interaction::prepare() {
  // The member is prepared even when use_member is off, and the terms only when use_terms is on.
  if (member_) member_->prepare();
  if (use_terms)
    for (int i = 0; i < terms_.size(); ++i) terms_.at(i).prepare();
}

void Composite_interaction::forces() {
  std::optional<Lock<Interaction>> lock;
  if (member_) lock.emplace(*member_);
  for_each_used(*this, [](Interaction& i) { i.forces(); });
}

void Composite_interaction::add_switching_force(double radius, double switching_width, const Switching_list& list) {
  for_each_used(*this, [&](Interaction& i) { i.add_switching_force(radius, switching_width, list); });
}

void Composite_interaction::add_long_force(const Pair_list& list) {
  for_each_used(*this, [&](Interaction& i) { i.add_long_force(list); });
}

void Composite_interaction::add_short_force() {
  for_each_used(*this, [](Interaction& i) { i.add_short_force(); });
}

void Composite_interaction::make_switching_list(Switching_list& target, double radius, const Switching_list& source) {
  for_each_used(*this, [&](Interaction& i) { i.make_switching_list(target, radius, source); });
}

void Composite_interaction::make_long_list(Switching_list& target, double radius, const Pair_list& source) {
  for_each_used(*this, [&](Interaction& i) { i.make_long_list(target, radius, source); });
}

void Composite_interaction::make_list(Pair_list& list, double skin) {
  for_each_used(*this, [&](Interaction& i) { i.make_list(list, skin); });
}

void Composite_interaction::make_own_list(double skin) {
  for_each_used(*this, [&](Interaction& i) { i.make_own_list(skin); });
}

void Composite_interaction::set_run_list(Pair_list* list) {
  for (int i = 0; i < terms_.size(); ++i) terms_.at(i).set_run_list(list);
  if (member_) member_->set_run_list(list);
}

Text Composite_interaction::name() const { return "Composite_interaction"; }

// Terms are reported before the member, the opposite of the order for_each_used visits them.
void Composite_interaction::report(Text& out, int option) const {
  if (use_terms)
    for (int i = 0; i < terms_.size(); ++i) terms_.at(i).report(out, option);
  if (member_ && use_member) member_->report(out, option);
}

// True only when every term and the member are locked. A composite with no terms and no member
// counts as locked.
bool Composite_interaction::locked() const {
  for (int i = 0; i < terms_.size(); ++i)
    if (!terms_.at(i).locked()) return false;
  return !member_ || member_->locked();
}

// The phase profile is stepped to other before the terms and member are set, and to lock after.
void Composite_interaction::set_locked(bool on) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  for (int i = 0; i < terms_.size(); ++i) terms_.at(i).set_locked(on);
  if (member_) member_->set_locked(on);
  profile.step(profile.lock);
}

}  // namespace QV
