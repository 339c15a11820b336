#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Minimum_mass.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Harmonic_potential.h"
#include "Measures/Duration_unit.h"
#include "Measures/Monitor/Collect_distance.h"
#include "Measures/Monitor/Collect_energy.h"
#include "Measures/Monitor/Collect_phase_trajectory.h"
#include "Measures/Monitor/Collect_scalar.h"
#include "Measures/Monitor/Collect_scalar_to_file.h"
#include "Measures/Monitor/Monitor.h"
#include "Measures/Physical_constants.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Simulations/Atom_group_as_md_subject.h"
#include "Simulations/Leapfrog.h"
#include "Simulations/MD.h"
#include "Simulations/MD_simulator_impl.h"
#include "Simulations/MD_subject.h"
#include "Simulations/Mass.h"
#include "Simulations/Model_as_md_subject.h"
#include "Storable/Chemistry_link.h"
#include "Test/Test.h"
#include "Util/Flaw.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>
#include <limits>
#include <memory>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Simulations/MD_test";

// The oscillator: two atoms of unit mass ("Unknown") at x = -4 and +4 A, joined by the spring
// k (r - r0)^2. The force on each is -2k (r - r0) and the reduced mass 0.5, so the angular
// frequency is sqrt(2k / 0.5) = 1 per AKMA time unit and one period takes 2 pi: 40 steps of
// pi/20. The distance swings between 8 and 4 A about 6 A with amplitude 2, the second atom's x
// between 4 and 2 A about 3 A with amplitude 1. Sampled at the end of each of the 40 steps of a
// period, a cosine has the mean of its centre and the deviation amplitude / sqrt(2).
//
// The Verlet integrators turn a little slower than the true oscillator: after 40 steps of pi/20
// the distance ends about 4e-5 A short of 8 A, and with the simulator's 0.04888 ps per AKMA time
// unit (against 0.04888821) the step is longer by 1.7e-4 and it ends 5.7e-5 A short; the mean is
// then off by 0.0024 A and the deviation by 0.0008 A. The tolerances are well above those and
// far below what a wrong mass, force or step would give.
const double spring_k = 0.25;
const double rest_length = 6;
const int steps_per_period = 40;
const double pi = std::acos(-1.0);
const double time_step = pi / 20;  // AKMA time units
const char* const test_type = "Test type";

// The last sample, the mean and the root-mean-square deviation of a scalar monitor, from its
// running sums; not numbers (so every check of them fails) when it has collected nothing.
struct Statistics {
  double last, mean, rmsd;
};

Statistics statistics_of(const Collect_scalar& monitor) {
  const int n = monitor.sample_count();
  if (n == 0) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {none, none, none};
  }
  return {monitor.latest(), monitor.sum(n - 1) / n, monitor.rmsd(n - 1)};
}

void place(Atom& atom, double x) {
  atom.set_x(x);
  atom.set_y(0);
  atom.set_z(0);
}

// Two unknown atoms 8 A apart on x, joined by the test's spring, as a free group for a bare run.
struct Spring_pair {
  Atom_impl a_1{Element("Unknown")};
  Atom_impl a_2{Element("Unknown")};
  Arbitrary_atom_group group;
  std::unique_ptr<Harmonic_potential> spring;
  std::unique_ptr<Atom_group_as_md_subject> subject_owner;
  Atom_group_as_md_subject& subject;

  // Fine types go on before the spring and the masses read the atoms.
  explicit Spring_pair(bool typed) : subject((prepare(typed), *subject_owner)) {}

 private:
  void prepare(bool typed) {
    if (typed) {
      a_1.kit().set_fine_type(test_type);
      a_2.kit().set_fine_type(test_type);
    }
    place(a_1, -4);
    place(a_2, 4);
    group.add(a_1);
    group.add(a_2);
    spring.reset(new Harmonic_potential(a_1, a_2, rest_length, spring_k));
    subject_owner.reset(new Atom_group_as_md_subject(&group, spring.get(), new Mass(group)));
  }
};

Text tests_rubbish(const char* name) { return Program_folders::tests_rubbish() + name; }

// A bare run starts its monitors as a simulator starts its own (counters to zero, tables and
// trajectory files written anew), then runs.
void execute_with_fresh_monitors(MD& md) {
  for (int i = 0; i < md.step_finished.size(); ++i)
    if (Monitor* monitor = dynamic_cast<Monitor*>(&md.step_finished.at(i))) monitor->reset();
  md.execute();
}

}  // namespace

// The molecular-dynamics machinery against the analytic harmonic oscillator: one period with
// position and velocity Verlet, through a model's simulator, through a bare run over a model and
// through a bare run over a free atom group. The atoms have unit mass, so the dynamics floor of
// light atoms is off for the test's own run.
class MD_test : public Test {
 public:
  MD_test() : Test("correctness") {}

  // The x coordinate (A) of the group's second atom; a group of fewer than two atoms is refused
  // when the monitor is made and when a sample is taken.
  class Collect_x_of_second_atom : public Collect_scalar {
   public:
    Collect_x_of_second_atom(Atom_group& group, const Text& location) : Collect_scalar(group, location) {
      require_second_atom();
    }
    Monitor* create(Atom_group& group, const Text&, Text location) const override {
      return new Collect_x_of_second_atom(group, location);
    }
    Text class_name() const override { return "Collect_x_of_second_atom"; }
    Text quantity() const override { return "Collect_x_of_second_atom"; }
    double value() override {
      require_second_atom();
      return group().atom(1).x();
    }

   private:
    void require_second_atom() const {
      if (group().atom_count() < 2) QV_FLAW("Collect_x_of_second_atom needs two atoms.");
    }
  };

 protected:
  void body() override {
    const Minimum_mass_setting unit_masses(false);
    Chemistry_link& chemistry = Chemistry_link::installed();
    if (!chemistry.fine_type_exists(test_type)) chemistry.add_fine_type(test_type);
    simulator_step();
    demonstration_step();
    free_group_step();
    velocity_step();
    mark_if_untested();
  }

 private:
  // Everything a step makes is declared in the order that lets the runs and their monitors go
  // before the simulator, the model or the atoms they refer to.
  void simulator_step() {
    Own<Model> model(new Model_impl);
    for (int i = 0; i < 2; ++i) {
      Atom* atom = new Atom_impl(Element("Unknown"));
      atom->kit().set_fine_type(test_type);
      model().add_atom(atom);
    }
    place(model().atom(0), -4);
    place(model().atom(1), 4);
    model().atom(0).kit().set_fine_type(test_type);
    model().atom(1).kit().set_fine_type(test_type);
    Composite_interaction& interactions = model().kit().interactions();
    interactions.use_member = false;
    interactions.remove_all();
    interactions.add(new Harmonic_potential(model().atom(0), model().atom(1), rest_length, spring_k));

    Own<MD_simulator_impl> simulator(new MD_simulator_impl(model()));
    simulator().set_method("Position_verlet");
    // A thermostat would pump energy into the spring: the oscillator runs on its own.
    simulator().set_thermostat_on(false);
    // Nor does it save its end frame: the XYZ format can not hold element "Unknown".
    MD& run = simulator().md();
    while (run.finish_commands.size() > 0) simulator().remove_finish(&run.finish_commands.at(0));
    const double tau = AKMA_time_in_ps * time_step;  // ps
    Duration_unit duration;
    duration.value = steps_per_period * tau;
    duration.time_step = tau;
    simulator().set_duration(duration);
    simulator().add_monitor("Collect_energy");
    Collect_distance* distance = new Collect_distance(model(), "Simulator");
    distance->set_period(1);
    simulator().add_step_finished(distance);
    Collect_x_of_second_atom* x = new Collect_x_of_second_atom(model(), "Simulator");
    x->add_presentation(new Collect_scalar_to_file(*x, tests_rubbish("harmonic_oscilator___x.xls")));
    x->set_period(1);
    simulator().add_step_finished(x);
    simulator().prepare();
    simulator().run();

    QV_CHECK_EQUAL(model().atom(0).dynamics_mass(), 1, 1e-7);
    const Statistics d = statistics_of(*distance);
    QV_CHECK_EQUAL(d.last, 8, 1e-4);
    QV_CHECK_EQUAL(d.mean, 6, 0.01);
    QV_CHECK_EQUAL(d.rmsd, 2 / std::sqrt(2.0), 0.001);
    const Statistics s = statistics_of(*x);
    QV_CHECK_EQUAL(s.last, 4, 1e-4);
    QV_CHECK_EQUAL(s.mean, 3, 0.01);
    QV_CHECK_EQUAL(s.rmsd, 1 / std::sqrt(2.0), 0.001);
  }

  // A run over a model with its own force field still in place; nothing is checked.
  void demonstration_step() {
    Own<Model> model(new Model_impl);
    for (int i = 0; i < 2; ++i) model().add_atom(prototype<Atom>().clone());
    model().atom(0).set_element(Element("Unknown"));
    model().atom(1).set_element(Element("Unknown"));
    // Typed for the model's force field, which then has its parameters for the pair; untyped
    // atoms would be warned about at every step.
    model().atom(0).kit().set_mot_type("CT");
    model().atom(1).kit().set_mot_type("CT");
    model().atom(0).set_x(-4);
    model().atom(1).set_x(4);
    model().kit().interactions().add(
        new Harmonic_potential(model().atom(0), model().atom(1), rest_length, spring_k));
    Own<MD_subject> subject(static_cast<MD_subject*>(model().kit().new_md_subject()));
    Position_verlet method;
    MD md(subject(), method);
    md.set_time_step(pi / 10);
    md.set_requested_steps(steps_per_period / 2);
    Collect_phase_trajectory* trajectory =
        new Collect_phase_trajectory(model(), Program_folders::work() + "_demo_with_model.txt", 8, "Simulator");
    md.step_finished.adopt(trajectory);
    execute_with_fresh_monitors(md);
  }

  void free_group_step() {
    Spring_pair pair(false);
    Atom_group& group = pair.group;
    Atom_group_as_md_subject& subject = pair.subject;
    Position_verlet method;
    MD md(subject, method);
    md.set_time_step(time_step);
    md.set_requested_steps(steps_per_period);
    Collect_distance* distance = new Collect_distance(group, "Simulator");
    distance->set_period(1);
    md.step_finished.adopt(distance);
    Collect_phase_trajectory* trajectory =
        new Collect_phase_trajectory(group, Program_folders::work() + "_demo_without_model.txt", 8, "Simulator");
    md.step_finished.adopt(trajectory);
    execute_with_fresh_monitors(md);

    const Statistics d = statistics_of(*distance);
    QV_CHECK_EQUAL(d.last, 8, 0.001);
    QV_CHECK_EQUAL(d.mean, 6, 0.01);
    QV_CHECK_EQUAL(d.rmsd, 2 / std::sqrt(2.0), 0.001);
  }

  void velocity_step() {
    Spring_pair pair(true);
    Atom_impl& a_1 = pair.a_1;
    Atom_impl& a_2 = pair.a_2;
    Atom_group& group = pair.group;
    Atom_group_as_md_subject& subject = pair.subject;
    check("Zero atoms velocities.",
          a_1.kit().velocity().length() == 0 && a_2.kit().velocity().length() == 0,
          "a_1.kit().velocity().length() == 0 && a_2.kit().velocity().length() == 0", source_file, __LINE__);

    Velocity_verlet method;
    MD md(subject, method);
    md.set_time_step(time_step);
    md.set_requested_steps(steps_per_period);
    Collect_x_of_second_atom* x = new Collect_x_of_second_atom(group, "Simulator");
    x->add_presentation(new Collect_scalar_to_file(*x, tests_rubbish("harmonic_oscilator___x.xls")));
    x->set_period(1);
    md.step_finished.adopt(x);
    Collect_phase_trajectory* trajectory = new Collect_phase_trajectory(
        group, tests_rubbish("harmonic_oscilator___phase_trajectory.xls"), 15, "Simulator");
    md.step_finished.adopt(trajectory);
    // At their default period of 100 these two take no sample in 40 steps.
    Collect_energy* energy = new Collect_energy(group, "Simulator");
    energy->add_presentation(new Collect_scalar_to_file(*energy, tests_rubbish("harmonic_oscilator___energy.xls")));
    md.step_finished.adopt(energy);
    Collect_distance* distance = new Collect_distance(group, "Simulator");
    distance->add_presentation(
        new Collect_scalar_to_file(*distance, tests_rubbish("harmonic_oscilator___distance.xls")));
    md.step_finished.adopt(distance);
    execute_with_fresh_monitors(md);

    const Statistics s = statistics_of(*x);
    QV_CHECK_EQUAL(s.last, 4, 1e-4);
    QV_CHECK_EQUAL(s.mean, 3, 0.01);
    QV_CHECK_EQUAL(s.rmsd, 1 / std::sqrt(2.0), 0.001);
  }
};

MD_test the_md_test;

}  // namespace QV
