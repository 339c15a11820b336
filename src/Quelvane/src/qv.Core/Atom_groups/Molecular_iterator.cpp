#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Branch_iterator.h"
#include "Atom_groups/Molecular_depth_iterator.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

constexpr std::uint32_t visited = Atom_kit::visited;

inline void mark(Atom& a) { a.kit().set_flags(visited); }

// Marks and hands on every neighbour of a, in bound order, that carries no mark.
template <class Push>
inline void queue_unmarked_neighbours(Atom& a, Push push) {
  const int n = a.bound_count();
  for (int i = 0; i < n; ++i) {
    Atom& b = a.bound(i);
    Atom_kit& kit = b.kit();
    if (kit.flags_clear(visited)) {
      kit.set_flags(visited);
      push(&b);
    }
  }
}

[[noreturn]] void no_current_atom() { QV_FLAW("The walk has no atoms left."); }

}  // namespace

Molecular_width_iterator::Molecular_width_iterator(Atom& start) {
  mark(start);
  queue_.push_back(&start);
}

const Atom& Molecular_width_iterator::current() const {
  if (!is_valid()) no_current_atom();
  return *queue_[front_];
}

Atom& Molecular_width_iterator::current() {
  if (!is_valid()) no_current_atom();
  return *queue_[front_];
}

void Molecular_width_iterator::next() {
  if (!is_valid()) return;
  Atom& a = *queue_[front_++];
  // Drop the atoms already left once they fill half the queue: the queue then holds about the
  // walk's front only, however large the molecule.
  if (front_ >= 64 && 2 * front_ >= queue_.size()) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(front_));
    front_ = 0;
  }
  queue_unmarked_neighbours(a, [this](Atom* b) { queue_.push_back(b); });
}

Molecular_depth_iterator::Molecular_depth_iterator(Atom& start) {
  mark(start);
  stack_.push_back(&start);
}

const Atom& Molecular_depth_iterator::current() const {
  if (!is_valid()) no_current_atom();
  return *stack_.back();
}

Atom& Molecular_depth_iterator::current() {
  if (!is_valid()) no_current_atom();
  return *stack_.back();
}

void Molecular_depth_iterator::next() {
  if (!is_valid()) return;
  Atom& a = *stack_.back();
  stack_.pop_back();
  queue_unmarked_neighbours(a, [this](Atom* b) { stack_.push_back(b); });
}

Branch_iterator::Branch_iterator(Atom& start, Atom& excluded) : Molecular_width_iterator(start) { mark(excluded); }

}  // namespace QV
