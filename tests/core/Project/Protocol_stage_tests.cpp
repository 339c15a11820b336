/*
 * Tests the three protocol stage kinds (initial conditions, pause, optimization) and the
 * intentions made from a line's first word. The fixture registers a null protocol view, builds an
 * empty unnamed protocol, and swaps the platform counter source for one the test drives by hand,
 * so a pause's timing is set entirely by its idle commands; the destructor puts the previous
 * source back. Stages are read through option and option_at, and user reports that start with
 * "status: " are gathered to see what a stage told the user. Action's deletion flag shows when a
 * stage destroys an idle command it was given.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/No_model.h"
#include "Project/Initialization_stage.h"
#include "Project/Intentions.h"
#include "Project/Optimization_stage.h"
#include "Project/Pause_stage.h"
#include "Project/Protocol_impl.h"
#include "Project/Protocol_view.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "timer/Platform_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using km_test::flaw_description;

namespace {

// An idle command that runs the callback it was built with; if a flag pointer is given, the
// destructor sets that flag, so a test can see when a stage deletes a command it holds.
struct Action : QV::Command {
  explicit Action(std::function<void()> f, bool* deleted = nullptr) : f_(std::move(f)), deleted_(deleted) {}
  ~Action() override {
    if (deleted_) *deleted_ = true;
  }
  void execute() override { f_(); }
  std::function<void()> f_;
  // May be null, in which case the command's destruction is not recorded.
  bool* deleted_;
};

// The counter the pause reads: the test moves it by hand (10 MHz ticks).
std::int64_t hand_ticks = 0;
// Always succeeds and returns hand_ticks, so time in a pause moves only when a test's idle command
// adds ticks.
bool hand_counter(std::int64_t& ticks) {
  ticks = hand_ticks;
  return true;
}
// Always fails, which makes a pause's run throw the counter message.
bool no_counter(std::int64_t&) { return false; }
// One second in the 10 MHz ticks of hand_ticks.
const std::int64_t second = 10000000;

}  // namespace

class Stages : public km_test::Engine_prototypes {
 protected:
  // The view is registered before the protocol is built, and the old counter source is kept for
  // the destructor. Starting the hand counter at 5 s rather than 0 means the pause expectations
  // hold only if a pause measures time from the reading taken at its start.
  Stages() {
    QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
    protocol = std::make_unique<QV::Protocol_impl>("");
    previous_counter = platform::set_counter_source(&hand_counter);
    hand_ticks = 5 * second;
  }
  // set_counter_source returns the source it replaced, so this puts back whatever was there before
  // the fixture.
  ~Stages() override { platform::set_counter_source(previous_counter); }

  // Keeps only reports that begin with the 8-character "status: " prefix, with the prefix cut off:
  // "status: 'T' - unknown key." becomes "'T' - unknown key.". rfind from position 0 is a prefix
  // test.
  std::vector<std::string> statuses() const {
    std::vector<std::string> out;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) == 0) out.push_back(r.substr(8));
    return out;
  }

  std::unique_ptr<QV::Protocol_impl> protocol;
  platform::Counter_source previous_counter = nullptr;
};

TEST_F(Stages, initialization_reads_temperature_pressure_and_comment_as_options) {
  QV::Initialization_stage bare(*protocol, "Initial_conditions");
  EXPECT_STREQ(bare.option("T").c_str(), "298.15 K");
  EXPECT_STREQ(bare.option("P").c_str(), "0 Pa");
  EXPECT_STREQ(bare.option("Comment").c_str(), "");

  QV::Initialization_stage stage(*protocol, "Initial_conditions\t25deg  - keep it\tcalm ");
  // 25 deg is held as 298.15 K (25 + 273.15), while the option text keeps the unit as written.
  EXPECT_DOUBLE_EQ(stage.temperature().value, 298.15);
  EXPECT_STREQ(stage.option("T").c_str(), "25 deg");
  // The "-" after the temperature leaves the pressure open, so the comment starts after it.
  EXPECT_FALSE(stage.pressure().defined);
  // The comment is the rest of the line: the inner tab is kept and the trailing blank is dropped.
  EXPECT_STREQ(stage.option("Comment").c_str(), "keep it\tcalm");

  // set_option reads the same joined number-unit form as a line and writes the option back as
  // number, blank, unit.
  stage.set_option("T", "310K");
  stage.set_option("P", "2 atm");
  stage.set_option("Comment", "two words");
  EXPECT_STREQ(stage.option("T").c_str(), "310 K");
  EXPECT_STREQ(stage.option("P").c_str(), "2 atm");
  EXPECT_STREQ(stage.option("Comment").c_str(), "two words");
  // An unknown key reads as empty text, and the count stays at the three keys T, P and Comment.
  EXPECT_STREQ(stage.option("Length").c_str(), "");
  EXPECT_EQ(stage.option_count(), 3);
}

// Initialization and pause stages leave their options alone on an unknown key and report it as a
// status; the optimization stage has no options and reports nothing, so only two statuses appear,
// in call order.
TEST_F(Stages, unknown_keys_change_nothing_and_are_reported_except_by_the_optimization) {
  QV::Initialization_stage initial(*protocol, "Initial_conditions 300K");
  QV::Pause_stage pause(*protocol, "Pause 5");
  QV::Optimization_stage optimization(*protocol, "Optimization");
  initial.set_option("Temperature", "10K");
  pause.set_option("T", "10K");
  optimization.set_option("Temperature", "10K");
  EXPECT_STREQ(initial.option("T").c_str(), "300 K");
  EXPECT_STREQ(pause.option("Length").c_str(), "5 sec");
  EXPECT_STREQ(optimization.option("T").c_str(), "");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"'Temperature' - unknown key.", "'T' - unknown key."}));
}

// option_at gives each key with its default display text, which is not the value a bare stage
// holds (the default "298 K" against the option "298.15 K"); a pause's default length is the
// number from its own line.
TEST_F(Stages, list_their_options_with_defaults_and_refuse_other_indices) {
  QV::Initialization_stage initial(*protocol, "Initial_conditions");
  QV::Pause_stage pause(*protocol, "Pause 90");
  const struct {
    QV::Protocol_stage* stage;
    int index;
    const char* key;
    const char* default_value;
  } rows[] = {
      {&initial, 0, "T", "298 K"},   {&initial, 1, "P", "1 atm"},       {&initial, 2, "Comment", "No comments"},
      {&pause, 0, "Length", "90"},   {&pause, 1, "Comment", "No comments"},
  };
  for (const auto& r : rows) {
    QV::Text key, default_value;
    r.stage->option_at(r.index, key, default_value);
    EXPECT_STREQ(key.c_str(), r.key);
    EXPECT_STREQ(default_value.c_str(), r.default_value);
  }
  QV::Text key, default_value;
  // Both ends are checked: index 3 against a count of 3, and index -1.
  EXPECT_EQ(flaw_description([&] { initial.option_at(3, key, default_value); }),
            "3 is out of range. Options count is 3.");
  EXPECT_EQ(flaw_description([&] { pause.option_at(-1, key, default_value); }),
            "-1 is out of range. Options count is 2.");

  QV::Optimization_stage optimization(*protocol, "Optimization");
  // Preset so the test can see that option_at on a stage with no options leaves both outputs
  // untouched, whatever the index.
  QV::Text k("kept"), d("too");
  optimization.option_at(0, k, d);
  optimization.option_at(7, k, d);
  EXPECT_STREQ(k.c_str(), "kept");
  EXPECT_STREQ(d.c_str(), "too");
  EXPECT_EQ(optimization.option_count(), 0);
}

TEST_F(Stages, a_pause_waits_its_length_on_the_counter_reporting_each_second) {
  QV::Pause_stage pause(*protocol, "Pause 2.5");
  int idles = 0;
  // The pause keeps and later deletes the command, so it is handed over with new. Each call
  // advances the counter by 3 * second / 10 = 3,000,000 ticks, that is 0.3 s.
  pause.add_idle_command(new Action([&] {
    ++idles;
    hand_ticks += 3 * second / 10;
  }));
  pause.run();
  // Reports come when more than a second passed since the last one: at 1.2 s and 2.4 s; the
  // ninth idle command brings the pause to 2.7 s.
  EXPECT_EQ(statuses(), (std::vector<std::string>{"Pause  (1 sec form 2.5).", "Pause  (2 sec form 2.5)."}));
  // After eight commands 2.4 s have passed, short of 2.5 s, so a ninth runs; a status line comes
  // only at a whole-second crossing and not at the end.
  EXPECT_EQ(idles, 9);
}

TEST_F(Stages, a_pause_of_length_0_returns_at_once_and_a_stop_from_the_idle_command_ends_one) {
  // A length of 0 is already reached when run starts, so the idle command is never called.
  QV::Pause_stage zero(*protocol, "Pause 0");
  int idles = 0;
  zero.add_idle_command(new Action([&] { ++idles; }));
  zero.run();
  EXPECT_EQ(idles, 0);

  QV::Pause_stage day(*protocol, "Pause 86400");
  day.stop();  // a stop before the run does not count
  day.add_idle_command(new Action([&] {
    // The stage is captured by reference inside its own idle command; a stop issued during the run
    // ends it once the command returns, long before the day has passed, and since no ticks are
    // added no status is reported.
    if (++idles == 3) day.stop();
  }));
  day.run();
  EXPECT_EQ(idles, 3);
  EXPECT_TRUE(statuses().empty());
}

TEST_F(Stages, a_pause_without_a_counter_fails_with_the_counter_message) {
  // The fixture destructor restores the previous source after this test.
  platform::set_counter_source(&no_counter);
  QV::Pause_stage pause(*protocol, "Pause 1");
  std::string thrown;
  try {
    pause.run();
  } catch (const char* message) {
    thrown = message;
  }
  EXPECT_EQ(thrown, "Does not support a high-resolution performance counter.");
}

// A pause keeps one idle command: adding a second deletes the first, and the second is deleted
// with the stage. Initialization and optimization stages delete the command during the add call
// itself, since both flags are already set while those stages are alive.
TEST_F(Stages, idle_commands_are_owned_by_every_stage_kind) {
  bool first_gone = false, second_gone = false, initial_gone = false, optimization_gone = false;
  {
    QV::Pause_stage pause(*protocol, "Pause 1");
    pause.add_idle_command(new Action([] {}, &first_gone));
    pause.add_idle_command(new Action([] {}, &second_gone));
    EXPECT_TRUE(first_gone);
    EXPECT_FALSE(second_gone);
  }
  EXPECT_TRUE(second_gone);
  QV::Initialization_stage initial(*protocol, "Initial_conditions");
  initial.add_idle_command(new Action([] {}, &initial_gone));
  QV::Optimization_stage optimization(*protocol, "Optimization");
  optimization.add_idle_command(new Action([] {}, &optimization_gone));
  EXPECT_TRUE(initial_gone);
  EXPECT_TRUE(optimization_gone);
}

// The initial conditions give the protocol's model Maxwell-Boltzmann velocities of the stage's
// temperature: no motion of the centre of mass, and a kinetic temperature 3/2 k T per atom
// within the spread of 1500 atoms (relative deviation sqrt(2 / 4500), about 2 %).
TEST_F(Stages, initial_conditions_give_the_model_velocities_of_their_temperature) {
  // 1500 atoms, two carbons for each oxygen (i % 3 nonzero gives C), on a 15 x 10 x 10 grid spaced
  // 2.0 apart: i % 15 picks x, i / 15 % 10 picks y, i / 150 picks z.
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  QV::Default_builder builder;
  for (int i = 0; i < 1500; ++i) {
    QV::Atom& a = builder.add_atom(*model, QV::Element(i % 3 ? "C" : "O"));
    a.set_position(2.0 * (i % 15), 2.0 * (i / 15 % 10), 2.0 * (i / 150));
  }
  protocol->set_model(*model);
  for (double kelvin : {300.0, 77.0}) {
    // std::to_string(300.0) gives "300.000000", so the line also checks that a decimal number
    // joined to K is read.
    QV::Initialization_stage initial(*protocol, ("Initial_conditions " + std::to_string(kelvin) + "K").c_str());
    initial.run();
    double px = 0, py = 0, pz = 0, twice_kinetic = 0, mass = 0;
    for (int i = 0; i < model->atom_count(); ++i) {
      const QV::Atom& a = model->atom(i);
      const QV::Vector_3D_impl& v = a.kit().velocity();
      const double m = a.dynamics_mass();
      px += m * v.x();
      py += m * v.y();
      pz += m * v.z();
      mass += m;
      twice_kinetic += m * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
    }
    // The square root of the sum of m v^2 times the total mass has the dimension of momentum, so a
    // bound of 1e-12 of it asks for zero momentum up to rounding.
    const double scale = std::sqrt(twice_kinetic * mass);  // a typical momentum
    EXPECT_NEAR(px, 0, 1e-12 * scale);
    EXPECT_NEAR(py, 0, 1e-12 * scale);
    EXPECT_NEAR(pz, 0, 1e-12 * scale);
    const double boltzmann = 0.001987191;  // kcal/(mol K)
    // By equipartition the sum of m v^2 is 3 N k T, so T is that sum over 3 N k; the constant in
    // kcal/(mol K) makes this hold only if m v^2 comes out in kcal/mol.
    const double measured = twice_kinetic / (3 * model->atom_count() * boltzmann);
    // A 10 % band is about five times the 2 % spread expected from 1500 atoms.
    EXPECT_NEAR(measured, kelvin, 0.1 * kelvin);
  }
  // The protocol is pointed back at the null model before the model is freed at the end of the
  // body.
  protocol->set_model(QV::No_model::instance());
}

// Running, starting and stopping it leave the protocol's model where and as fast as it was, and
// tell the user nothing.
TEST_F(Stages, the_optimization_stage_does_nothing) {
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  QV::Default_builder builder;
  for (int i = 0; i < 3; ++i) {
    QV::Atom& a = builder.add_atom(*model, QV::Element("C"));
    a.set_position(1.5 * i, 0.3 * i, 0);
    QV::Vector_3D_impl& v = a.kit().velocity();
    v.set_x(0.1);
    v.set_y(0.2 * i);
    v.set_z(-0.1);
  }
  protocol->set_model(*model);
  // Reports made while setting the model are dropped, so the final check sees only what the
  // optimization stage reports.
  user->reports.clear();
  QV::Optimization_stage optimization(*protocol, "Optimization");
  optimization.run();
  optimization.start();
  optimization.stop();
  for (int i = 0; i < 3; ++i) {
    const QV::Atom& a = model->atom(i);
    // Exact equality: nothing may be recomputed, not even to rounding.
    EXPECT_EQ(a.x(), 1.5 * i);
    EXPECT_EQ(a.y(), 0.3 * i);
    EXPECT_EQ(a.z(), 0.0);
    const QV::Vector_3D_impl& v = a.kit().velocity();
    EXPECT_EQ(v.x(), 0.1);
    EXPECT_EQ(v.y(), 0.2 * i);
    EXPECT_EQ(v.z(), -0.1);
  }
  EXPECT_EQ(user->reports, std::vector<std::string>());
  protocol->set_model(QV::No_model::instance());
}

TEST_F(Stages, intentions_are_made_by_the_first_word_of_a_line) {
  QV::Pause_stage stage(*protocol, "Pause 1");
  const struct {
    const char* word;
    const char* name;
  } known[] = {
      {"Setup_initial_conditions", "Initial conditions"},
      {"Initial_conditions", "Initial conditions"},
      {"Equilibration", "Equilibration"},
      {"Production", "Production"},
      {"Heating", "Heating"},
      {"Cooling", "Cooling"},
      {"Optimization", "Optimization"},
      {"Pause", "Pause"},
  };
  for (const auto& k : known) {
    // Both Setup_initial_conditions and Initial_conditions give the name "Initial conditions"; a
    // freshly made intention has an empty remark and is usable.
    std::unique_ptr<QV::Intention> intention(QV::make_intention(k.word, stage));
    EXPECT_STREQ(intention->name().c_str(), k.name);
    EXPECT_STREQ(intention->remark().c_str(), "");
    EXPECT_TRUE(intention->is_usable());
  }
  for (const char* unknown : {"heating", "Pause ", "", "Simulation"})
    EXPECT_EQ(flaw_description([&] { delete QV::make_intention(unknown, stage); }), "No intention.") << unknown;

  // A new stage carries the null intention until it gets a real one.
  QV::Intention& none = stage.intention();
  EXPECT_STREQ(none.name().c_str(), "");
  EXPECT_EQ(flaw_description([&] { none.check(); }), "No intention.");
  EXPECT_EQ(flaw_description([&] { none.confirm(); }), "No intention.");
  EXPECT_EQ(flaw_description([&] { none.is_usable(); }), "No intention.");
  // After this the stage reports the real intention's name instead of the null one.
  stage.set_intention(QV::make_intention("Pause", stage));
  EXPECT_STREQ(stage.intention().name().c_str(), "Pause");
}

TEST_F(Stages, intentions_check_the_length_of_their_stage) {
  QV::Pause_stage stage(*protocol, "Pause 1");
  const struct {
    const char* intention;
    const char* length;
    bool ok;
    const char* remark;
  } cases[] = {
      {"Equilibration", "0 ps", false, "No steps in simulation."},
      {"Equilibration", "10 ps", true, ""},
      {"Production", "0 fs", false, "No steps in simulation."},
      {"Heating", "0 ps", false, "No steps in simulation."},
      {"Heating", "1 fs", true, ""},
      {"Cooling", "0 ns", false, "No steps in simulation."},
      {"Cooling", "5 ps", true, ""},
      {"Optimization", "0 ps", true, ""},
      {"Initial_conditions", "0 ps", true, ""},
      {"Production", "-5 ps", false, "No steps in simulation."},
      {"Production", "1e9 ps", false,
       "Run length 1e+09 ps in steps of 0.003 ps: 3.33333e+11 steps are more than a run can count."},
      {"Pause", "86400 sec", true, ""},
      {"Pause", "86401 sec", false, "Pause is a longer than a day."},
  };
  for (const auto& c : cases) {
    stage.set_option("Length", c.length);
    std::unique_ptr<QV::Intention> intention(QV::make_intention(c.intention, stage));
    // check returns the verdict and leaves its reason in remark, which is read next.
    EXPECT_EQ(intention->check(), c.ok) << c.intention << " " << c.length;
    EXPECT_STREQ(intention->remark().c_str(), c.remark) << c.intention << " " << c.length;
  }
}
