#include "Interaction/Harmonic_potential.h"
#include "Simulations/Atom_group_as_md_subject.h"
#include "Simulations/Leapfrog.h"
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

TEST_F(Group_subjects, leave_everything_else_to_do_and_need_a_mass_table) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_gas(*m, 2);
  QV::Harmonic_potential spring(m->atom(0), m->atom(1), 3.0, 100);
  const std::string missing = flaw_description([&] { QV::Atom_group_as_md_subject(m.get(), &spring, nullptr); });
  EXPECT_NE(missing.find(" invariant violation: not initialized."), std::string::npos) << missing;
  QV::Atom_group_as_md_subject s(m.get(), &spring, new QV::Mass(*m));
  QV::Temperature_unit t;
  const std::vector<std::function<void()>> stubs = {
      [&] { s.start(); },         [&] { s.finish(); },          [&] { s.zero_virial(); },
      [&] { s.degrees_of_freedom(); }, [&] { s.H(); },           [&] { s.K(); },
      [&] { s.U(); },             [&] { s.list(2, 4.5, 0.5); }, [&] { s.list(4, 0.5); },
      [&] { s.F(2, 4.5, 3.5); },  [&] { s.clear_moment(2); },   [&] { s.kick(2, 0.1, 1); },
      [&] { s.keep_configuration(); }, [&] { s.restore_configuration(); }, [&] { s.lock(true); },
      [&] { s.set_temperature(t); }};
  for (const auto& stub : stubs) EXPECT_EQ(flaw_description(stub), "to do");
  // A run starts its subject, so it stops there.
  QV::Velocity_verlet method;
  QV::MD md(s, method);
  md.set_requested_steps(2);
  EXPECT_THROW(md.execute(), QV::Flaw);
}

}  // namespace
