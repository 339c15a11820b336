#ifndef QV_ATOM_PARTNER_LIST_H
#define QV_ATOM_PARTNER_LIST_H

#include <cstdint>

namespace QV {

class Atom;
class Bond;

// The atoms an atom is bound to and the bonds that bind it: two columns of one table whose first
// two rows are kept in the list itself, so that most atoms (hydrogens, waters, ions) need no heap.
// The columns fill and empty independently (a bond lists its partner, then itself), but share
// their rows. Indices are not checked: the atom checks them.
class Partner_list {
 public:
  Partner_list() = default;
  ~Partner_list() {
    if (capacity_ > inline_rows) delete[] rows_.heap;
  }
  Partner_list(const Partner_list&) = delete;
  Partner_list& operator=(const Partner_list&) = delete;

  int atom_count() const { return atoms_; }
  int bond_count() const { return bonds_; }
  Atom* atom(int i) const { return rows()[i].atom; }
  Bond* bond(int i) const { return rows()[i].bond; }
  // The first index holding the atom or bond; -1 when none does.
  int index_of(const Atom* a) const {
    const Row* r = rows();
    for (int i = 0; i < atoms_; ++i)
      if (r[i].atom == a) return i;
    return -1;
  }
  int index_of(const Bond* b) const {
    const Row* r = rows();
    for (int i = 0; i < bonds_; ++i)
      if (r[i].bond == b) return i;
    return -1;
  }

  void append(Atom* a) {
    if (atoms_ == capacity_) grow();
    rows()[atoms_++].atom = a;
  }
  void append(Bond* b) {
    if (bonds_ == capacity_) grow();
    rows()[bonds_++].bond = b;
  }
  // Closes the gap in one column; the index must hold an entry.
  void remove_atom_at(int i) {
    Row* r = rows();
    for (int k = i + 1; k < atoms_; ++k) r[k - 1].atom = r[k].atom;
    --atoms_;
  }
  void remove_bond_at(int i) {
    Row* r = rows();
    for (int k = i + 1; k < bonds_; ++k) r[k - 1].bond = r[k].bond;
    --bonds_;
  }
  // Empties both columns; the rows already taken stay for the next bonds.
  void clear() { atoms_ = bonds_ = 0; }

 private:
  struct Row {
    Atom* atom;
    Bond* bond;
  };
  static constexpr int inline_rows = 2;

  Row* rows() { return capacity_ > inline_rows ? rows_.heap : rows_.held; }
  const Row* rows() const { return capacity_ > inline_rows ? rows_.heap : rows_.held; }
  // Twice the rows; fails past the most a column can count.
  void grow();

  union Rows {
    Row held[inline_rows];
    Row* heap;
  } rows_{};
  std::uint16_t atoms_ = 0;
  std::uint16_t bonds_ = 0;
  std::uint16_t capacity_ = inline_rows;
};

}  // namespace QV

#endif
