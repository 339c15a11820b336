/*
 * Checks the single Phase_profile that times phases. step() adds the seconds since the last mark
 * to one accumulator and takes a new mark, but only while enabled; elapsed_seconds() reads the
 * time without moving the mark. clear_counters and reset differ in what they keep, and listeners
 * are commands run in order and deleted on clearing. report() writes one log record listing the
 * non-zero counters in a fixed order, with a sum. Time comes from a hand-set counter installed as
 * the platform source, so every duration is exact.
 */
#include "Interaction/Phase_profile.h"

#include "Event/Command.h"
#include "support/Log_capture.h"
#include "timer/Platform_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using QV::Phase_profile;

namespace {

// The counter is set by hand (10 MHz: 10,000,000 ticks are one second); reads are counted.
std::int64_t ticks = 0;
int reads = 0;

// This always succeeds and gives the current hand-set value; reads lets a test see whether the
// profile read the clock at all.
bool hand_counter(std::int64_t& t) {
  t = ticks;
  ++reads;
  return true;
}

const std::int64_t second = 10000000;

// Every test starts from a fresh, disabled profile with no listeners and a mark at tick 0,
// and leaves it that way for whoever uses the one profile next.
class Profile : public ::testing::Test {
 protected:
  // The previous source is kept so TearDown can restore it. ticks is zeroed before fresh(), so
  // reset takes its mark at tick 0.
  void SetUp() override {
    previous_ = platform::set_counter_source(&hand_counter);
    ticks = 0;
    fresh();
  }
  void TearDown() override {
    fresh();
    platform::set_counter_source(previous_);
  }
  // Clearing the listeners before reset deletes any that a test left behind.
  static void fresh() {
    Phase_profile& p = Phase_profile::instance();
    p.enabled = false;
    p.listeners.clear();
    p.reset();
  }
  Phase_profile& p = Phase_profile::instance();

 private:
  platform::Counter_source previous_ = nullptr;
};

// Every accumulator, with its name, in field order.
std::vector<std::pair<const char*, double*>> all_counters(Phase_profile& p) {
  // Tests walk this list to set or check every accumulator at once; count is not among them.
  return {{"outer", &p.outer},
          {"make_list", &p.make_list},
          {"make_sublist", &p.make_sublist},
          {"calc_nonbonded_force", &p.calc_nonbonded_force},
          {"add_atom_force", &p.add_atom_force},
          {"add_bond_force", &p.add_bond_force},
          {"add_full_nonbonded_force", &p.add_full_nonbonded_force},
          {"add_long_force", &p.add_long_force},
          {"add_switching_force", &p.add_switching_force},
          {"add_water_force", &p.add_water_force},
          {"flush_force", &p.flush_force},
          {"other", &p.other},
          {"kick", &p.kick},
          {"drift", &p.drift},
          {"lock", &p.lock},
          {"update", &p.update},
          {"device_outer", &p.device_outer},
          {"set_atom_force", &p.set_atom_force},
          {"atom_force_to_device", &p.atom_force_to_device},
          {"nonbonded_force", &p.nonbonded_force},
          {"atom_force_from_device", &p.atom_force_from_device},
          {"get_atom_force", &p.get_atom_force},
          {"free", &p.free}};
}

std::string report_of(Phase_profile& p) {
  km_test::Log_capture log;
  p.report();
  // One record means the whole report is written in a single log call.
  EXPECT_EQ(log.records().size(), 1u) << "the report is one record";
  return log.all();
}

struct Appending : QV::Command {
  Appending(std::vector<std::string>& seen, const char* name) : seen(seen), name(name) {}
  // The destructor leaves a trace, so a test can see when the profile deletes a listener.
  ~Appending() override { seen.push_back(std::string("~") + name); }
  void execute() override { seen.push_back(name); }
  std::vector<std::string>& seen;
  const char* name;
};

}  // namespace

TEST_F(Profile, is_one_object_starting_disabled_with_nothing_counted) {
  EXPECT_EQ(&Phase_profile::instance(), &p);
  EXPECT_FALSE(p.enabled);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.listeners.size(), 0);
  for (auto& c : all_counters(p)) EXPECT_EQ(*c.second, 0) << c.first;
}

TEST_F(Profile, a_step_adds_the_time_since_the_last_step_of_any_phase) {
  p.enabled = true;
  ticks = 2 * second;
  // The mark is at tick 0, so make_list gets 2 s. Then other gets 0.5, make_list another 0.25 for
  // 2.25 in all, and lock gets 1.
  p.step(p.make_list);
  ticks += second / 2;
  p.step(p.other);
  ticks += second / 4;
  p.step(p.make_list);
  ticks += second;
  p.step(p.lock);
  EXPECT_DOUBLE_EQ(p.make_list, 2.25);
  EXPECT_DOUBLE_EQ(p.other, 0.5);
  EXPECT_DOUBLE_EQ(p.lock, 1.0);
  EXPECT_DOUBLE_EQ(p.elapsed_seconds(), 0.0) << "the last step took the mark";
}

TEST_F(Profile, while_disabled_a_step_neither_counts_nor_reads_the_counter_nor_moves_the_mark) {
  ticks = 3 * second;
  reads = 0;
  // Every counter is stepped while disabled, at 3 s.
  for (auto& c : all_counters(p)) p.step(*c.second);
  EXPECT_EQ(reads, 0);
  for (auto& c : all_counters(p)) EXPECT_EQ(*c.second, 0) << c.first;
  // Enabling later counts from the old mark: disabled steps took none.
  p.enabled = true;
  p.step(p.other);
  // The mark is still at tick 0, so other gets all 3 s.
  EXPECT_DOUBLE_EQ(p.other, 3.0);
}

TEST_F(Profile, elapsed_seconds_measures_from_the_same_mark_each_time) {
  ticks = second;
  p.take_mark();
  ticks = second + second / 10;
  // The readings are 0.1 s and 0.3 s after the mark at 1 s; a read that moved the mark would give
  // 0.2 the second time.
  const double first = p.elapsed_seconds();
  ticks = second + second * 3 / 10;
  const double second_reading = p.elapsed_seconds();
  EXPECT_DOUBLE_EQ(first, 0.1);
  EXPECT_DOUBLE_EQ(second_reading, 0.3);
}

TEST_F(Profile, clear_counters_keeps_count_and_mark_while_reset_clears_all_and_takes_a_mark) {
  p.count = 7;
  for (auto& c : all_counters(p)) *c.second = 1.5;
  ticks = 4 * second;
  p.clear_counters();
  for (auto& c : all_counters(p)) EXPECT_EQ(*c.second, 0) << c.first;
  EXPECT_EQ(p.count, 7);
  // The mark taken at tick 0 in SetUp survives, so 4 s have passed.
  EXPECT_DOUBLE_EQ(p.elapsed_seconds(), 4.0);

  for (auto& c : all_counters(p)) *c.second = 2.5;
  p.reset();
  EXPECT_EQ(p.count, 0);
  for (auto& c : all_counters(p)) EXPECT_EQ(*c.second, 0) << c.first;
  // reset took its mark at 4 s, the current tick.
  EXPECT_DOUBLE_EQ(p.elapsed_seconds(), 0.0);
}

TEST_F(Profile, listeners_run_in_order_each_time_and_are_deleted_on_clearing) {
  std::vector<std::string> seen;
  p.listeners.append(new Appending(seen, "panel"));
  p.listeners.append(new Appending(seen, "plot"));
  p.run_listeners();
  p.run_listeners();
  EXPECT_EQ(seen, (std::vector<std::string>{"panel", "plot", "panel", "plot"}));
  // Clearing deletes the commands in the order they were appended; the run after it adds nothing.
  p.listeners.clear();
  p.run_listeners();
  EXPECT_EQ(seen, (std::vector<std::string>{"panel", "plot", "panel", "plot", "~panel", "~plot"}));
}

TEST_F(Profile, report_after_reset_has_the_header_the_device_line_and_a_zero_sum) {
  // Even with nothing counted, the header, the device line and a zero sum appear.
  EXPECT_EQ(report_of(p), "\nList_interactions 0\nCUDA_interactions\n... \n0 Sum\n \n\n");
}

TEST_F(Profile, report_lists_the_counters_that_are_not_zero_in_its_own_order) {
  p.count = 2;
  p.outer = 0.5;
  p.other = 0.25;
  p.make_sublist = 1e-7;
  p.add_atom_force = 0.125;
  p.add_water_force = 3;
  p.flush_force = 0.0625;
  p.nonbonded_force = 2;
  p.free = 1;
  // Not part of the report, and not of its sum.
  p.kick = p.drift = p.lock = p.update = 100;
  // The report order is not field order: other follows outer, the device counters come next, and
  // flush_force comes last, after free.
  EXPECT_EQ(report_of(p),
            "\nList_interactions 2\n"
            "0.5 outer\n"
            "0.25 other\n"
            "1e-07 make_sublist\n"
            "0.125 add_atom_force\n"
            "3 add_water_force\n"
            "CUDA_interactions\n..."
            "2 nonbonded_force\n..."
            "1 free\n"
            "0.0625 flush_force\n"
            " \n"
            "13.875 Sum\n \n\n");  // 2 x 6.9375001, with six significant digits
}

TEST_F(Profile, report_gives_every_counter_its_label) {
  struct Case {
    // A member pointer lets one loop set each counter in turn.
    double Phase_profile::*counter;
    const char* line;  // what the counter's value 1.5 adds to the report
  };
  const Case cases[] = {
      {&Phase_profile::outer, "1.5 outer\n"},
      {&Phase_profile::other, "1.5 other\n"},
      {&Phase_profile::make_list, "1.5 make_list\n"},
      {&Phase_profile::make_sublist, "1.5 make_sublist\n"},
      {&Phase_profile::calc_nonbonded_force, "1.5 calc_nonbonded_force\n"},
      {&Phase_profile::add_atom_force, "1.5 add_atom_force\n"},
      {&Phase_profile::add_bond_force, "1.5 add_bond_force\n"},
      {&Phase_profile::add_full_nonbonded_force, "1.5 add_full_nonbonded_force\n"},
      {&Phase_profile::add_long_force, "1.5 add_long_force\n"},
      {&Phase_profile::add_switching_force, "1.5 add_switching_force\n"},
      {&Phase_profile::add_water_force, "1.5 add_water_force\n"},
  };
  for (const Case& c : cases) {
    // reset zeroes the previous case's counter, so only one counter shows.
    p.reset();
    p.count = 3;
    p.*c.counter = 1.5;
    // Sum is count times the one counter: 3·1.5 = 4.5.
    EXPECT_EQ(report_of(p), std::string("\nList_interactions 3\n") + c.line + "CUDA_interactions\n... \n4.5 Sum\n \n\n")
        << c.line;
  }
  // These print inside the device section; device_outer uses the same label as outer but appears
  // there, not with the host counters.
  const Case device[] = {
      {&Phase_profile::device_outer, "1.5 outer\n..."},
      {&Phase_profile::set_atom_force, "1.5 set_atom_force\n..."},
      {&Phase_profile::atom_force_to_device, "1.5 atom_force_to_device\n..."},
      {&Phase_profile::nonbonded_force, "1.5 nonbonded_force\n..."},
      {&Phase_profile::atom_force_from_device, "1.5 atom_force_from_device\n..."},
      {&Phase_profile::get_atom_force, "1.5 get_atom_force\n..."},
      {&Phase_profile::free, "1.5 free\n"},
      {&Phase_profile::flush_force, "1.5 flush_force\n"},
  };
  for (const Case& c : device) {
    p.reset();
    p.count = 3;
    p.*c.counter = 1.5;
    EXPECT_EQ(report_of(p), std::string("\nList_interactions 3\nCUDA_interactions\n...") + c.line + " \n4.5 Sum\n \n\n")
        << c.line;
  }
}
