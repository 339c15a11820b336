#ifndef QV_STORABLE_FILE_IDS_H
#define QV_STORABLE_FILE_IDS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QV {

// What a file's ID words name while the file is read (atoms, molecules, residues). IDs are
// words compared as written ("7" and "07" are two IDs). The usual ones, numbers counted from
// 0 or 1 without leading zeros, index a vector; any other word goes to a hash table.
template <class T>
class File_ids {
 public:
  // What the ID names; null when nothing has it yet.
  T* find(std::string_view id) const {
    const std::size_t k = index(id);
    if (k < numbered_.size() && numbered_[k] != nullptr) return numbered_[k];
    if (named_.empty()) return nullptr;
    auto found = named_.find(std::string(id));
    return found != named_.end() ? found->second : nullptr;
  }

  // Gives the ID to the object; false, and nothing changed, when the ID names one already.
  bool add(std::string_view id, T* object) {
    if (find(id) != nullptr) return false;
    const std::size_t k = index(id);
    // The vector stays at most twice as long as the IDs it holds (and a few thousand): sparse
    // numbers go to the hash table instead of making it mostly holes.
    if (k != none && k < 4096 + 2 * count_) {
      if (k >= numbered_.size()) numbered_.resize(k + 1, nullptr);
      numbered_[k] = object;
    } else {
      named_.emplace(std::string(id), object);
    }
    ++count_;
    return true;
  }

  void clear() {
    std::vector<T*>().swap(numbered_);
    named_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);

  // The number a word of decimal digits without a leading zero names; none for any other word.
  static std::size_t index(std::string_view id) {
    if (id.empty() || id.size() > 9 || (id[0] == '0' && id.size() > 1)) return none;
    std::size_t k = 0;
    for (char c : id) {
      if (c < '0' || c > '9') return none;
      k = k * 10 + static_cast<std::size_t>(c - '0');
    }
    return k;
  }

  std::vector<T*> numbered_;
  std::unordered_map<std::string, T*> named_;
  std::size_t count_ = 0;
};

}  // namespace QV

#endif
