/*
 * Checks the life flags and release rules of Living_frame. A frame starts alive with no owner, and
 * set_dead switches it either way. release deletes the frame only if it has no owner or the caller
 * is its owner. Probe's destructor appends its name to a shared list, so each deletion can be
 * seen.
 */
#include "Atom/Living.h"
#include "Util/DbC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// This list is shared by every test in the file, so the release test clears it before it starts.
std::vector<std::string> deaths;

struct Probe : QV::Living_frame {
  explicit Probe(std::string n) : name(std::move(n)) {}
  ~Probe() override { deaths.push_back(name); }
  std::string name;
};

struct Holder : QV::Object {};

}  // namespace

TEST(Living, starts_alive_and_unowned) {
  Probe* p = new Probe("p");
  EXPECT_TRUE(p->is_alive());
  EXPECT_FALSE(p->is_dead());
  EXPECT_EQ(p->owner(), nullptr);
  p->set_dead(true);
  EXPECT_TRUE(p->is_dead());
  EXPECT_FALSE(p->is_alive());
  p->set_dead(false);
  EXPECT_TRUE(p->is_alive());
  delete p;
}

// An owned frame survives release by a stranger and by nullptr, and only its owner's release
// deletes it. release() with no argument also deletes an owned frame.
TEST(Living, release_deletes_only_for_no_owner_or_the_owner) {
  Holder model, stranger;
  deaths.clear();

  Probe* unowned = new Probe("unowned");
  unowned->release(&stranger);
  EXPECT_EQ(deaths, std::vector<std::string>{"unowned"});

  Probe* owned = new Probe("owned");
  owned->set_owner(&model);
  EXPECT_EQ(owned->owner(), &model);
  owned->release(&stranger);
  owned->release(nullptr);
  EXPECT_EQ(deaths.size(), 1u);  // still there
  owned->release(&model);
  EXPECT_EQ(deaths.back(), "owned");

  Probe* self = new Probe("self");
  self->set_owner(&model);
  self->release();
  EXPECT_EQ(deaths.back(), "self");
  EXPECT_EQ(deaths.size(), 3u);
}
