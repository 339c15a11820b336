/*
 * Tests the three array kinds. Array_of_ref holds pointers and deletes nothing, Array_of_own
 * deletes an entry when it is removed and the rest when the array goes, and Array_of_obj stores
 * copies. Tracked records each destruction by name in one shared list, which SetUp clears before
 * every test, so each test can check which objects were deleted and in what order.
 */
#include "Collections/Array_of.h"
#include "Util/Text.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// The destructor is virtual and appends the name, so the order of entries in deleted is the order
// of deletion; deleted is static and shared by all tests.
struct Tracked {
  static std::vector<std::string> deleted;
  std::string name;
  explicit Tracked(std::string n) : name(std::move(n)) {}
  virtual ~Tracked() { deleted.push_back(name); }
};
std::vector<std::string> Tracked::deleted;

class Array_of_test : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::deleted.clear(); }
};

}  // namespace

TEST_F(Array_of_test, new_arrays_are_empty) {
  EXPECT_EQ(QV::Array_of_ref<int>().size(), 0);
  EXPECT_EQ(QV::Array_of_own<int>().size(), 0);
  EXPECT_EQ(QV::Array_of_obj<int>().size(), 0);
}

TEST_F(Array_of_test, ref_array_order_and_removal_delete_nothing) {
  Tracked a("a"), b("b"), c("c");
  QV::Array_of_ref<Tracked> r;
  r.append(&a);
  r.append(&b);
  r.append(&c);
  QV::Array_of<Tracked>& as_interface = r;
  EXPECT_EQ(as_interface.size(), 3);
  EXPECT_EQ(&r.first(), &a);
  EXPECT_EQ(&r.last(), &c);
  EXPECT_EQ(&as_interface.at(1), &b);
  r.remove(&b);
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(&r.at(0), &a);
  EXPECT_EQ(&r.at(1), &c);
  EXPECT_TRUE(Tracked::deleted.empty());
}

TEST_F(Array_of_test, own_array_deletes_removed_and_remaining_once) {
  {
    QV::Array_of_own<Tracked> o;
    Tracked* b = new Tracked("b");
    o.append(new Tracked("a"));
    o.append(b);
    o.append(nullptr);  // null entries are skipped when deleting
    o.adopt(new Tracked("c"));
    // Removing from an owning array deletes the entry at once, leaving a, the null entry and c, so
    // the size is 3.
    o.remove(b);
    EXPECT_EQ(Tracked::deleted, std::vector<std::string>({"b"}));
    EXPECT_EQ(o.size(), 3);
  }
  // When o goes out of scope the remaining entries are deleted in order, a then c, and the null
  // entry adds nothing.
  EXPECT_EQ(Tracked::deleted, std::vector<std::string>({"b", "a", "c"}));
}

TEST_F(Array_of_test, removing_a_missing_element_fails_and_changes_nothing) {
  km_test::Log_capture log;
  Tracked outsider("x");
  QV::Array_of_own<Tracked> o;
  o.append(new Tracked("a"));
  QV::Array_of_ref<Tracked> r;
  r.append(&outsider);
  // Each removal names a pointer its array does not hold: an outsider for the owning array, and
  // the owning array's own entry for the ref array. Both must throw a Flaw whose message starts
  // with "No such reference. in " and leave both arrays and all objects as they were.
  for (auto remove : {std::function<void()>([&] { o.remove(&outsider); }),
                      std::function<void()>([&] { r.remove(o.pointer(0)); })}) {
    try {
      remove();
      FAIL() << "not thrown";
    } catch (const QV::Flaw& f) {
      EXPECT_EQ(std::string(f.message().c_str()).rfind("No such reference. in ", 0), 0u);
    }
  }
  EXPECT_EQ(o.size(), 1);
  EXPECT_EQ(r.size(), 1);
  EXPECT_TRUE(Tracked::deleted.empty());
}

TEST_F(Array_of_test, adopt_all_moves_ownership) {
  auto* source = new QV::Array_of_own<Tracked>;
  source->append(new Tracked("x"));
  source->append(new Tracked("y"));
  auto* receiver = new QV::Array_of_own<Tracked>;
  receiver->append(new Tracked("w"));
  // The source's entries are appended after the receiver's own, and the source is left empty, so
  // deleting it deletes nothing while the receiver later deletes w, x, y in that order.
  receiver->adopt_all(*source);
  EXPECT_EQ(source->size(), 0);
  ASSERT_EQ(receiver->size(), 3);
  EXPECT_EQ(receiver->at(0).name, "w");
  EXPECT_EQ(receiver->at(1).name, "x");
  EXPECT_EQ(receiver->at(2).name, "y");
  delete source;
  EXPECT_TRUE(Tracked::deleted.empty());
  delete receiver;
  EXPECT_EQ(Tracked::deleted, std::vector<std::string>({"w", "x", "y"}));
}

TEST_F(Array_of_test, obj_array_stores_copies) {
  QV::Array_of_obj<QV::Text> texts;
  QV::Text one("One");
  texts.append(one);
  texts.append(QV::Text("Two"));
  // Changing one after it was appended leaves the stored entry as "One", which shows that append
  // stored a copy.
  one += "!";
  ASSERT_EQ(texts.size(), 2);
  EXPECT_STREQ(texts.at(0).c_str(), "One");
  EXPECT_STREQ(texts.at(1).c_str(), "Two");
  EXPECT_STREQ(texts.last().c_str(), "Two");
}
