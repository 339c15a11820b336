#ifndef QV_ATOM_GROUPS_MOLECULAR_WIDTH_ITERATOR_H
#define QV_ATOM_GROUPS_MOLECULAR_WIDTH_ITERATOR_H

#include "Atom_groups/Molecular_iterator.h"

#include <cstddef>
#include <vector>

namespace QV {

// Breadth-first: the start atom, then its neighbours in bound order, then theirs.
// The queue is a vector with a moving front, so a walk over a whole protein allocates only
// while the vector grows; nothing is reserved ahead, since most walks of a model (one per
// molecule) cover a few atoms.
class Molecular_width_iterator : public Molecular_iterator {
 public:
  // Marks the start atom (whatever its mark was) and queues it.
  explicit Molecular_width_iterator(Atom& start);
  ~Molecular_width_iterator() override = default;
  Molecular_width_iterator(const Molecular_width_iterator&) = delete;
  Molecular_width_iterator& operator=(const Molecular_width_iterator&) = delete;

  const Atom& current() const override;
  Atom& current() override;
  void next() override;
  bool is_valid() const override { return front_ < queue_.size(); }

 private:
  std::vector<Atom*> queue_;
  std::size_t front_ = 0;
};

}  // namespace QV

#endif
