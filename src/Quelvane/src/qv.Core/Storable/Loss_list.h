#ifndef QV_STORABLE_LOSS_LIST_H
#define QV_STORABLE_LOSS_LIST_H

#include "Util/Text.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QV {

// What a save would lose, said for a person: names with their counts, in the order they were
// added ("HEADER (1), REMARK (12), periodic cell").
class Loss_list {
 public:
  // Names the thing with its count; a count of 0 or below names nothing.
  void add(const std::string& what, long count) {
    if (count > 0) name(what + " (" + std::to_string(count) + ")");
  }
  // Names the thing without a count: the model holds one at most.
  void name(const std::string& what) { said_ += (said_.empty() ? "" : ", ") + what; }
  // One more record of the name, counted where the name first came.
  void count_record(std::string_view record) {
    auto found = records_.begin();
    while (found != records_.end() && found->first != record) ++found;
    if (found == records_.end())
      records_.emplace_back(std::string(record), 1);
    else
      ++found->second;
  }
  // Names the records counted so far with their counts, and starts counting anew.
  void add_records() {
    for (const auto& [record, count] : records_) add(record, count);
    records_.clear();
  }
  Text text() const { return said_.c_str(); }

 private:
  std::string said_;
  std::vector<std::pair<std::string, long>> records_;
};

}  // namespace QV

#endif
