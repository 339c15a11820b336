/*
 * Checks the simulator made under the name "MC": its step count can be set and drops to zero when
 * the length's time step is zeroed, its defaults differ from the class prototype's, and each
 * configuring or running call raises a flaw whose text is "Fix me". The run fixture is used only
 * to get a model. flaw_description turns a raised flaw into its text so each refusal can be
 * compared. A refused command passed by pointer must still be deleted, and a refused start or run
 * must leave the model's busy counter and the monitor list as they were.
 */
#include "Measures/Duration_unit.h"
#include "Measures/Temperature_unit.h"
#include "Model/Model_kit.h"
#include "Simulations/MC_simulator.h"
#include "Util/Text.h"
#include "core/Simulations/Dynamics_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using km_test::flaw_description;

class MC_simulators : public km_test::Dynamics_run_fixture {};

TEST_F(MC_simulators, count_steps_of_their_length_and_fail_to_configure_or_run) {
  std::unique_ptr<QV::Simulator> s(QV::create_simulator("MC"));
  EXPECT_EQ(std::string(s->name().c_str()), "MC");
  EXPECT_FALSE(s->has_duration());
  // A made simulator counts 10000 steps where the prototype counts 666, so the two are checked
  // separately.
  EXPECT_EQ(s->steps(), 10000);
  EXPECT_EQ(QV::MC_simulator::prototype().steps(), 666);
  EXPECT_DOUBLE_EQ(s->duration().value, QV::Duration_unit().value);
  // 123457 * 0.003 / 0.003 comes back a hair below 123457.
  for (int n : {500, 0, 1, 123457}) {
    s->set_steps(n);
    EXPECT_EQ(s->steps(), n);
  }
  // Zeroing the length's time step through the concrete type makes steps() answer 0, whatever
  // count the loop last set.
  dynamic_cast<QV::MC_simulator&>(*s).length.time_step = 0;
  EXPECT_EQ(s->steps(), 0);
  EXPECT_FALSE(s->thermostat_on());
  EXPECT_FALSE(s->barostat_on());
  // Choosing a thermostat is accepted without a flaw, unlike every call in the list below.
  s->choose_thermostats("Berendsen");
  QV::Temperature_unit t;
  const std::vector<std::function<void()>> refused = {
      [&] { s->is_running(); },          [&] { s->stop(); },
      [&] { s->prepare(); },             [&] { s->set_duration(QV::Duration_unit()); },
      [&] { s->note_temperature(t); },   [&] { s->temperature(); },
      [&] { s->set_temperature(t); },    [&] { s->pressure(); },
      [&] { s->set_pressure(1); },       [&] { s->set_thermostat_on(true); },
      [&] { s->set_barostat_on(true); }, [&] { s->add_monitor("Collect_energy"); },
      [&] { s->remove_finish(nullptr); }, [&] { s->remove_step_finished(nullptr); }};
  // Each call must raise a flaw whose text is exactly "Fix me"; no flaw, or any other text, fails
  // the check.
  for (const auto& op : refused) EXPECT_EQ(flaw_description(op), "Fix me");
}

// A refused command is not kept; it must not be lost either.
TEST_F(MC_simulators, delete_the_commands_they_refuse) {
  std::unique_ptr<QV::Simulator> s(QV::create_simulator("MC"));
  bool deleted = false;
  // Sets the caller's flag in its destructor, so the test can see that a refused command was
  // deleted rather than kept.
  struct Watched : QV::Command {
    explicit Watched(bool& d) : deleted(d) {}
    ~Watched() override { deleted = true; }
    void execute() override {}
    bool& deleted;
  };
  EXPECT_EQ(flaw_description([&] { s->add_step_finished(new Watched(deleted)); }), "Fix me");
  EXPECT_TRUE(deleted);
  deleted = false;
  EXPECT_EQ(flaw_description([&] { s->add_finish(new Watched(deleted)); }), "Fix me");
  EXPECT_TRUE(deleted);
}

TEST_F(MC_simulators, a_run_fails_and_leaves_the_run_counter_where_it_was) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_gas(*m, 2);
  std::unique_ptr<QV::Simulator> s(QV::create_simulator("MC"));
  s->set_model(*m);
  EXPECT_EQ(flaw_description([&] { s->start(); }), "Fix me");
  EXPECT_EQ(flaw_description([&] { s->run(); }), "Fix me");
  // After the failed start and run the model is no longer marked busy: the counter is back at 0
  // and no monitor was added.
  EXPECT_EQ(m->kit().busy, 0);
  EXPECT_EQ(s->monitor_count(), 0);
  s->reset_monitors();
}

}  // namespace
