#ifndef QV_INTERACTION_PAIR_LIST_H
#define QV_INTERACTION_PAIR_LIST_H

#include <cstdint>
#include <vector>

namespace QV {

// The report of a pair list that can not be made for want of memory.
constexpr const char* pair_list_memory_text =
    "List_interactions:\nCan not make atoms pair list.\nPossible reason is a lack of memory.";

// A partner of a listed pair with its repulsion A and its dispersion-plus-induction C6, in
// single precision to keep a block dense. A negative A marks an empty entry.
struct Pair_entry {
  std::int32_t partner;
  float a;
  float c6;
};

// The partners of one atom, 64 at a time; the free places of an atom's last block point at a
// far-away spare record with zero coefficients, so a loop runs over all 64 without a count.
struct Pair_block {
  static constexpr int size = 64;
  std::int32_t atom = -1;
  Pair_entry entries[size];

  Pair_block() {
    for (Pair_entry& e : entries) e = Pair_entry{0, -1.0f, 0};
  }
};

// Blocks in append order; an atom with more than 64 partners owns consecutive blocks. Emptying
// keeps the storage, so a list rebuilt to the same size allocates nothing.
class Pair_list {
 public:
  void clear() { count_ = 0; }
  int count() const { return count_; }
  // The blocks the list holds room for.
  int capacity() const { return static_cast<int>(blocks_.capacity()); }
  // Room for that many blocks, so that the list grows to them without moving a block.
  void reserve(int blocks) { blocks_.reserve(static_cast<std::size_t>(blocks)); }
  const Pair_block* begin() const { return blocks_.data(); }
  const Pair_block* end() const { return blocks_.data() + count_; }
  const Pair_block& block(int i) const { return blocks_[i]; }
  // A fresh block of the atom at the end.
  Pair_block& append(std::int32_t atom) {
    if (count_ == static_cast<int>(blocks_.size())) blocks_.emplace_back();
    Pair_block& b = blocks_[count_++];
    b = Pair_block();
    b.atom = atom;
    return b;
  }

 private:
  std::vector<Pair_block> blocks_;
  int count_ = 0;
};

// The short lists of the multiple-time-step forces: two entries per block.
struct Switching_block {
  std::int32_t atom = -1;
  Pair_entry entries[2] = {Pair_entry{0, -1.0f, 0}, Pair_entry{0, -1.0f, 0}};
};

class Switching_list {
 public:
  void clear() { blocks_.clear(); }
  int count() const { return static_cast<int>(blocks_.size()); }
  const Switching_block* begin() const { return blocks_.data(); }
  const Switching_block* end() const { return blocks_.data() + blocks_.size(); }
  Switching_block& append(std::int32_t atom) {
    blocks_.emplace_back();
    blocks_.back().atom = atom;
    return blocks_.back();
  }

 private:
  std::vector<Switching_block> blocks_;
};

// The pairs a list holds: its entries whose partner is one of the first `atoms` records (the
// free places of a pair list point beyond them, at the spare record).
template <class List>
int pair_count(const List& list, int atoms) {
  int n = 0;
  for (const auto& block : list)
    for (const Pair_entry& e : block.entries) n += e.a >= 0 && e.partner < atoms;
  return n;
}

}  // namespace QV

#endif
