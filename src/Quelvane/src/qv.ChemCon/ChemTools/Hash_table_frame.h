#ifndef QV_CHEMTOOLS_HASH_TABLE_FRAME_H
#define QV_CHEMTOOLS_HASH_TABLE_FRAME_H

#include <array>
#include <cstdint>
#include <vector>

namespace QV {

// The number of slots made for a requested number: the first of 7, 11, 13, 101, 211, 307,
// 401, 503, 701, 1009, 2003, 3001, 4001, 5003 not below it; a larger request is used as it is.
int hash_table_size(int requested);
// The sum of key[i] shifted left by (8 i) mod 32 bits, in wrapping 32-bit arithmetic.
std::uint32_t hash_of_key(const int* key, int length);

// The fixed-size open-addressing table that the force field keeps its angle parameters and
// torsion terms in, keyed by N micro-object type indices. Keys, values and the free marks lie
// in three contiguous arrays, so a lookup inside an energy evaluation touches no heap list.
// The table never grows: more than half full it warns on every store, one slot short of full
// it reports an error on every store, and full it stores nothing new.
template <int N, class Value>
class Hash_table_frame {
 public:
  using Key = std::array<int, N>;

  // The stored value, or null. Probing ends at the first free slot, or after one pass over
  // all slots when there is none.
  const Value* find(const Key& key) const {
    int slot = 0;
    return probe(key, slot) == Probe::found ? &values_[slot] : nullptr;
  }

  // The home slot of the key hashed last.
  int home() const { return home_; }
  int count() const { return count_; }
  int size() const { return size_; }
  const Key& key(int slot) const { return keys_[slot]; }
  bool is_free(int slot) const { return free_[slot] != 0; }

  // Empties every slot and releases what the values held; the number of slots stays.
  void clear() {
    keys_.assign(size_, Key{});
    std::vector<Value>(size_).swap(values_);
    free_.assign(size_, 1);
    count_ = 0;
  }

 protected:
  explicit Hash_table_frame(int requested)
      : home_(0), count_(0), size_(hash_table_size(requested)), keys_(size_), values_(size_), free_(size_, 1) {}
  ~Hash_table_frame() = default;
  Hash_table_frame(const Hash_table_frame&) = delete;
  Hash_table_frame& operator=(const Hash_table_frame&) = delete;

  enum class Probe { found, free, full };

  // Probes from the key's home slot: found (slot holds the key), free (slot is where it would
  // go) or full (one pass met neither). The step is size - home (1 for home 0), so the probes
  // visit home, 2 home, 3 home ... modulo the size.
  Probe probe(const Key& key, int& slot) const {
    home_ = static_cast<int>(hash_of_key(key.data(), N) % static_cast<std::uint32_t>(size_));
    const int step = home_ ? size_ - home_ : 1;
    slot = home_;
    for (int probes = 0; probes < size_; ++probes) {
      if (free_[slot]) return Probe::free;
      if (keys_[slot] == key) return Probe::found;
      slot -= step;
      if (slot < 0) slot += size_;
    }
    return Probe::full;
  }

  void occupy(int slot, const Key& key, const Value& value) {
    keys_[slot] = key;
    values_[slot] = value;
    free_[slot] = 0;
    ++count_;
  }

  // The user's warning or error before a store into a table that is filling up.
  void report_filling() const;
  // The user's error when a key could not be stored for want of a free slot.
  void report_full(const Key& key) const;

  mutable int home_;
  int count_;
  int size_;
  std::vector<Key> keys_;
  std::vector<Value> values_;
  std::vector<unsigned char> free_;
};

// Shared by the instantiations, defined once.
void report_hash_table_filling(int count, int size);
void report_hash_table_full(const int* key, int length);

template <int N, class Value>
void Hash_table_frame<N, Value>::report_filling() const {
  report_hash_table_filling(count_, size_);
}

template <int N, class Value>
void Hash_table_frame<N, Value>::report_full(const Key& key) const {
  report_hash_table_full(key.data(), N);
}

}  // namespace QV

#endif
