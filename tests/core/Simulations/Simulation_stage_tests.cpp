/*
 * Tests how a protocol stage built from a one-line protocol file exposes its options as text,
 * builds and replaces its simulator, and runs it on the protocol's model. The fixture builds a
 * dynamic model with a water cube and hands it to a fresh protocol. Each test writes its line with
 * load, which makes the protocol parse the file and returns stage 0. The tests then check option
 * parsing and rejection, step counts derived from the length and step length, the set of monitors,
 * and the report files a run leaves behind.
 */
#include "ChemTools/Dynamics_link_impl.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model_kit.h"
#include "Project/Protocol_impl.h"
#include "Project/Protocol_view.h"
#include "Project/Simulation_stage.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Thermostat.h"
#include "Util/Text.h"
#include "core/Simulations/Dynamics_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class Simulation_stages : public km_test::Dynamics_run_fixture {
 protected:
  void SetUp() override {
    Dynamics_run_fixture::SetUp();
    QV::register_dynamics_link();
    QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
    model = dynamic_model("Smooth");
    add_water_cube(*model, 2);
    protocol = std::make_unique<QV::Protocol_impl>("");
    protocol->set_model(*model);
  }
  void TearDown() override {
    // The protocol is released before the model it was handed, the reverse of SetUp, and the base
    // fixture's teardown runs last.
    protocol.reset();
    model.reset();
    Dynamics_run_fixture::TearDown();
  }
  QV::Simulation_stage& load(const std::string& line) {
    const std::string file = root() + "protocol.txt";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before load reads it.
    std::ofstream(file) << line << "\n";
    protocol->load(file.c_str());
    // The reference dynamic_cast throws std::bad_cast if stage 0 is not a simulation stage, so the
    // test fails rather than holding a wrong reference.
    return dynamic_cast<QV::Simulation_stage&>(protocol->stage(0));
  }
  bool exists(const std::string& name) const { return std::ifstream(root() + "Report/" + name).good(); }
  static std::string text(const QV::Text& t) { return t.c_str(); }

  std::unique_ptr<QV::Model> model;
  std::unique_ptr<QV::Protocol_impl> protocol;
};

TEST_F(Simulation_stages, run_the_simulator_of_their_line_on_the_protocols_model_and_leave_its_tables_and_frame) {
  QV::Simulation_stage& stage = load("Production MD 4fs 310K 1atm with Andersen then Isokinetic");
  EXPECT_EQ(text(stage.option("Method")), "MD");
  EXPECT_EQ(text(stage.option("Step length")), "0.003");
  EXPECT_EQ(text(stage.option("Comment")), "with Andersen then Isokinetic");
  // Step length is in picoseconds: 0.001 ps makes the 4 fs run exactly 4 steps, which the step
  // count checked below confirms.
  stage.set_option("Step length", "0.001");
  QV::MD_simulator& simulator = dynamic_cast<QV::MD_simulator&>(stage.simulator());
  simulator.set_method("Velocity_verlet");
  // Of the two thermostats named in the line, the later one, Isokinetic, is the one the simulator
  // holds.
  EXPECT_EQ(text(simulator.thermostat().name()), "Isokinetic");
  stage.run();
  EXPECT_EQ(simulator.steps(), 4);
  EXPECT_NEAR(simulator.duration().time_step, 0.001, 1e-12);
  EXPECT_DOUBLE_EQ(simulator.temperature().value, 310);
  EXPECT_TRUE(simulator.thermostat_on());
  EXPECT_TRUE(simulator.barostat_on());
  // Converts the pressure from kcal/mol per cubic ångström to pascals, using 4186 J per kcal,
  // Avogadro's number and 1e-30 m³ per Å³; 1 atm is 101325 Pa, checked to within 1 Pa.
  EXPECT_NEAR(simulator.pressure() * 4186 / (6.02213665167516e23 * 1e-30), 101325, 1);
  EXPECT_EQ(&simulator.model().target(), &protocol->model());  // which follows the protocol
  // No busy mark is left on the model's kit once the run returns.
  EXPECT_EQ(model->kit().busy, 0);
  EXPECT_TRUE(exists("step 0.xmol"));
  EXPECT_TRUE(exists("dyn_Temperature.xls"));
  EXPECT_TRUE(exists("dyn_Pressure.xls"));
  // A stage starts with eight monitors, and the additions below are counted from this number.
  EXPECT_EQ(stage.monitor_count(), 8);
}

// Every index below the option count has a row in the option table.
TEST_F(Simulation_stages, list_as_many_options_as_their_table_holds) {
  QV::Simulation_stage& stage = load("Equilibration MD 2ps 300K 1atm");
  QV::Text key, value;
  for (int i = 0; i < stage.option_count(); ++i) {
    stage.option_at(i, key, value);
    EXPECT_FALSE(key.is_blank()) << i;
  }
  // After the loop, key holds the last row's key, which is Comment.
  EXPECT_EQ(text(key), "Comment");
  // One past the last index is out of range and throws QV::Flaw.
  EXPECT_THROW(stage.option_at(stage.option_count(), key, value), QV::Flaw);
}

// A step length is one number: "0.001x" is not 0.001, nor "abc" 0; such a text is reported and
// the step length stays.
TEST_F(Simulation_stages, a_step_length_that_is_not_one_number_is_reported_and_changes_nothing) {
  QV::Simulation_stage& stage = load("Equilibration MD 2ps 300K 1atm");
  stage.set_option("Step length", "0.002");
  // Trailing text, no digits, a value that overflows a double, and an empty text are each refused.
  for (const char* typed : {"0.001x", "abc", "1e999", ""}) {
    // Clearing the reports first leaves exactly the one report that this input produced.
    user.reports.clear();
    stage.set_option("Step length", typed);
    EXPECT_EQ(text(stage.option("Step length")), "0.002") << typed;
    EXPECT_EQ(user.reports, std::vector<std::string>{std::string("error: The step length '") + typed +
                                                     "' is not one number; it stays 0.002."});
  }
}

TEST_F(Simulation_stages, options_travel_as_text_and_a_new_method_replaces_the_simulator) {
  QV::Simulation_stage& stage = load("Heating MD 10ps 300K 1atm");
  stage.set_option("Length", "1234567.8 fs");
  // Lengths are kept as text with six significant digits, so 1234567.8 comes back as 1.23457e+06.
  EXPECT_EQ(text(stage.option("Length")), "1.23457e+06 fs");
  stage.set_option("Length", "10ps");
  stage.set_option("Step length", "0.002");
  stage.set_up();
  // 10 ps at 0.002 ps per step gives 5000 steps.
  EXPECT_EQ(stage.simulator().steps(), 5000);
  QV::Simulator* before = &stage.simulator();
  stage.simulator().add_monitor("Collect_kinetic_energy");
  EXPECT_EQ(stage.monitor_count(), 9);
  // A second monitor of a class the stage has would write its table twice over: the one there
  // serves, and the user is told.
  user.reports.clear();
  stage.simulator().add_monitor("Collect_kinetic_energy");
  stage.simulator().add_monitor("Collect_temperature");
  EXPECT_EQ(stage.monitor_count(), 9);
  // One info report is expected for each refused monitor: the repeated kinetic-energy collector,
  // and a temperature collector the stage already had.
  ASSERT_EQ(user.reports.size(), 2u);
  EXPECT_EQ(user.reports[0].rfind("info: The run already has the ", 0), 0u) << user.reports[0];
  EXPECT_NE(user.reports[0].find(": it is kept, and no second one is added."), std::string::npos);
  // Setting Method, even to the same MD, builds a new simulator, so the added monitor is gone and
  // the count is back to 8.
  stage.set_option("Method", "MD");
  EXPECT_NE(&stage.simulator(), before);
  EXPECT_EQ(stage.monitor_count(), 8);
  // An unknown method name raises a QV::Flaw whose description comes from the prototype lookup.
  EXPECT_EQ(km_test::flaw_description([&] { stage.set_option("Method", "MC2"); }), "Prototype of \"MC2\" exist");
}

}  // namespace
