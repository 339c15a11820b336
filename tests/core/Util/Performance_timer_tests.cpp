#include "Util/Performance_timer.h"

#include "timer/Platform_timer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A counter the test sets by hand; every read costs `step` ticks, like a real call would.
std::int64_t counter_now = 0;
std::int64_t counter_step = 0;

bool hand_counter(std::int64_t& ticks) {
  ticks = counter_now;
  counter_now += counter_step;
  return true;
}

class Hand_counter : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = platform::set_counter_source(&hand_counter); }
  void TearDown() override { platform::set_counter_source(previous_); }

 private:
  platform::Counter_source previous_ = nullptr;
};

const std::int64_t two_32 = std::int64_t(1) << 32;

}  // namespace

TEST_F(Hand_counter, calibration_removes_the_cost_of_a_lap_call) {
  counter_now = 1000;
  counter_step = 7;
  QV::Performance_timer timer;  // arms, then measures one lap call: 7 ticks
  EXPECT_EQ(timer.lap(), 0);
  EXPECT_EQ(timer.lap(), 0);
  EXPECT_EQ(timer.frequency(), 10000000);
}

TEST_F(Hand_counter, lap_is_right_across_a_wrap_of_the_low_word) {
  struct Case {
    std::int64_t start;  // counter when the lap begins
    std::int64_t ticks;  // ticks that pass before the next lap
  };
  const Case cases[] = {
      {two_32 - 100, 1000},                   // wraps from 0xFFFFFF9C to 0x384
      {5 * two_32 - 1, 2},                    // wraps right after the start
      {3 * two_32 - 5000000, 15000000},       // 1.5 s at 10 MHz across the wrap
      {7 * two_32 - 1, 2147483647 - 1},       // the longest lap that fits, across a wrap
      {123456789, 60LL * 10000000},           // a minute, no wrap
  };
  for (const Case& c : cases) {
    counter_now = c.start;
    counter_step = 3;
    QV::Performance_timer timer;
    counter_now = c.start;
    timer.lap();  // the lap starts at c.start + 3, after this call's own reading
    counter_now = c.start + 3 + c.ticks + 3;  // plus the 3 ticks of overhead the lap takes off
    EXPECT_EQ(timer.lap(), c.ticks) << c.start;
  }
}

TEST_F(Hand_counter, now_seconds_divides_by_the_frequency) {
  counter_now = 1;
  counter_step = 0;
  QV::Performance_timer timer;
  counter_now = 25000000;
  EXPECT_DOUBLE_EQ(timer.now_seconds(), 2.5);
  // The whole 64-bit reading counts, not only its low word.
  counter_now = 10 * two_32;
  EXPECT_DOUBLE_EQ(timer.now_seconds(), 10.0 * 4294967296.0 / 1e7);
}

TEST(Performance_timer, process_wide_instance_is_one_object) {
  QV::Performance_timer& a = QV::Performance_timer::instance();
  EXPECT_EQ(&a, &QV::Performance_timer::instance());
  EXPECT_EQ(a.frequency(), 10000000);
}
