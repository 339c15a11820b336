/*
 * Tests Boundary_conditions, which starts in vacuum around a model box it never deletes. Its type
 * can switch between "Vacuum" and "Box", and it can swap in copied, adopted or borrowed boxes.
 * Boxes it owns are deleted when they are replaced or when it is destroyed. Counted_box adds one
 * to a caller's counter when destroyed, so each test can read exactly which boxes were deleted.
 * Teller writes its name into a shared list, which exposes the order in which change commands run.
 */
#include "Event/Command.h"
#include "Geometry/Vector_3D_impl.h"
#include "Atom/Point_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Util/Flaw.h"
#include "support/Flaw_description.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QV::Boundary_conditions;
using QV::Box_impl;
using QV::Text;
using QV::Vector_3D_impl;

namespace {

// A box that counts its deletions.
struct Counted_box : Box_impl {
  // Holds a reference to the caller's counter, so the counter must outlive the box; the
  // destructor's increment is the only way these tests observe a deletion.
  explicit Counted_box(int& n) : deleted(n) {}
  ~Counted_box() override { ++deleted; }
  int& deleted;
};

// Appends its name to the shared list on execute, so comparing the list shows which commands ran
// and in what order.
struct Teller : QV::Command {
  Teller(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
  void execute() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

}  // namespace

class Boundary_conditions_tests : public ::testing::Test {
 protected:
  km_test::Log_capture log;  // a failure writes itself to the log
  int model_box_deleted = 0;
  // Declared after model_box_deleted so the counter exists before the box binds to it, since
  // members are initialised in declaration order.
  Counted_box model_box{model_box_deleted};
};

TEST_F(Boundary_conditions_tests, start_in_vacuum_with_the_model_box) {
  {
    Boundary_conditions conditions(model_box);
    EXPECT_EQ(conditions.type(), Text("Vacuum"));
    EXPECT_FALSE(conditions.is_periodic());
    EXPECT_EQ(&conditions.current_box(), &model_box);
    EXPECT_EQ(&conditions.box(), &model_box);
    EXPECT_TRUE(conditions.has_model_box());
    EXPECT_TRUE(conditions.invariant());
  }
  // Zero after the conditions were destroyed: the model box handed to the constructor is used but
  // never owned.
  EXPECT_EQ(model_box_deleted, 0);
}

TEST_F(Boundary_conditions_tests, the_type_is_vacuum_or_box_and_nothing_else) {
  Boundary_conditions conditions(model_box);
  conditions.set_type("Box");
  EXPECT_EQ(conditions.type(), Text("Box"));
  EXPECT_TRUE(conditions.is_periodic());
  EXPECT_EQ(&conditions.box(), &model_box);
  // Matching is exact: wrong case, another word, an empty name and a trailing space each throw a
  // Flaw naming the rejected text, and the type stays "Box".
  for (const char* name : {"box", "Periodic", "", "Vacuum "}) {
    try {
      conditions.set_type(name);
      ADD_FAILURE() << name;
    } catch (const QV::Flaw& flaw) {
      EXPECT_EQ(km_test::flaw_description(flaw), std::string(name) + " - no such type. (Boundary_conditions::set_type)");
    }
    EXPECT_EQ(conditions.type(), Text("Box"));
  }
  conditions.set_type("Vacuum");
  EXPECT_FALSE(conditions.is_periodic());
  EXPECT_EQ(&conditions.current_box(), &model_box);  // the box stays
}

TEST_F(Boundary_conditions_tests, copy_box_makes_an_owned_box_with_the_vectors_at_the_origin) {
  model_box.set_lattice_parameters(10, 11, 12, 90, 90, 120);
  model_box.set_origin(QV::Point_3D_impl(5, 5, 5));
  Boundary_conditions conditions(model_box);
  // Replaces the current box with an owned copy and makes the conditions periodic.
  conditions.copy_box();
  QV::Box& copy = conditions.current_box();
  EXPECT_NE(&copy, &model_box);
  EXPECT_FALSE(conditions.has_model_box());
  EXPECT_TRUE(conditions.is_periodic());
  // The model box's origin was (5, 5, 5), but the copy starts at 0 while keeping the same lattice
  // vectors.
  EXPECT_EQ(copy.origin().x(), 0);
  EXPECT_EQ(copy.origin().z(), 0);
  EXPECT_DOUBLE_EQ(copy.b().x(), model_box.b().x());
  EXPECT_DOUBLE_EQ(copy.b().y(), model_box.b().y());
  EXPECT_DOUBLE_EQ(copy.c_length(), 12);
  // Later changes of the model box do not reach the copy.
  model_box.scale_a(2);
  // The model box's a doubled to 20, yet the copy still reads 10, so the copy shares no data with
  // it.
  EXPECT_DOUBLE_EQ(copy.a_length(), 10);
  conditions.use_model_box();
  EXPECT_TRUE(conditions.has_model_box());
  EXPECT_EQ(&conditions.box(), &model_box);
}

TEST_F(Boundary_conditions_tests, owned_boxes_are_deleted_when_replaced_and_at_the_end) {
  int first_deleted = 0, second_deleted = 0, kept_deleted = 0;
  Counted_box kept(kept_deleted);
  {
    Boundary_conditions conditions(model_box);
    // Adopting hands ownership to the conditions and switches them to periodic.
    conditions.adopt_box(new Counted_box(first_deleted));
    EXPECT_TRUE(conditions.is_periodic());
    EXPECT_FALSE(conditions.has_model_box());
    conditions.adopt_box(new Counted_box(second_deleted));
    // Adopting a second box deleted the first owned one.
    EXPECT_EQ(first_deleted, 1);
    EXPECT_EQ(second_deleted, 0);
    conditions.set_box(kept);
    // set_box with a borrowed box deletes the owned second box, but the borrowed box itself is
    // never deleted (kept_deleted stays 0).
    EXPECT_EQ(second_deleted, 1);
    EXPECT_EQ(&conditions.box(), &kept);
    conditions.set_type("Vacuum");
    conditions.use_model_box();
    // use_model_box set the type back to "Box" even though it was switched to "Vacuum" just
    // before.
    EXPECT_EQ(conditions.type(), Text("Box"));
    EXPECT_TRUE(conditions.has_model_box());
    // Reuses first_deleted, so its final value of 2 counts this box being deleted along with the
    // conditions.
    conditions.adopt_box(new Counted_box(first_deleted));
  }
  EXPECT_EQ(first_deleted, 2);
  EXPECT_EQ(second_deleted, 1);
  EXPECT_EQ(kept_deleted, 0);
  EXPECT_EQ(model_box_deleted, 0);
}

TEST_F(Boundary_conditions_tests, handing_back_the_owned_box_keeps_it) {
  int deleted = 0;
  {
    Boundary_conditions conditions(model_box);
    Counted_box* owned = new Counted_box(deleted);
    conditions.adopt_box(owned);
    // Passing back the owned box through set_box and then adopt_box again must not delete it; it
    // stays owned and is deleted once, at the end.
    conditions.set_box(conditions.current_box());
    conditions.adopt_box(owned);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(&conditions.box(), owned);
    owned->scale_a(0.5);  // still alive
    // The default edge of 40, scaled by 0.5, gives 20, read through the conditions, which proves
    // the box was not freed.
    EXPECT_DOUBLE_EQ(conditions.box().a_length(), 20);
  }
  EXPECT_EQ(deleted, 1);
}

TEST_F(Boundary_conditions_tests, the_model_box_is_never_taken_over) {
  {
    Boundary_conditions conditions(model_box);
    conditions.copy_box();
    // Adopting the model box does not take ownership: has_model_box stays true, and the box is not
    // deleted at the end.
    conditions.adopt_box(&model_box);
    EXPECT_TRUE(conditions.has_model_box());
    EXPECT_TRUE(conditions.is_periodic());
    // A null pointer throws and leaves the model box in place.
    EXPECT_THROW(conditions.adopt_box(nullptr), QV::Flaw);
    EXPECT_EQ(&conditions.box(), &model_box);
  }
  EXPECT_EQ(model_box_deleted, 0);
}

TEST_F(Boundary_conditions_tests, change_commands_run_in_order) {
  std::vector<std::string> ran;
  Boundary_conditions conditions(model_box);
  conditions.change_commands().adopt(new Teller(ran, "first"));
  conditions.change_commands().adopt(new Teller(ran, "second"));
  // Reading the box does not run the commands; they run only through run_change_commands.
  conditions.box();  // no change is pending
  EXPECT_TRUE(ran.empty());
  conditions.run_change_commands();
  // The commands ran in the order they were adopted.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}
