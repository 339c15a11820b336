#ifndef QV_ATOM_GROUPS_MOLECULAR_DEPTH_ITERATOR_H
#define QV_ATOM_GROUPS_MOLECULAR_DEPTH_ITERATOR_H

#include "Atom_groups/Molecular_iterator.h"

#include <vector>

namespace QV {

// Depth-first: after an atom comes its last unmarked neighbour (neighbours are pushed in bound
// order onto a stack, and marked as they are pushed).
class Molecular_depth_iterator : public Molecular_iterator {
 public:
  // Marks the start atom (whatever its mark was) and pushes it.
  explicit Molecular_depth_iterator(Atom& start);
  ~Molecular_depth_iterator() override = default;
  Molecular_depth_iterator(const Molecular_depth_iterator&) = delete;
  Molecular_depth_iterator& operator=(const Molecular_depth_iterator&) = delete;

  const Atom& current() const override;
  Atom& current() override;
  void next() override;
  bool is_valid() const override { return !stack_.empty(); }

 private:
  std::vector<Atom*> stack_;
};

}  // namespace QV

#endif
