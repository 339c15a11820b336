/*
 * Tests a monitor that writes each atom's element symbol, position and velocity as frames of an
 * xyz-style file, one frame every period steps. Each frame is an atom count, an " after N steps "
 * line, and one line per atom. Every reset starts the file afresh, and of several monitors sharing
 * a file only the one reset most recently writes to it. The tests also cover the number formats of
 * the two constructors, an unopenable file, the missing table and graph, and reading a frame back
 * with the xyz reader.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Monitor/Collect_phase_trajectory.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Xyz_file.h"
#include "core/Storable/Storable_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

class Phase_trajectories : public km_test::Storable_fixture {
 protected:
  // Reset opens the run; every execute then counts one step, and a frame is written when the count
  // reaches a multiple of the period.
  void run(QV::Monitor& m, int steps) {
    m.reset();
    for (int i = 0; i < steps; ++i) m.execute();
  }
  // The " after ... steps " lines of a trajectory file.
  static std::vector<std::string> step_lines(const std::string& text) {
    std::vector<std::string> steps;
    for (const std::string& line : lines_of(text))
      if (line.rfind(" after ", 0) == 0) steps.push_back(line);
    return steps;
  }
};

TEST_F(Phase_trajectories, a_frame_holds_symbols_positions_and_velocities) {
  QV::Atom& c = atom("C", 1, 0, -2.5);
  c.kit().set_velocity(0.01, 0, 0);
  QV::Atom& o = atom("O", -12345.5, 0.25, 3);
  o.kit().set_velocity(-0.0, -1.5, -1e-9);  // zeros with a sign are written as zeros
  const std::string file = path("Report/Phase_trajectory.xmol");
  // Made with 6, the fields below show six decimals.
  QV::Collect_phase_trajectory m(*model, file.c_str(), 6, "Simulator");
  // Period 1 gives a frame on every step.
  m.set_period(1);
  run(m, 1);
  EXPECT_EQ(read(file),
            "2\n"
            " after         1 steps \n"
            "    C   1.000000   0.000000  -2.500000   0.010000   0.000000   0.000000 \n"
            // A number wider than its field takes the room it needs.
            "    O -12345.500000   0.250000   3.000000   0.000000  -1.500000   0.000000 \n");
}

TEST_F(Phase_trajectories, made_by_name_it_writes_four_decimals_in_fields_of_eight) {
  QV::Atom& n = atom("N", 0.5, -1, 2);
  n.kit().set_velocity(0.125, 0, -0.0625);
  QV::Collect_phase_trajectory prototype("Prototype");
  const std::string file = path("Work/named.xmol");
  // Made through the prototype from a text whose second word is the file name; the frames then
  // show four decimals in fields of eight.
  std::unique_ptr<QV::Monitor> m(prototype.create(*model, ("Collect_phase_trajectory " + file).c_str(), "S"));
  auto& t = dynamic_cast<QV::Collect_phase_trajectory&>(*m);
  EXPECT_EQ(std::string(t.file_name().c_str()), file) << "the second word names the file";
  t.set_period(1);
  run(t, 1);
  EXPECT_EQ(lines_of(read(file)).at(2), "    N   0.5000  -1.0000   2.0000   0.1250   0.0000  -0.0625 ");
}

TEST_F(Phase_trajectories, an_empty_group_writes_frames_of_two_lines) {
  QV::Model& empty = other_model();
  const std::string file = path("Report/empty.xmol");
  QV::Collect_phase_trajectory m(empty, file.c_str(), 6, "S");
  m.set_period(2);
  run(m, 4);
  // Period 2 over four steps gives frames after steps 2 and 4, each with a count of 0 and no atom
  // lines.
  EXPECT_EQ(read(file), "0\n after         2 steps \n0\n after         4 steps \n");
}

TEST_F(Phase_trajectories, every_run_starts_the_file_anew_and_making_the_monitor_keeps_it) {
  atom("C");
  const std::string file = write("Report/Phase_trajectory.xmol", "an earlier run's frames\n");
  QV::Collect_phase_trajectory m(*model, file.c_str(), 6, "Simulator");
  // Constructing the monitor must not truncate the file.
  EXPECT_EQ(read(file), "an earlier run's frames\n") << "opening a model keeps an earlier run's results";
  EXPECT_FALSE(m.is_writing());
  run(m, 200);
  run(m, 200);
  // The default period gives frames after steps 100 and 200, and the second run's reset replaced
  // the first run's frames.
  EXPECT_EQ(step_lines(read(file)),
            (std::vector<std::string>{" after         100 steps ", " after         200 steps "}))
      << "only the last run's frames";
}

TEST_F(Phase_trajectories, one_file_has_one_writer) {
  atom("C");
  atom("O", 1, 0, 0);
  const std::string file = path("Report/Phase_trajectory.xmol");
  QV::Collect_phase_trajectory first(*model, file.c_str(), 6, "Simulator");
  QV::Collect_phase_trajectory second(*model, file.c_str(), 6, "Simulator");
  first.set_period(1);
  second.set_period(1);
  first.reset();
  first.execute();
  // Resetting the second monitor takes the file over, so the first stops writing.
  second.reset();  // the second simulator's run starts on the same file
  EXPECT_FALSE(first.is_writing());
  EXPECT_TRUE(second.is_writing());
  // This step of the first monitor writes nothing, so the file holds only the second's frames
  // after steps 1 and 2: two frames of four lines.
  first.execute();
  second.execute();
  second.execute();
  EXPECT_EQ(step_lines(read(file)), (std::vector<std::string>{" after         1 steps ", " after         2 steps "}));
  EXPECT_EQ(lines_of(read(file)).size(), 8u);
  // The first takes the file back at its own next run.
  first.reset();
  EXPECT_FALSE(second.is_writing());
  first.execute();
  // One frame of two atoms is four lines.
  EXPECT_EQ(lines_of(read(file)).size(), 4u);
}

TEST_F(Phase_trajectories, an_unopenable_file_is_logged_and_the_run_goes_on) {
  atom("C");
  // The directory does not exist, so the file can not be opened.
  QV::Collect_phase_trajectory m(*model, path("Missing/t.xmol").c_str(), 6, "S");
  m.set_period(1);
  EXPECT_NO_THROW(run(m, 2));
  EXPECT_FALSE(m.is_writing());
  // The failure goes to the log only; the user is not told, and the steps still run.
  EXPECT_NE(log.all().find("Can not open the phase trajectory"), std::string::npos);
  EXPECT_TRUE(user->reports.empty());
}

TEST_F(Phase_trajectories, it_has_no_table_or_graph) {
  QV::Collect_phase_trajectory m(*model, path("Report/t.xmol").c_str(), 6, "S");
  // This monitor keeps no table or graph, so both calls fail with a Flaw.
  EXPECT_EQ(flaw_description([&] { m.set_table_file("x.xls"); }), "Fix me");
  EXPECT_EQ(flaw_description([&] { m.new_graph("g"); }), "Fix me");
  EXPECT_FALSE(m.has_table());
  EXPECT_EQ(m.presentation_count(), 0);
  EXPECT_EQ(std::string(m.class_name().c_str()), "Collect_phase_trajectory");
  EXPECT_EQ(std::string(m.quantity().c_str()), "Phase trajectory");
}

TEST_F(Phase_trajectories, the_xyz_reader_reads_a_frame_back) {
  struct Placed {
    const char* element;
    double x, y, z, vx, vy, vz;
  };
  // Every value has at most four decimals, so six-decimal fields read back as the same doubles.
  const Placed atoms[] = {{"O", 0.125, -1.5, 2.25, 0.001, -0.002, 0.0035},
                          {"H", 0.9, -1.25, 2.0, -0.0125, 0.025, 0},
                          {"H", -0.4, -0.75, 2.5, 0.5, 0, -0.75}};
  for (const Placed& p : atoms) atom(p.element, p.x, p.y, p.z).kit().set_velocity(p.vx, p.vy, p.vz);
  const std::string file = path("Report/Phase_trajectory.xmol");
  QV::Collect_phase_trajectory m(*model, file.c_str(), 6, "Simulator");
  m.set_period(1);
  run(m, 1);

  QV::Model& back = other_model();
  QV::Xyz_file reader(back);
  // The reader needs a builder to make atoms in the second model.
  reader.set_builder(new QV::Default_builder);
  reader.read(file.c_str());
  // The reader reports nothing to the user on a file this monitor wrote.
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
  ASSERT_EQ(back.atom_count(), 3);
  for (int i = 0; i < 3; ++i) {
    const QV::Atom& a = back.atom(i);
    const Placed& p = atoms[i];
    EXPECT_STREQ(a.element().symbol(), p.element);
    EXPECT_NEAR(a.position().x(), p.x, 1e-12);
    EXPECT_NEAR(a.position().y(), p.y, 1e-12);
    EXPECT_NEAR(a.position().z(), p.z, 1e-12);
    const QV::Vector_3D_impl& v = a.kit().velocity();
    EXPECT_NEAR(v.x(), p.vx, 1e-12);
    EXPECT_NEAR(v.y(), p.vy, 1e-12);
    EXPECT_NEAR(v.z(), p.vz, 1e-12);
  }
}

}  // namespace
