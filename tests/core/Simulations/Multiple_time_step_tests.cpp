#include "Measures/Temperature_unit.h"
#include "Simulations/Hybrid_monte_carlo.h"
#include "Simulations/MD.h"
#include "Simulations/Multiple_time_step.h"
#include "Simulations/Thermostat.h"
#include "core/Simulations/Recording_subject.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using km_test::Recording_subject;

// A thermostat that only holds a target temperature.
class Target : public QV::No_thermostat {
 public:
  explicit Target(double T) {
    T0 = T;
    on = false;
  }
};

// Sums the kick intervals of each force level and the drifts, at full precision.
class Level_subject : public Recording_subject {
 public:
  void kick(double interval, int hint) override {
    kicks[hint] += interval;
    Recording_subject::kick(interval, hint);
  }
  void drift(double interval) override {
    drifts += interval;
    Recording_subject::drift(interval);
  }
  std::map<int, double> kicks;
  double drifts = 0;
};

class Multiple_time_steps : public km_test::User_tree {};

// Over one step every force level is kicked by one time step in all and the positions drift by
// one time step; a hybrid Monte Carlo step is a whole trajectory of such steps.
TEST_F(Multiple_time_steps, each_level_is_kicked_and_the_positions_drift_one_time_step_per_step) {
  struct Row {
    const char* id;
    std::vector<int> levels;
    int steps_per_step;
  };
  const std::vector<Row> rows = {{"MTS_MD", {0, 1, 3}, 1},     {"MTS_VV", {0, 1, 2}, 1},
                                 {"MTS_VP", {0, 1, 2}, 1},     {"rRESPA_4", {0, 2, 3, 4}, 1},
                                 {"Shuffled", {0, 2, 3, 4}, 1}, {"HMC", {0, 2, 3, 4}, 100},
                                 {"ATHMC", {0, 2, 3, 4}, 100}};
  for (const Row& row : rows) {
    Level_subject subject;
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(row.id));
    Target target(300);
    QV::MD md(subject, *method);
    md.set_thermostat(target);
    md.start();
    for (int s = 0; s < 3; ++s) {
      subject.kicks.clear();
      subject.drifts = 0;
      md.method().step();
      const std::map<int, double>& sums = subject.kicks;
      std::vector<int> levels;
      for (const auto& level : sums) {
        levels.push_back(level.first);
        EXPECT_NEAR(level.second / md.time_step(), row.steps_per_step, 1e-9) << row.id << " level " << level.first;
      }
      EXPECT_EQ(levels, row.levels) << row.id;
      EXPECT_NEAR(subject.drifts / md.time_step(), row.steps_per_step, 1e-9) << row.id;
    }
    EXPECT_FALSE(subject.locked) << row.id;
  }
}

int count_from(const std::vector<std::string>& journal, const std::string& entry) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

TEST_F(Multiple_time_steps, rrespa_renews_its_three_lists_every_16_8_and_4_steps) {
  Recording_subject subject;
  QV::rRESPA_4 method;
  QV::MD md(subject, method);
  md.set_requested_steps(33);
  md.execute();
  // The start builds each list once; steps 0..32 rebuild at the multiples of the period.
  EXPECT_EQ(count_from(subject.journal, "list 4 1"), 1 + 3);
  EXPECT_EQ(count_from(subject.journal, "list 3 8 0.7"), 1 + 5);
  EXPECT_EQ(count_from(subject.journal, "list 2 4.5 0.5"), 1 + 9);
  EXPECT_EQ(count_from(subject.journal, "F 4"), 1 + 33);
  EXPECT_EQ(count_from(subject.journal, "F 3 8 3.5"), 1 + 2 * 33);
  EXPECT_EQ(count_from(subject.journal, "F 2 4.5 3.5"), 1 + 4 * 33);
  EXPECT_EQ(count_from(subject.journal, "F 0"), 1 + 8 * 33);
}

// The pair-list settings an edit of the integrator changes are the ones its steps use; a period
// of 0 renews the list at every step instead of dividing by zero.
TEST_F(Multiple_time_steps, edited_list_periods_skins_and_switch_distance_reach_the_steps) {
  struct Row {
    const char* id;
    std::function<void(QV::MD_method&)> edit;
    std::vector<std::pair<std::string, int>> counts;  // over the start and 33 steps
  };
  const auto respa = [](QV::MD_method& m) -> QV::rRESPA_4& { return dynamic_cast<QV::rRESPA_4&>(m); };
  const std::vector<Row> rows = {
      {"rRESPA_4",
       [&](QV::MD_method& m) {
         m.list_period = 2;
         m.skin = 0.25;
         respa(m).list_period_2 = 4;
         respa(m).skin_2 = 0.75;
         respa(m).list_period_3 = 32;
         respa(m).skin_3 = 1.5;
         respa(m).switch_distance = 2.5;
       },
       {{"list 2 4.5 0.25", 1 + 17}, {"list 3 8 0.75", 1 + 9}, {"list 4 1.5", 1 + 2}, {"F 3 8 2.5", 1 + 2 * 33}}},
      {"rRESPA_4", [](QV::MD_method& m) { m.list_period = 0; }, {{"list 2 4.5 0.5", 1 + 33}}},
      {"MTS_VV",
       [](QV::MD_method& m) {
         m.list_period = 8;
         m.skin = 0.25;
         dynamic_cast<QV::Multiple_time_step&>(m).switch_distance = 2;
       },
       {{"list 1 0.25", 1 + 5}, {"F 2 6 2", 1 + 10 * 33}}},
      // Shuffled renews at each of the two middle substeps of its second half.
      {"Shuffled", [](QV::MD_method& m) { m.list_period = 11; }, {{"list 4 0.5", 1 + 2 * 3}}},
      {"Velocity_verlet",
       [](QV::MD_method& m) {
         m.list_period = 3;
         m.skin = 0.25;
       },
       {{"list 5 0.25", 1 + 11}}},
      {"Velocity_verlet", [](QV::MD_method& m) { m.list_period = 0; }, {{"list 5 0.5", 1 + 33}}},
  };
  for (const Row& row : rows) {
    Recording_subject subject;
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(row.id));
    row.edit(*method);
    QV::MD md(subject, *method);
    md.set_requested_steps(33);
    md.execute();
    for (const auto& count : row.counts)
      EXPECT_EQ(count_from(subject.journal, count.first), count.second) << row.id << ": " << count.first;
  }
}

TEST_F(Multiple_time_steps, every_method_starts_with_the_list_settings_it_had_before_they_were_editable) {
  // rRESPA_4's first list is its level-2 list; Shuffled renews its lists every 5 steps.
  const std::vector<std::pair<const char*, int>> periods = {{"rRESPA_4", 4}, {"HMC", 4}, {"MTS_VV", 4},
                                                            {"Shuffled", 5}, {"Velocity_verlet", 4}, {"OPVL", 2}};
  for (const auto& p : periods) {
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(p.first));
    EXPECT_EQ(method->list_period, p.second) << p.first;
    EXPECT_EQ(method->skin, 0.5) << p.first;
  }
  QV::rRESPA_4 respa;
  EXPECT_EQ(respa.list_period_2, 8);
  EXPECT_EQ(respa.list_period_3, 16);
  EXPECT_EQ(respa.skin_2, 0.7);
  EXPECT_EQ(respa.skin_3, 1.0);
  EXPECT_EQ(respa.switch_distance, 3.5);
}

// A subject whose total energy follows a script: each H() answers the next value.
class Scripted_subject : public Recording_subject {
 public:
  double H() override {
    if (script.empty()) return 0;
    const double h = script.front();
    script.pop_front();
    return h;
  }
  double U() override { return u; }
  void set_temperature(const QV::Temperature_unit& t) override {
    temperatures.push_back(t.value);
    Recording_subject::set_temperature(t);
  }
  std::deque<double> script;
  std::vector<double> temperatures;
  double u = 3;
};

// A hybrid method of one trajectory step over a scripted subject, started under a thermostat
// that holds the given temperature; the subject's potential energy is u at the start.
template <class Method>
struct Hybrid_run {
  explicit Hybrid_run(double kelvin, double u = 3) : target(kelvin) {
    subject.u = u;
    method.trajectory_steps = 1;
    md.set_thermostat(target);
    md.start();
  }
  Scripted_subject subject;
  Method method;
  Target target;
  QV::MD md{subject, method};
};

TEST_F(Multiple_time_steps, a_move_that_does_not_raise_the_energy_is_always_accepted) {
  Hybrid_run<QV::HMC> run(300);
  Scripted_subject& subject = run.subject;
  QV::HMC& method = run.method;
  for (int s = 0; s < 500; ++s) {
    const double start = 10.0 * std::sin(s);
    subject.script = {start, start - (s % 3) * 1e-3 * s};  // dH of 0 or below
    method.step();
  }
  EXPECT_EQ(method.accepted, 500);
  EXPECT_EQ(method.rejected, 0);
  EXPECT_EQ(count_from(subject.journal, "restore"), 0);
}

// A rejection puts the start configuration back; its forces and lists must be those of that
// configuration, not of the rejected end point.
TEST_F(Multiple_time_steps, a_rejected_move_rebuilds_the_lists_and_forces_of_the_restored_configuration) {
  for (const char* id : {"HMC", "ATHMC"}) {
    Scripted_subject subject;
    std::unique_ptr<QV::MD_method> made(QV::create_md_method(id));
    QV::HMC& method = dynamic_cast<QV::HMC&>(*made);
    method.trajectory_steps = 1;
    Target target(300);
    QV::MD md(subject, method);
    md.set_thermostat(target);
    md.start();
    subject.script = {0, 1e6};
    method.setup_velocities();
    method.move();
    // ATHMC weighs the potential energy: one far above the mean makes the end point improbable.
    if (std::string(id) == "ATHMC") subject.u = 50;
    const std::size_t before = subject.journal.size();
    method.accept();
    ASSERT_EQ(method.rejected, 1) << id;
    const std::vector<std::string> after(subject.journal.begin() + static_cast<long>(before), subject.journal.end());
    // The virial is zeroed first: the forces of the restored place add to it.
    const std::vector<std::string> expected = {"restore",        "lock",        "list 4 1",    "list 3 8 0.7",
                                               "list 2 4.5 0.5", "zero_virial", "F 4",         "F 3 8 3.5",
                                               "F 2 4.5 3.5",    "F 0",         "unlock"};
    EXPECT_EQ(after, expected) << id;
  }
}

// Far above the mean the end point's weight underflows to 0 while its adapted inverse
// temperature becomes infinite, so the acceptance ratio is not a number: the move is rejected
// and the start configuration comes back.
TEST_F(Multiple_time_steps, athmc_rejects_a_move_whose_acceptance_ratio_is_not_a_number) {
  Hybrid_run<QV::ATHMC> run(300);
  Scripted_subject& subject = run.subject;
  QV::ATHMC& method = run.method;
  method.setup_velocities();
  method.move();
  subject.u = 1e6;
  const double beta_start = method.usable_beta(method.beta_adapted);
  const double beta_end = method.usable_beta(method.adapted_beta(subject.u, method.beta_adapted));
  ASSERT_TRUE(std::isnan(std::exp(-beta_end * method.MD_method::K()) * method.P(subject.u) *
                         std::pow(beta_end / beta_start, method.degrees_of_freedom() / 2)));
  const std::size_t before = subject.journal.size();
  method.accept();
  EXPECT_EQ(method.accepted, 0);
  EXPECT_EQ(method.rejected, 1);
  ASSERT_GT(subject.journal.size(), before);
  EXPECT_EQ(subject.journal[before], "restore");
}

// With the potential energy at its mean the adapted inverse temperature is not defined (0 for a
// new method); the velocities are then drawn at the thermostat's temperature, not at 1/0.
TEST_F(Multiple_time_steps, athmc_without_an_adapted_beta_draws_velocities_at_the_thermostat_temperature) {
  Hybrid_run<QV::ATHMC> run(310, 0);
  Scripted_subject& subject = run.subject;
  QV::ATHMC& method = run.method;
  EXPECT_EQ(method.beta_adapted, 0.0);
  method.step();
  ASSERT_EQ(subject.temperatures.size(), 1u);
  EXPECT_DOUBLE_EQ(subject.temperatures[0], 310.0);
  EXPECT_EQ(method.accepted + method.rejected, 1);
  // Away from the mean the adapted temperature is used.
  subject.u = 0.5;
  method.U_sum = 0;
  method.U_count = 0;
  method.step();
  const double beta = method.beta_adapted;
  EXPECT_GT(beta, 0.0);
  method.step();
  ASSERT_EQ(subject.temperatures.size(), 3u);
  EXPECT_NEAR(subject.temperatures[2], 1 / (QV::HMC::k_B * beta), 1e-9);
}

// Every integrator zeroes the virial before the first forces of a run add to it.
TEST_F(Multiple_time_steps, every_multiple_time_step_start_zeroes_the_virial_before_its_first_forces) {
  for (const char* id : {"MTS_MD", "MTS_VV", "MTS_VP", "rRESPA_4", "Shuffled", "HMC", "ATHMC"}) {
    Recording_subject subject;
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(id));
    Target target(300);
    QV::MD md(subject, *method);
    md.set_thermostat(target);
    md.start();
    const auto zero = std::find(subject.journal.begin(), subject.journal.end(), "zero_virial");
    const auto forces = std::find_if(subject.journal.begin(), subject.journal.end(),
                                     [](const std::string& e) { return e.rfind("F ", 0) == 0; });
    ASSERT_NE(forces, subject.journal.end()) << id;
    EXPECT_LT(zero, forces) << id;
  }
}

// The adaptation starts from the model's own energy: from 0, an ordinary water box's
// -1250 kcal/mol overflows the weight and leaves no temperature to draw velocities at.
TEST_F(Multiple_time_steps, athmc_adapts_from_the_model_energy_and_draws_at_the_thermostat_temperature_first) {
  Hybrid_run<QV::ATHMC> run(300, -1250.8);
  Scripted_subject& subject = run.subject;
  QV::ATHMC& method = run.method;
  EXPECT_EQ(method.U_ref, -1250.8);
  EXPECT_TRUE(std::isfinite(method.P_start)) << method.P_start;
  EXPECT_NO_THROW(method.step());
  ASSERT_EQ(subject.temperatures.size(), 1u);
  EXPECT_DOUBLE_EQ(subject.temperatures[0], 300.0);
}

// A run whose every move was put back ends where it started: it says so.
TEST_F(Multiple_time_steps, a_hybrid_run_that_accepts_no_move_says_so) {
  for (const bool all_rejected : {true, false}) {
    user.reports.clear();
    Hybrid_run<QV::HMC> run(300);
    Scripted_subject& subject = run.subject;
    QV::HMC& method = run.method;
    for (int s = 0; s < 4; ++s) {
      subject.script = {0, all_rejected || s != 2 ? 1e6 : 0.0};
      method.step();
    }
    run.md.finish();
    const auto warned = std::count_if(user.reports.begin(), user.reports.end(), [](const std::string& r) {
      return r == "warning: Hybrid Monte Carlo accepted none of its 4 moves: the atoms are where the run started. A "
                  "shorter time step or fewer trajectory steps may help.";
    });
    EXPECT_EQ(warned, all_rejected ? 1 : 0) << all_rejected;
  }
}

TEST_F(Multiple_time_steps, two_new_hybrid_methods_draw_the_same_random_numbers) {
  QV::HMC a, b;
  std::mt19937 reference(QV::HMC::seed);
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t x = a.random.next();
    EXPECT_EQ(x, b.random.next());
    EXPECT_EQ(x, reference());
  }
}

}  // namespace
