#ifndef QV_INTERACTION_PAIR_LIST_H
#define QV_INTERACTION_PAIR_LIST_H

#include "Util/Huge_page_allocator.h"

#include <cstdint>
#include <vector>

namespace QV {

// The report of a pair list that can not be made for want of memory. It reaches the user as it
// is (the minimisation's status, the run's failure), so it names the cause, not the class.
constexpr const char* pair_list_memory_text = "Can not make atoms pair list.\nThere is not enough memory for it.";

// A partner of a listed pair: the index of its record. The coefficients of the pair come from
// the list's table through the classes of both records (the partner's kept beside the entry), so
// that an entry is half of what it would be with its coefficients beside it, and a list streams
// and first-touches that much less.
struct Pair_entry {
  std::int32_t partner;
};

// The coefficients of an ordered pair of classes: the repulsion A and the dispersion-plus-
// induction C6 in single precision (as the pair terms take them), and the dispersion B alone,
// to which the induction of two particular atoms is added where there is induction.
struct Pair_coefficients {
  float a = 0;
  float c6 = 0;
  double b = 0;
};

// The class of an entry's partner in the list's table, kept beside the entry: looking it up
// through the partner at each evaluation put a load that waits on another before every pair.
using Pair_class = std::uint16_t;

// What a list's entries take their coefficients from. Records of one class (one atom type)
// pair alike with every other; the last class is that of the spare records, which the free
// places of a list point at: zero coefficients, and no pair at all. Where an atom is polarisable
// the induction part of C6 depends on the atoms, not their classes: it is added to B per pair
// from the records' squared induction quantities and polarisabilities.
struct Pair_coefficient_table {
  int classes = 0;
  std::vector<std::int32_t> class_of;      // of each record, the spares included
  std::vector<Pair_coefficients> pairs;    // classes x classes, by the first atom's class
  std::vector<double> induction2;          // empty unless an atom is polarisable
  std::vector<double> polarizability;      // likewise
  double limit2 = 0;                       // an atom's induction counts for its partners below this
  std::int32_t spare = 0;                  // a record of the last class
  // With at most `few` classes, A and C6 in double, `few` to a class's row (zeros past the last
  // class): a row of them fits two vector registers, and a pair's look up is a permutation.
  static constexpr int few = 16;
  std::vector<double> few_a, few_c6;  // empty with more classes

  bool induction() const { return !polarizability.empty(); }
  // The class of the spare records, the last.
  Pair_class spare_class() const { return static_cast<Pair_class>(classes - 1); }
  const Pair_coefficients* row(std::int32_t atom) const {
    return pairs.data() + static_cast<std::size_t>(class_of[atom]) * classes;
  }
  // Whether the entry stands for a pair (and not a free place).
  bool pairs_with(std::int32_t partner) const { return class_of[partner] != spare_class(); }
  // C6 of atoms i and j (i's row given) as a list made with the coefficients beside each entry
  // held it: in double, then rounded to single.
  float c6(const Pair_coefficients& p, std::int32_t i, std::int32_t j) const {
    if (!induction()) return p.c6;
    const double mu_i2 = induction2[i], mu_j2 = induction2[j];
    return static_cast<float>(p.b + (mu_i2 < limit2 ? polarizability[i] * mu_j2 : 0) +
                              (mu_j2 < limit2 ? polarizability[j] * mu_i2 : 0));
  }
};

// The partners of one atom, 64 at a time, and their classes; the free places of an atom's last
// block point at a spare record (of the last class), so a loop runs over all 64 without a count.
struct Pair_block {
  static constexpr int size = 64;
  std::int32_t atom = -1;
  Pair_entry entries[size];
  Pair_class classes[size];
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
  // The bytes the blocks take, the room included.
  std::size_t bytes() const { return blocks_.capacity() * sizeof(Pair_block); }
  const Pair_block* begin() const { return blocks_.data(); }
  const Pair_block* end() const { return blocks_.data() + count_; }
  const Pair_block& block(int i) const { return blocks_[i]; }
  // A block of the atom at the end, its entries to be filled by the caller.
  Pair_block& append(std::int32_t atom) {
    if (count_ == static_cast<int>(blocks_.size())) blocks_.emplace_back();
    Pair_block& b = blocks_[count_++];
    b.atom = atom;
    return b;
  }
  Pair_coefficient_table& coefficients() { return coefficients_; }
  const Pair_coefficient_table& coefficients() const { return coefficients_; }

 private:
  std::vector<Pair_block, Huge_page_allocator<Pair_block>> blocks_;
  int count_ = 0;
  Pair_coefficient_table coefficients_;
};

// The short lists of the multiple-time-step forces: two entries per block; a free place points
// at a spare record.
struct Switching_block {
  std::int32_t atom = -1;
  Pair_entry entries[2] = {Pair_entry{-1}, Pair_entry{-1}};
  Pair_class classes[2] = {0, 0};
};

class Switching_list {
 public:
  void clear() { blocks_.clear(); }
  int count() const { return static_cast<int>(blocks_.size()); }
  std::size_t bytes() const { return blocks_.capacity() * sizeof(Switching_block); }
  const Switching_block* begin() const { return blocks_.data(); }
  const Switching_block* end() const { return blocks_.data() + blocks_.size(); }
  Switching_block& append(std::int32_t atom) {
    blocks_.emplace_back();
    blocks_.back().atom = atom;
    return blocks_.back();
  }
  Pair_coefficient_table& coefficients() { return coefficients_; }
  const Pair_coefficient_table& coefficients() const { return coefficients_; }

 private:
  std::vector<Switching_block> blocks_;
  Pair_coefficient_table coefficients_;
};

// The pairs a list holds: its entries whose partner is one of the first `atoms` records (the
// free places of a list point beyond them, at a spare record).
template <class List>
int pair_count(const List& list, int atoms) {
  int n = 0;
  for (const auto& block : list)
    for (const Pair_entry& e : block.entries) n += e.partner >= 0 && e.partner < atoms;
  return n;
}

}  // namespace QV

#endif
