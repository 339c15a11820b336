#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Interaction/Harmonic_potential.h"
#include "Simulations/Atom_group_as_md_subject.h"
#include "Simulations/Leapfrog.h"
#include "Simulations/MD_method.h"
#include "Simulations/Mass.h"
#include "core/Simulations/Dynamics_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

class Group_subjects : public km_test::Dynamics_run_fixture {};

TEST_F(Group_subjects, integrate_the_group_under_its_interaction_and_keep_frozen_atoms_still) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_gas(*m, 2, "C", 3.0);
  QV::Harmonic_potential spring(m->atom(0), m->atom(1), 3.0, 100);
  QV::Atom_group_as_md_subject subject(m.get(), &spring, new QV::Mass(*m));
  // At the rest length nothing moves, and a stale force is cleared.
  m->atom(0).kit().force().set_x(7);
  subject.F(5);
  EXPECT_EQ(m->atom(0).kit().force().x(), 0.0);
  subject.kick(1.0, 0);
  subject.drift(1.0);
  EXPECT_EQ(m->atom(1).position().x(), 3.0);
  EXPECT_EQ(m->atom(1).kit().velocity().x(), 0.0);
  // Stretched, the free atom is pulled back; the frozen one keeps its place and velocity.
  m->atom(1).set_position(3.5, 0, 0);
  m->atom(0).kit().set_frozen(true);
  subject.F(0);
  const double f = m->atom(1).kit().force().x();
  EXPECT_NEAR(f, -2 * 100 * 0.5, 1e-9);
  EXPECT_NE(m->atom(0).kit().force().x(), 0.0);
  const double h = 0.01;
  subject.kick(h, 3);
  EXPECT_NEAR(m->atom(1).kit().velocity().x(), f * h / 12.011, 1e-12);
  EXPECT_EQ(m->atom(0).kit().velocity().x(), 0.0);
  subject.drift(h);
  EXPECT_NEAR(m->atom(1).position().x(), 3.5 + f * h * h / 12.011, 1e-12);
  EXPECT_EQ(m->atom(0).position().x(), 0.0);
  subject.update(true);
  EXPECT_TRUE(subject.is_locked());
}

TEST_F(Group_subjects, leave_everything_but_a_plain_run_to_do_and_need_a_mass_table) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_gas(*m, 2);
  QV::Harmonic_potential spring(m->atom(0), m->atom(1), 3.0, 100);
  const std::string missing = flaw_description([&] { QV::Atom_group_as_md_subject(m.get(), &spring, nullptr); });
  EXPECT_NE(missing.find(" invariant violation: not initialized."), std::string::npos) << missing;
  QV::Atom_group_as_md_subject s(m.get(), &spring, new QV::Mass(*m));
  QV::Temperature_unit t;
  const std::vector<std::function<void()>> stubs = {
      [&] { s.zero_virial(); },   [&] { s.degrees_of_freedom(); }, [&] { s.H(); },
      [&] { s.K(); },             [&] { s.U(); },                  [&] { s.list(2, 4.5, 0.5); },
      [&] { s.F(2, 4.5, 3.5); },  [&] { s.clear_moment(2); },      [&] { s.kick(2, 0.1, 1); },
      [&] { s.keep_configuration(); }, [&] { s.restore_configuration(); }, [&] { s.set_temperature(t); }};
  for (const auto& stub : stubs) EXPECT_EQ(flaw_description(stub), "to do");
  // What a run asks of it beside forces, kicks and drifts has nothing to do.
  s.start();
  s.list(5, 0.5);
  s.lock(true);
  EXPECT_TRUE(s.is_locked());
  s.lock(false);
  EXPECT_TRUE(s.is_locked());
  s.finish();
}

// Two free atoms on a spring, integrated by whole runs: velocity Verlet maps the stretch x of a
// pair at rest to x_n = x_0 cos(n theta), cos(theta) = 1 - h^2 w^2 / 2, w^2 = 2k / (m / 2); and
// position Verlet, started at rest, passes through the same points.
TEST_F(Group_subjects, carry_whole_runs_of_verlet_methods_along_the_closed_form) {
  const double r0 = 3.0, k = 100, x0 = 0.2;
  for (const char* id : {"Velocity_verlet", "Position_verlet"}) {
    SCOPED_TRACE(id);
    QV::Atom_impl a(QV::Element("C")), b(QV::Element("C"));
    b.set_x(r0 + x0);
    QV::Arbitrary_atom_group group;
    group.add(a);
    group.add(b);
    QV::Harmonic_potential spring(a, b, r0, k);
    QV::Atom_group_as_md_subject subject(&group, &spring, new QV::Mass(group));
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(id));
    QV::MD md(subject, *method);
    const int n = 50;
    md.set_requested_steps(n);
    std::vector<double> stretch;
    md.step_finished.adopt(new km_test::Call([&] { stretch.push_back(b.x() - a.x() - r0); }));
    md.execute();
    const double w2 = 4 * k / a.dynamics_mass(), h = md.time_step();
    const double theta = std::acos(1 - h * h * w2 / 2);
    ASSERT_EQ(stretch.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(stretch[i], x0 * std::cos((i + 1) * theta), 1e-10) << "step " << i + 1;
    EXPECT_GT(n * theta, 3.0) << "the run covers half a period at least";
    EXPECT_EQ(a.y() + b.y() + a.z() + b.z(), 0.0);
  }
}

}  // namespace
