#include "Collections/Short_list.h"

#include <gtest/gtest.h>

#include <vector>

using QV::Short_list;

namespace {

std::vector<int> values(const Short_list<int>& list) {
  std::vector<int> v;
  for (int i = 0; i < list.size(); ++i) v.push_back(list.at(i));
  return v;
}

}  // namespace

// The list crosses from its one held entry to the heap and grows there keeping every entry in
// order; removal and filtering keep the order of the rest, on either side of the crossing.
TEST(Short_list, keeps_entries_in_order_across_the_move_to_the_heap) {
  int n[40];
  for (int i = 0; i < 40; ++i) n[i] = i;
  for (int count : {1, 2, 3, 4, 7, 40}) {
    Short_list<int> list;
    for (int i = 0; i < count; ++i) list.append(&n[i]);
    ASSERT_EQ(list.size(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(list.pointer(i), &n[i]) << count;
      EXPECT_EQ(list.index_of(&n[i]), i) << count;
    }
    EXPECT_EQ(&list.last(), &n[count - 1]);
    EXPECT_EQ(list.index_of(&n[39]), count == 40 ? 39 : -1);

    EXPECT_TRUE(list.remove(&n[0]));
    EXPECT_FALSE(list.remove(&n[0]));
    std::vector<int> expected;
    for (int i = 1; i < count; ++i) expected.push_back(i);
    EXPECT_EQ(values(list), expected) << count;

    list.keep_if([](int v) { return v % 2 == 1; });
    expected.clear();
    for (int i = 1; i < count; i += 2) expected.push_back(i);
    EXPECT_EQ(values(list), expected) << count;

    list.clear();
    EXPECT_EQ(list.size(), 0);
    list.append(&n[5]);
    list.append(&n[6]);
    EXPECT_EQ(values(list), (std::vector<int>{5, 6})) << count;
  }
}
