/*
 * Tests of the frame that every monitor shares. They check when samples are taken (period, on and
 * off, and the counters for calls and collections), how reset restarts the counters and the table,
 * and how table presentations are replaced and removed. They also check that a failing sample is
 * reported to the user once per run and logged after that, and how the registry makes monitors by
 * class name. Step_recorder stores calls() at each collect, so its steps list can be compared with
 * the expected step numbers. Storable_fixture supplies path, read, write, lines_of, model, user
 * and log.
 */
#include "Measures/Monitor/Collect_energy.h"
#include "Measures/Monitor/Collect_intermolecular_energy.h"
#include "Measures/Monitor/Collect_kinetic_energy.h"
#include "Measures/Monitor/Collect_phase_trajectory.h"
#include "Measures/Monitor/Collect_scalar_to_file.h"
#include "Measures/Monitor/Monitor_registry.h"
#include "Model/Model.h"
#include "Util/Program_folders.h"
#include "core/Measures/Monitor/Scripted_scalar.h"
#include "core/Storable/Storable_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

// Notes the step count of every sample it takes.
class Step_recorder : public QV::Monitor_frame {
 public:
  Step_recorder() : Monitor_frame("Test") {}
  // Ignores the group, name and location and returns a new recorder with an empty step list.
  QV::Monitor* create(QV::Atom_group&, const QV::Text&, QV::Text) const override { return new Step_recorder; }
  QV::Text class_name() const override { return "Step_recorder"; }
  QV::Text quantity() const override { return "Steps"; }
  // The loops below call execute once per step, so calls() here is the step number; period 10 with
  // steps 1 to 50 off records 60 70 80.
  void collect() override { steps.push_back(calls()); }
  // The recorder has no presentation of either kind: asking for one raises a flaw.
  QV::Monitor_presentation* new_table(const QV::Text&) override { QV_FLAW("no table"); }
  QV::Monitor_presentation* new_graph(const QV::Text&) override { QV_FLAW("no graph"); }
  std::vector<int> steps;
};

class Monitor_frames : public km_test::Storable_fixture {
 protected:
  // The path of a file in the fixture's Report folder.
  std::string report(const char* name) const { return path(std::string("Report/") + name); }
};

TEST_F(Monitor_frames, samples_are_taken_every_period_th_step_while_on) {
  struct Case {
    const char* what;
    int period;
    int steps;
    int off_until;  // switched off for steps 1 .. off_until
    std::vector<int> sampled;
  };
  // A sample falls on each call whose count is a multiple of the period while the monitor is on:
  // period 100 samples nothing in 99 steps and step 100 in 100 steps.
  const Case cases[] = {
      {"default period, 99 steps", 100, 99, 0, {}},
      {"default period, 100 steps", 100, 100, 0, {100}},
      {"period 1", 1, 5, 0, {1, 2, 3, 4, 5}},
      {"off for the first 50 steps", 10, 80, 50, {60, 70, 80}},
      // A period of 0 would divide by zero; below 1 is every step.
      {"period 0", 0, 3, 0, {1, 2, 3}},
      {"negative period", -4, 3, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Step_recorder m;
    m.set_period(c.period);
    // set_period keeps the period at 1 or more, whatever value it is given.
    EXPECT_GE(m.period(), 1) << c.what;
    for (int step = 1; step <= c.steps; ++step) {
      // The switch is set before each call, so steps 1 to off_until run while the monitor is off.
      m.set_on(step > c.off_until);
      m.execute();
    }
    EXPECT_EQ(m.steps, c.sampled) << c.what;
    EXPECT_EQ(m.calls(), c.steps) << c.what << ": switched off still counts the calls";
    // collections counts the samples taken, not the calls.
    EXPECT_EQ(m.collections(), static_cast<int>(c.sampled.size())) << c.what;
  }
}

TEST_F(Monitor_frames, reset_restarts_the_counters_and_every_table) {
  km_test::Scripted_scalar m({4, 5, 6});
  m.set_period(1);
  m.set_table_file(report("a.xls").c_str());
  m.reset();
  for (int i = 0; i < 3; ++i) m.execute();
  // The header plus one line for each of the three samples.
  EXPECT_EQ(lines_of(read(report("a.xls"))).size(), 4u);
  m.reset();
  EXPECT_EQ(m.calls(), 0);
  EXPECT_EQ(m.collections(), 0);
  EXPECT_EQ(m.sample_count(), 0);
  // After reset the table holds only its header.
  EXPECT_EQ(read(report("a.xls")), "# \tA \t<A>10 \t<A>100 \t<A> \trmsd \trmsd10 \trmsd100\n");
  m.execute();
  // The step column restarts at 1, and with one sample the mean is 4 and rmsd is 0.
  EXPECT_EQ(lines_of(read(report("a.xls"))).at(1), "1\t4\t\t\t4\t0\t\t") << "n starts again at 1";
}

TEST_F(Monitor_frames, making_a_monitor_keeps_the_tables_of_an_earlier_run_until_a_run_starts) {
  const std::string table = write("Report/dyn_Energy.xls", "results of an earlier run\n");
  QV::Collect_energy energy(*model, "Simulator");
  // Making the monitor attaches its table at Report/dyn_Energy.xls and leaves the file's earlier
  // contents alone.
  ASSERT_TRUE(energy.has_table());
  EXPECT_EQ(std::string(energy.table().file_name()), table);
  EXPECT_EQ(read(table), "results of an earlier run\n");
  // Only reset, which starts a run, rewrites the file down to the header.
  energy.reset();
  EXPECT_EQ(read(table), QV::Collect_scalar_to_file::header());
}

TEST_F(Monitor_frames, a_second_table_file_replaces_the_first) {
  km_test::Scripted_scalar m({1});
  m.set_table_file(report("first.xls").c_str());
  // Setting a second file replaces the table rather than adding a presentation, so the count stays
  // 1.
  m.set_table_file(report("second.xls").c_str());
  ASSERT_EQ(m.presentation_count(), 1);
  EXPECT_EQ(&m.presentation(0), &m.table());
  EXPECT_EQ(std::string(m.table().file_name()), report("second.xls"));

  // A table made for m but never added to m's presentations.
  QV::Collect_scalar_to_file stranger(m, "x.xls");
  EXPECT_EQ(flaw_description([&] { m.remove_presentation(&stranger); }), "No such reference.");
  EXPECT_EQ(m.presentation_count(), 1);
  m.remove_presentation(&m.table());
  EXPECT_FALSE(m.has_table());
  EXPECT_EQ(m.presentation_count(), 0);
  EXPECT_FALSE(m.has_graph());
  m.show_graph();  // no graph: nothing to show
  m.update_graph();
}

TEST_F(Monitor_frames, a_failing_sample_is_reported_once_per_run_and_then_logged) {
  const double fail = std::numeric_limits<double>::quiet_NaN();
  km_test::Scripted_scalar m({fail});
  m.set_period(1);
  m.set_table_file(report("f.xls").c_str());
  m.reset();
  // Each of the three samples fails, yet execute throws nothing.
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(m.execute());
  const std::string report_text = "fatal:  in Monitor_frame::execute\nclass km_test::Scripted_scalar";
  // Only the first failure of the run reaches the user.
  EXPECT_EQ(user->reports, std::vector<std::string>{report_text});
  int logged = 0;
  // The second and third failures go to the log, each with the flaw's own message.
  for (const std::string& r : log.records())
    if (r.find("Monitor sample failed again") != std::string::npos) {
      ++logged;
      EXPECT_NE(r.find("Scripted failure."), std::string::npos) << r;
    }
  EXPECT_EQ(logged, 2);
  // All three attempts count as collections, but none is stored.
  EXPECT_EQ(m.collections(), 3);
  EXPECT_EQ(m.sample_count(), 0);
  EXPECT_EQ(read(report("f.xls")), QV::Collect_scalar_to_file::header()) << "no line for a failed sample";

  m.reset();
  m.execute();
  // reset re-arms the report, so the first failure of the new run is reported again.
  EXPECT_EQ(user->reports, (std::vector<std::string>{report_text, report_text})) << "a new run reports again";
}

TEST_F(Monitor_frames, the_registry_makes_its_four_monitors_by_exact_class_name) {
  for (const char* name : {"Collect_energy", "Collect_intermolecular_energy", "Collect_kinetic_energy",
                           "Collect_phase_trajectory"}) {
    std::unique_ptr<QV::Monitor> m(QV::create_monitor(*model, name, "Simulator"));
    EXPECT_EQ(std::string(m->class_name().c_str()), name);
    EXPECT_EQ(std::string(m->location().c_str()), "Simulator");
    EXPECT_TRUE(m->is_on());
    // A monitor from the registry starts switched on with period 100.
    EXPECT_EQ(m->period(), 100);
  }
  // Lookup is exact: another letter case or a trailing space finds nothing, and
  // Collect_temperature is not among the registered names.
  for (const char* name : {"Collect_temperature", "collect_energy", "Collect_energy "})
    EXPECT_EQ(flaw_description([&] { QV::create_monitor(*model, name, "Simulator"); }),
              std::string(name) + " - no such monitor.");

  std::unique_ptr<QV::Monitor> trajectory(QV::create_monitor(*model, "Collect_phase_trajectory", "Simulator"));
  auto& t = dynamic_cast<QV::Collect_phase_trajectory&>(*trajectory);
  EXPECT_EQ(std::string(t.file_name().c_str()), report("phase_trajectory.xls"));
  EXPECT_EQ(t.precision(), 4);
  // The trajectory file is named but not opened until a run starts.
  EXPECT_FALSE(t.is_writing()) << "nothing is opened before a run starts";
}

TEST_F(Monitor_frames, a_registered_prototype_is_found_by_its_class_name) {
  // The prototype is found by its class_name, and create_monitor makes the copy through its
  // create, which carries over the script values; so the sample is 2.5.
  QV::register_monitor(new km_test::Scripted_scalar({2.5}));
  std::unique_ptr<QV::Monitor> m(QV::create_monitor(*model, "Scripted_scalar", "Simulator"));
  auto& s = dynamic_cast<km_test::Scripted_scalar&>(*m);
  s.set_period(1);
  s.execute();
  EXPECT_EQ(s.latest(), 2.5);
}

}  // namespace
