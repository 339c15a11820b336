#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Dynamics_link_impl.h"
#include "Measures/Duration_unit.h"
#include "Measures/Temperature_unit.h"
#include "Measures/Monitor/Monitor.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Model/Model_proxy.h"
#include "Interaction/Composite_interaction.h"
#include "Simulations/Hybrid_monte_carlo.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/MD_simulator_impl.h"
#include "Simulations/Thermostat.h"
#include "Storable/Chemistry_link.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "core/Simulations/Dynamics_fixture.h"
#include "Energy/List_interactions.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "support/Flaw_description.h"
#include "support/Hint_action.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

namespace {

class MD_simulators : public km_test::Dynamics_run_fixture {
 protected:
  void SetUp() override {
    Dynamics_run_fixture::SetUp();
    QV::register_dynamics_link();
  }
  std::unique_ptr<QV::Model> water() { return smooth_water_cube(2); }
  bool exists(const std::string& name) const { return std::ifstream(root() + "Report/" + name).good(); }
  std::string first_line(const std::string& name) const {
    std::ifstream in(root() + "Report/" + name);
    std::string line;
    std::getline(in, line);
    return line;
  }
  static std::string text(const QV::Text& t) { return t.c_str(); }
};

TEST_F(MD_simulators, a_kit_simulator_starts_with_its_defaults) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  EXPECT_EQ(s.steps(), 200000);
  EXPECT_NEAR(s.duration().value, 1000, 1e-6);
  EXPECT_NEAR(s.duration().time_step, 0.005, 1e-12);
  EXPECT_DOUBLE_EQ(s.temperature().value, 298.15);
  EXPECT_TRUE(s.thermostat_on());
  EXPECT_FALSE(s.barostat_on());
  EXPECT_EQ(text(s.thermostat().name()), "Berendsen");
  EXPECT_EQ(s.monitor_count(), 8);
  const char* classes[] = {"Collect_temperature", "Collect_molecular_mass_center_temperature", "Collect_density",
                           "Collect_pressure",    "Collect_potential",
                           "Collect_intermolecular_energy", "Collect_energy", "Collect_phase_trajectory"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(text(s.monitor(i).class_name()), classes[i]);
  EXPECT_EQ(km_test::flaw_description([&] { s.monitor(8); }), "No such monitor.");
  EXPECT_EQ(text(s.method_name()), "rRESPA 4");
  EXPECT_EQ(text(m->kit().second_simulator().method_name()), "HMC");
  EXPECT_EQ(text(s.name()), "MD");
  EXPECT_EQ(s.subject(), nullptr);
}

TEST_F(MD_simulators, a_duration_gives_whole_steps_and_a_time_step) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  struct Row {
    double value, step;
    int steps;
  };
  for (const Row& row : {Row{1, 0.003, 334}, Row{0.3, 0.1, 3}, Row{2, 0.001, 2000}}) {
    QV::Duration_unit d;
    d.value = row.value;
    d.time_step = row.step;
    s.set_duration(d);
    EXPECT_EQ(s.steps(), row.steps) << row.value << " " << row.step;
    EXPECT_NEAR(s.duration().value, row.value * row.steps / (row.value / row.step), 1e-9);
  }
}

// A run length that is not above 0, a step that is not, or more steps than an int counts are
// refused with the values named; the run keeps its length.
TEST_F(MD_simulators, lengths_without_a_countable_number_of_steps_are_refused) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  const struct {
    double value, step;
    const char* why;
  } refused[] = {
      {-5, 0.003, "a run needs a length above 0."},
      {0, 0.003, "a run needs a length above 0."},
      {1, 0, "a run needs a time step above 0."},
      {1, -0.001, "a run needs a time step above 0."},
      {1e-7, 0.003, "the run is shorter than one step."},
      {1e9, 0.003, "steps are more than a run can count."},  // 3.3e11 steps
      {2147483.648, 0.001, "steps are more than a run can count."},  // one step more than INT_MAX
      {std::nan(""), 0.003, "a run needs a length above 0."},
  };
  for (const auto& r : refused) {
    QV::Duration_unit d;
    d.value = r.value;
    d.time_step = r.step;
    std::string message = "(nothing thrown)";
    try {
      s.set_duration(d);
    } catch (const QV::Text& why) {
      message = why.c_str();
    }
    const std::string head = std::string("Run length ") + QV::Text(r.value).c_str() + " ps in steps of " +
                             QV::Text(r.step).c_str() + " ps: ";
    EXPECT_EQ(message.rfind(head, 0), 0u) << message;
    EXPECT_NE(message.find(r.why), std::string::npos) << message;
    EXPECT_EQ(s.steps(), 200000);
  }
  QV::Duration_unit most;
  most.value = 2147483.647;  // INT_MAX steps of 1 fs
  most.time_step = 0.001;
  s.set_duration(most);
  EXPECT_EQ(s.steps(), 2147483647);
}

// A run that blows up (here a velocity that is not a number, three steps in) fails, and leaves
// the model as it was before the run: finite, released, and with the same energy; a sound run
// afterwards works.
TEST_F(MD_simulators, a_run_that_blows_up_fails_and_leaves_the_model_as_before) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  const std::vector<double> before = state(*m);
  QV::Composite_interaction& terms = m->kit().interactions();
  const double energy = terms.energy();
  for (const char* method : {"Velocity_verlet", "rRESPA_4"}) {
    s.set_method(method);
    s.set_steps(8);
    int step = 0;
    QV::Command* blow_up = new km_test::Call([&] {
      if (++step == 3) m->atom(4).kit().set_velocity(std::nan(""), 0, 0);
    });
    s.add_step_finished(blow_up);
    EXPECT_ANY_THROW(s.start()) << method;
    s.remove_step_finished(blow_up);
    EXPECT_FALSE(terms.locked()) << method;
    EXPECT_EQ(state(*m), before) << method;
    EXPECT_EQ(terms.energy(), energy) << method;
    EXPECT_EQ(s.start(), 0) << method;
    for (double x : state(*m)) ASSERT_TRUE(std::isfinite(x)) << method;
    EXPECT_NE(state(*m), before) << method;
    set_state(*m, before);
  }
}

// A step far too long for the model heats it without bound, and the force cap keeps the numbers
// finite, so no NaN tells of it: the temperature does. The run stops, says so once, and leaves the
// model as it was before; a sound run then goes on from there.
TEST_F(MD_simulators, a_run_that_leaves_physical_ground_stops_says_so_and_restores_the_start) {
  QV::cut_large_forces_on = true;
  QV::Chemistry_link_impl::install();  // names the atom's type in the log of the first cut
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  const std::vector<double> before = state(*m);
  QV::Composite_interaction& terms = m->kit().interactions();
  const double energy = terms.energy();
  for (const char* method : {"Velocity_verlet", "rRESPA_4"}) {
    s.set_method(method);
    QV::Duration_unit d;
    d.value = 10;
    d.time_step = 0.05;
    s.set_duration(d);
    user.reports.clear();
    EXPECT_ANY_THROW(s.start()) << method;
    int told = 0;
    for (const std::string& r : user.reports) told += r.find("left physical ground") != std::string::npos;
    EXPECT_EQ(told, 1) << method;
    EXPECT_FALSE(terms.locked()) << method;
    EXPECT_EQ(m->kit().busy, 0) << method;
    EXPECT_EQ(state(*m), before) << method;
    EXPECT_EQ(terms.energy(), energy) << method;
    d.value = 0.1;
    d.time_step = 0.001;
    s.set_duration(d);
    user.reports.clear();
    EXPECT_EQ(s.start(), 0) << method;
    EXPECT_TRUE(user.reports.empty()) << method;
    EXPECT_NE(state(*m), before) << method;
    set_state(*m, before);
  }
  QV::Chemistry_link::install(nullptr);
}

// A thermostat that holds the temperature hides a blow-up from the temperature: the energy
// tells it. With each thermostat, and with the barostat on in a periodic box, a step far too long
// stops the run, says so once and leaves the model as it was.
TEST_F(MD_simulators, a_run_that_leaves_physical_ground_stops_whatever_the_thermostat_and_barostat) {
  QV::cut_large_forces_on = true;
  QV::Chemistry_link_impl::install();  // names the atom's type in the log of the first cut
  for (const bool periodic : {false, true})
    for (const char* thermostat : {"Isokinetic", "Berendsen", "Andersen", "Lowe"}) {
      const std::string label = std::string(thermostat) + (periodic ? " with the barostat" : "");
      std::unique_ptr<QV::Model> m = water();
      if (periodic) {
        m->kit().boundary_conditions().use_model_box();
        ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(6.2, 6.2, 6.2));
      }
      QV::MD_simulator& s = m->kit().first_simulator();
      s.set_thermostat(thermostat);
      s.set_barostat_on(periodic);
      QV::Temperature_unit t;
      t.value = 300;
      QV::set_maxwell_boltzmann_velocities(*m, t);
      const std::vector<double> before = state(*m);
      QV::Duration_unit d;
      d.value = 3;
      d.time_step = 0.05;
      s.set_duration(d);
      user.reports.clear();
      EXPECT_ANY_THROW(s.start()) << label;
      int told = 0;
      for (const std::string& r : user.reports) told += r.find("left physical ground") != std::string::npos;
      EXPECT_EQ(told, 1) << label;
      EXPECT_FALSE(m->kit().interactions().locked()) << label;
      EXPECT_EQ(state(*m), before) << label;
    }
  QV::Chemistry_link::install(nullptr);
}

// An energy that is not a number ends the run as one that left physical ground, even under a
// thermostat that keeps the temperature, and the model is put back.
TEST_F(MD_simulators, a_run_whose_energy_is_not_a_number_stops_and_restores_the_start) {
  // The journal outlives the model, whose terms write to it when they go.
  std::vector<std::string> journal;
  std::unique_ptr<QV::Model> m = water();
  auto* term = new km_test::Recording_interaction(journal, "term", 0);
  m->kit().interactions().add(term);
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_method("Velocity_verlet");
  s.set_thermostat("Isokinetic");
  s.set_steps(25);
  const std::vector<double> before = state(*m);
  int step = 0;
  s.add_step_finished(new km_test::Call([&] {
    if (++step == 3) term->set_energy(std::nan(""));
  }));
  user.reports.clear();
  EXPECT_ANY_THROW(s.start());
  EXPECT_LE(step, 10) << "the energy is looked at every tenth step";
  int told = 0;
  for (const std::string& r : user.reports) told += r.find("left physical ground") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(state(*m), before);
}

// An energy that can not be evaluated during a run (here an added term's) ends the run as a
// failure that carries the reason, with the model put back; the monitors' samples alone would
// have let it end as a success.
TEST_F(MD_simulators, a_run_whose_energy_fails_fails_with_the_reason_and_restores_the_start) {
  for (const char* method : {"Velocity_verlet", "rRESPA_4"}) {
    // The journal outlives the model, whose terms write to it when they go.
    std::vector<std::string> journal;
    std::unique_ptr<QV::Model> m = water();
    auto* term = new km_test::Recording_interaction(journal, "term", 0);
    m->kit().interactions().add(term);
    QV::MD_simulator& s = m->kit().first_simulator();
    s.set_method(method);
    s.set_steps(12);
    QV::Temperature_unit t;
    t.value = 300;
    QV::set_maxwell_boltzmann_velocities(*m, t);
    const std::vector<double> before = state(*m);
    int step = 0;
    s.add_step_finished(new km_test::Call([&] {
      if (++step == 4) term->fail_in = "energy";
    }));
    std::string failure;
    try {
      s.start();
    } catch (const QV::Text& text) {
      failure = text.c_str();
    }
    EXPECT_EQ(failure, "term failed in energy") << method;
    EXPECT_EQ(m->kit().busy, 0) << method;
    EXPECT_FALSE(m->kit().interactions().locked()) << method;
    EXPECT_EQ(state(*m), before) << method;
  }
}

// The periodic cell, its three lattice vectors flattened.
std::vector<double> cell_of(QV::Model& m) {
  const QV::Box& box = m.kit().boundary_conditions().current_box();
  std::vector<double> out;
  for (const QV::Vector_3D* v : {&box.a(), &box.b(), &box.c()}) out.insert(out.end(), {v->x(), v->y(), v->z()});
  return out;
}

// However a run fails, it leaves the model as it found it: the positions, the velocities and the
// cell the barostat scaled. Each way a run can fail, in a periodic box with the barostat on.
TEST_F(MD_simulators, a_run_that_fails_puts_back_positions_velocities_and_the_cell_on_every_route) {
  QV::cut_large_forces_on = true;
  QV::Chemistry_link_impl::install();  // names the atom's type in the log of the first cut
  // What a route can reach after each step.
  struct Reach {
    QV::Model& model;
    km_test::Recording_interaction& term;
    bool& fail_update;  // the model's listeners fail when next told that atoms moved
  };
  struct Route {
    const char* name;
    int steps;
    double time_step;  // ps
    std::function<void(int, Reach&)> at_step;  // after each step, counted from 1
    const char* told;  // a part of the failure's text
  };
  const std::vector<Route> routes = {
      {"the energy fails", 12, 0.001,
       [](int step, Reach& r) {
         if (step == 4) r.term.fail_in = "energy";
       },
       "term failed in energy"},
      {"the energy is not a number", 25, 0.001,
       [](int step, Reach& r) {
         if (step == 3) r.term.set_energy(std::nan(""));
       },
       "left physical ground"},
      // Past the check of the tenth step: only the check after the last step sees it.
      {"the energy is not a number at the last step", 12, 0.001,
       [](int step, Reach& r) {
         if (step == 11) r.term.set_energy(std::nan(""));
       },
       "at step 12 the energy is "},
      {"the temperature runs away", 300, 0.012, [](int, Reach&) {},
       "left physical ground"},
      {"a velocity is not a number", 8, 0.001,
       [](int step, Reach& r) {
         if (step == 3) r.model.atom(4).kit().set_velocity(std::nan(""), 0, 0);
       },
       "not a number"},
      {"a step-finished command fails", 8, 0.001,
       [](int step, Reach&) {
         if (step == 5) throw QV::Text("broken command");
       },
       "broken command"},
      // After the loop: the final showing of the last positions.
      {"the final update fails", 8, 0.001,
       [](int step, Reach& r) {
         if (step == 8) r.fail_update = true;
       },
       "listener failed"},
  };
  // The journal and the switch outlive the model, whose terms and listeners may use them when
  // they go.
  bool fail_update = false;
  for (const Route& route : routes) {
    std::vector<std::string> journal;
    fail_update = false;
    std::unique_ptr<QV::Model> m = water();
    m->kit().boundary_conditions().use_model_box();
    ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(6.2, 6.2, 6.2));
    auto* term = new km_test::Recording_interaction(journal, "term", 0);
    m->kit().interactions().add(term);
    QV::MD_simulator& s = m->kit().first_simulator();
    s.set_method("Velocity_verlet");
    s.set_barostat_on(true);
    QV::Duration_unit d;
    d.value = route.steps * route.time_step;
    d.time_step = route.time_step;
    s.set_duration(d);
    ASSERT_EQ(s.steps(), route.steps) << route.name;
    QV::Temperature_unit t;
    t.value = 300;
    QV::set_maxwell_boltzmann_velocities(*m, t);
    const std::vector<double> before = state(*m);
    const std::vector<double> cell = cell_of(*m);
    int step = 0;
    bool cell_moved = false;
    Reach reach{*m, *term, fail_update};
    m->kit().attach(new km_test::Hint_action([&fail_update](QV::Model_event::Hint hint) {
                      if (hint == QV::Model_event::moved && fail_update) throw QV::Text("listener failed");
                    }),
                    true);
    QV::Model* model = m.get();
    s.add_step_finished(new km_test::Call([&, model] {
      cell_moved = cell_moved || cell_of(*model) != cell;
      route.at_step(++step, reach);
    }));
    user.reports.clear();
    std::string failure = "(no failure)";
    try {
      s.start();
    } catch (const QV::Text& text) {
      failure = text.c_str();
    } catch (const QV::Flaw& flaw) {
      failure = km_test::flaw_description(flaw);
    }
    EXPECT_NE(failure.find(route.told), std::string::npos) << route.name << ": " << failure;
    EXPECT_TRUE(cell_moved) << route.name << ": the barostat should have scaled the cell";
    EXPECT_EQ(cell_of(*m), cell) << route.name;
    EXPECT_EQ(state(*m), before) << route.name;
    EXPECT_EQ(m->kit().busy, 0) << route.name;
    EXPECT_FALSE(m->kit().interactions().locked()) << route.name;
  }
  QV::Chemistry_link::install(nullptr);
}

// Hybrid Monte Carlo whose Metropolis test rejects every move; it notes the velocities drawn
// for each move.
class Rejecting_hmc : public QV::HMC {
 public:
  explicit Rejecting_hmc(QV::Model& model) : model_(&model) {}
  void setup_velocities() override {
    QV::HMC::setup_velocities();
    drawn.clear();
    for (int i = 0; i < model_->atom_count(); ++i) {
      const QV::Vector_3D_impl& v = model_->atom(i).kit().velocity();
      drawn.insert(drawn.end(), {v.x(), v.y(), v.z()});
    }
  }
  void accept() override { decide(-1); }
  std::vector<double> drawn;

 private:
  QV::Model* model_;
};

// A rejected move goes back to its start state whole: the start's positions with the velocities
// drawn for the move, not the trajectory's end velocities.
TEST_F(MD_simulators, a_rejected_hybrid_move_puts_back_the_velocities_with_the_positions) {
  std::unique_ptr<QV::Model> m = water();
  QV::Model_as_md_subject subject(*m);
  Rejecting_hmc method(*m);
  method.trajectory_steps = 20;
  QV::MD run(subject, method);
  QV::No_thermostat thermostat;
  QV::Temperature_unit t;
  t.value = 300;
  thermostat.set_temperature(t);
  run.set_thermostat(thermostat);
  run.set_requested_steps(1);
  const std::vector<double> start = state(*m);
  run.execute();
  ASSERT_EQ(method.rejected, 1);
  const std::vector<double> after = state(*m);
  ASSERT_EQ(method.drawn.size() * 2, after.size());
  for (int i = 0; i < m->atom_count(); ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(after[6 * i + k], start[6 * i + k]) << "atom " << i;
      EXPECT_EQ(after[6 * i + 3 + k], method.drawn[3 * i + k]) << "atom " << i;
    }
}

// The energy sampled during a run walks the run's own full list: no second list is made for it
// (the rRESPA run's full list is its subject's; the single-step run's is the interactions' own).
// When the run ends, the lists it made for itself are given back.
TEST_F(MD_simulators, sampling_uses_the_runs_own_lists_and_a_finished_run_gives_them_back) {
  for (const char* method : {"rRESPA_4", "Velocity_verlet"}) {
    std::unique_ptr<QV::Model> m = smooth_water_cube(4);
    m->kit().boundary_conditions().use_model_box();
    ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(12.4, 12.4, 12.4));
    auto& lists = dynamic_cast<QV::List_interactions&>(*m->kit().interactions().member());
    QV::MD_simulator& s = m->kit().first_simulator();
    s.set_method(method);
    QV::Duration_unit d;
    d.value = 0.02;
    d.time_step = 0.001;
    s.set_duration(d);
    for (int i = 0; i < s.monitor_count(); ++i) s.monitor(i).set_period(1);
    std::size_t held_during = 0;
    s.add_step_finished(new km_test::Call([&] {
      held_during = dynamic_cast<QV::Model_as_md_subject&>(*s.subject()).held_bytes();
    }));
    const std::uint64_t builds = lists.list_builds();
    EXPECT_EQ(s.start(), 0) << method;
    if (std::string(method) == "rRESPA_4") {
      EXPECT_EQ(lists.list_builds(), builds) << "the energy made a list of its own";
    }
    EXPECT_GT(held_during, 0u) << method;
    EXPECT_EQ(dynamic_cast<QV::Model_as_md_subject&>(*s.subject()).held_bytes(), 0u) << method;
    EXPECT_EQ(lists.own_list().capacity(), 0) << method;
    // The profiler still shows what the lists held at the end.
    if (std::string(method) == "rRESPA_4") {
      EXPECT_GT(dynamic_cast<QV::Model_as_md_subject&>(*s.subject()).pair_list_entries(3), 0);
    }
  }
}

// A run that runs out of memory gives the model its run name back, as every other failure does.
TEST_F(MD_simulators, a_run_out_of_memory_gives_the_run_name_back) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_steps(3);
  const char* const name = "the user's command";
  m->kit().run_name = name;
  const char* during = nullptr;
  s.add_step_finished(new km_test::Call([&] {
    during = m->kit().run_name;
    throw std::bad_alloc();
  }));
  EXPECT_THROW(s.start(), QV::Text);
  EXPECT_STREQ(during, "A simulation");
  EXPECT_EQ(m->kit().run_name, name);
  EXPECT_EQ(m->kit().busy, 0);
}

// The cap on large forces holds at every level that kicks: two atoms 0.8 A apart push each other
// with about 1e8 kcal/(mol A), yet after one step from rest no atom has gained more speed than
// the cap could give it over the kicks of all four levels (4 time steps of 300 kcal/(mol A)).
TEST_F(MD_simulators, forces_above_the_cap_are_cut_at_every_level_that_kicks) {
  QV::cut_large_forces_on = true;
  QV::Chemistry_link_impl::install();  // names the atom's type in the log of the first cut
  for (const char* method : {"Velocity_verlet", "rRESPA_4", "Shuffled", "MTS_VV"}) {
    std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
    add_gas(*m, 2, "C", 0.8);
    QV::MD_simulator& s = m->kit().first_simulator();
    s.set_method(method);
    s.set_steps(1);
    s.set_thermostat_on(false);
    EXPECT_EQ(s.start(), 0) << method;
    const double dt = 0.005 / 0.04888;  // 5 fs in AKMA time
    for (int i = 0; i < 2; ++i) {
      const QV::Vector_3D_impl& v = m->atom(i).kit().velocity();
      const double speed = std::sqrt(v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
      EXPECT_LE(speed, 4 * dt * QV::Model_as_md_subject::force_cap / m->atom(i).dynamics_mass()) << method;
    }
  }
  QV::Chemistry_link::install(nullptr);
}

TEST_F(MD_simulators, thermostats_and_methods_are_chosen_by_name_and_unknown_names_change_nothing) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  QV::Temperature_unit t;
  t.value = 350;
  s.set_temperature(t);
  s.set_thermostat_on(false);
  s.choose_thermostats("Andersen  Lowe\tIsokinetic");
  EXPECT_EQ(text(s.thermostat().name()), "Isokinetic");
  EXPECT_DOUBLE_EQ(s.temperature().value, 350);
  EXPECT_FALSE(s.thermostat_on());
  s.choose_thermostats("Lowe");
  EXPECT_EQ(text(s.thermostat().name()), "Isokinetic");
  s.set_method("HMC");
  EXPECT_EQ(text(s.method_name()), "HMC");
  EXPECT_EQ(km_test::flaw_description([&] { s.set_method("nothing"); }), "nothing - no such algorithm.");
  EXPECT_EQ(text(s.method_name()), "HMC");
}

TEST_F(MD_simulators, the_registry_clones_prototypes_by_exact_name) {
  EXPECT_EQ(km_test::flaw_description([] { delete QV::create_simulator("md"); }), "Prototype of \"md\" exist");
  std::unique_ptr<QV::Simulator> made(QV::create_simulator("MD"));
  EXPECT_EQ(text(made->name()), "MD");
  EXPECT_EQ(&made->model().target(), &QV::No_model::instance());
  // A second prototype under the name replaces the first.
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator_impl other(*m);
  other.set_method("Velocity_verlet");
  QV::register_simulator("MD", other);
  std::unique_ptr<QV::Simulator> again(QV::create_simulator("MD"));
  QV::register_simulator("MD", QV::MD_simulator_impl::prototype());
  EXPECT_EQ(text(dynamic_cast<QV::MD_simulator&>(*again).method_name()), "rRESPA 4");  // a clone has defaults
}

// Two runs: the tables are written and each run's end leaves one frame of the model.
TEST_F(MD_simulators, runs_write_their_tables_and_one_frame_each_and_keep_the_run_counter) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_method("Velocity_verlet");
  s.set_steps(4);
  for (int i = 0; i < s.monitor_count(); ++i) s.monitor(i).set_period(1);
  EXPECT_EQ(s.start(), 0);
  EXPECT_EQ(m->kit().busy, 0);
  ASSERT_NE(s.subject(), nullptr);
  EXPECT_TRUE(exists("step 0.xmol"));
  EXPECT_FALSE(exists("step 1.xmol"));
  EXPECT_EQ(first_line("step 0.xmol"), std::to_string(m->atom_count()));
  EXPECT_TRUE(exists("dyn_Temperature.xls"));
  EXPECT_TRUE(exists("dyn_Energy.xls"));
  EXPECT_TRUE(exists("algorithm.log"));
  s.start();
  EXPECT_TRUE(exists("step 1.xmol"));
}

// A run that fails lowers the model's run counter again, so the model can be switched later.
TEST_F(MD_simulators, the_run_counter_returns_after_a_failing_run) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_steps(3);
  int seen = -1;
  s.add_step_finished(new km_test::Call([&] {
    seen = m->kit().busy;
    throw QV::Text("broken");
  }));
  EXPECT_THROW(s.start(), QV::Text);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(m->kit().busy, 0);
  EXPECT_FALSE(s.is_running());
}

// Before a run starts, the log says where its trajectory goes, how many frames it gets and about
// how large it will be; the file the run then writes has that many frames and about that size.
TEST_F(MD_simulators, a_run_announces_its_trajectory_and_its_size_before_it_starts) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_method("Velocity_verlet");
  // A step that velocity Verlet integrates flexible water with; the default 5 fs heats it without bound.
  QV::Duration_unit d;
  d.value = 1;
  d.time_step = 0.001;
  s.set_duration(d);
  ASSERT_EQ(s.steps(), 1000);
  s.monitor(7).set_period(1);
  int records_before_run = -1;
  s.add_step_finished(new km_test::Call([&] {
    if (records_before_run < 0) records_before_run = static_cast<int>(log.records().size());
  }));
  log.clear();
  ASSERT_EQ(s.start(), 0);
  const std::string file = root() + "Report/Phase_trajectory.xmol";
  std::string announcement;
  int position = -1;
  for (std::size_t i = 0; i < log.records().size(); ++i)
    if (log.records()[i].rfind("Trajectory: ", 0) == 0) {
      announcement = log.records()[i];
      position = static_cast<int>(i);
    }
  ASSERT_EQ(announcement.rfind("Trajectory: " + file + ", 1000 frames, about ", 0), 0u) << announcement;
  EXPECT_LT(position, records_before_run);
  const double announced = std::stod(announcement.substr(announcement.find("about ") + 6));
  std::ifstream written(file, std::ios::binary | std::ios::ate);
  const double megabytes = static_cast<double>(written.tellg()) / 1e6;
  EXPECT_NEAR(announced, megabytes, 0.05 * megabytes + 0.1) << announcement;
  std::ifstream frames(file);
  int count = 0;
  for (std::string line; std::getline(frames, line);) count += line == std::to_string(m->atom_count());
  EXPECT_EQ(count, 1000);
  // Without frames nothing is announced.
  s.monitor(7).set_on(false);
  log.clear();
  ASSERT_EQ(s.start(), 0);
  for (const std::string& r : log.records()) EXPECT_NE(r.rfind("Trajectory: ", 0), 0u) << r;
}

// A clone starts on the null model; its monitors and its frame must follow the model it is then
// given.
TEST_F(MD_simulators, a_cloned_simulator_watches_the_model_it_simulates) {
  std::unique_ptr<QV::Model> m = water();
  std::unique_ptr<QV::Simulator> s(QV::create_simulator("MD"));
  s->set_model(*m);
  s->set_steps(2);
  for (int i = 0; i < s->monitor_count(); ++i) s->monitor(i).set_period(1);
  dynamic_cast<QV::MD_simulator&>(*s).set_method("Velocity_verlet");
  s->start();
  EXPECT_EQ(first_line("step 0.xmol"), std::to_string(m->atom_count()));
  std::ifstream table(root() + "Report/Phase_trajectory.xmol");
  std::string line;
  std::getline(table, line);
  EXPECT_EQ(line, std::to_string(m->atom_count()));
}

TEST_F(MD_simulators, commands_are_removed_only_from_their_list) {
  std::unique_ptr<QV::Model> m = water();
  QV::MD_simulator& s = m->kit().first_simulator();
  km_test::Call* c = new km_test::Call([] {});
  s.add_finish(c);
  EXPECT_EQ(km_test::flaw_description([&] { s.remove_step_finished(c); }), "No such reference.");
  s.remove_finish(c);
  // A monitor removed from the step list is no longer among the monitors.
  s.remove_step_finished(&s.monitor(0));
  EXPECT_EQ(s.monitor_count(), 7);
  EXPECT_EQ(text(s.monitor(0).class_name()), "Collect_molecular_mass_center_temperature");
}

}  // namespace

namespace {

// Every model holds two simulators, each with a run object: making a model must neither need
// nor touch the run log; the log is written from a run's first line on.
TEST_F(MD_simulators, making_a_model_touches_no_run_log) {
  std::filesystem::remove_all(root() + "Report");
  std::unique_ptr<QV::Model> m;
  EXPECT_NO_THROW(m = water());
  EXPECT_FALSE(std::filesystem::exists(root() + "Report/algorithm.log"));
  std::filesystem::create_directories(root() + "Report");
  QV::MD_simulator& s = m->kit().first_simulator();
  s.set_steps(1);
  s.set_method("Velocity_verlet");
  s.start();
  EXPECT_TRUE(std::filesystem::exists(root() + "Report/algorithm.log"));
}

}  // namespace
