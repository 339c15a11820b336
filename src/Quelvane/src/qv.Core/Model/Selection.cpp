#include "Model/Selection.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"

#include <algorithm>

namespace QV {

void Selection::clear_picked() {
  while (!picked_.empty()) {
    Atom* atom = picked_.front();
    picked_.pop_front();
    atom->kit().set_picked(false);
  }
}

void Selection::forget_atom(const Atom& atom) {
  picked_.erase(std::remove(picked_.begin(), picked_.end(), &atom), picked_.end());
}

void Selection::take_over(Selection& other) {
  if (&other == this) return;
  picked_.insert(picked_.end(), other.picked_.begin(), other.picked_.end());
  other.picked_.clear();
}

}  // namespace QV
