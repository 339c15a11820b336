#ifndef QV_ATOM_GROUPS_ARRAY_H
#define QV_ATOM_GROUPS_ARRAY_H

#include <vector>

namespace QV {

// A growable vector of values, stored contiguously. Accessors do no bounds checks: grids built
// on it are read in hot loops, and their callers compute the indices.
template <class T>
class Array {
 public:
  int size() const { return static_cast<int>(items_.size()); }
  T& at(int i) { return items_[i]; }
  const T& at(int i) const { return items_[i]; }
  void append(const T& value) { items_.push_back(value); }
  // Drops every element and frees the storage.
  void clear() {
    std::vector<T> none;
    items_.swap(none);
  }

 protected:
  std::vector<T> items_;
};

}  // namespace QV

#endif
