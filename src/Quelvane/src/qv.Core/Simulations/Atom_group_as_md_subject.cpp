/*
 * Lets a single-step integrator drive an atom group under one interaction. Each step, the
 * integrator calls F to zero the forces and have the interaction add its own, kick to turn forces
 * into velocity changes through the inverse masses, drift to move atoms by their velocities, and
 * update to notify the atoms. Frozen atoms are skipped by both kick and drift, so they keep their
 * velocity and position. The group and interaction are borrowed and the mass table is owned; the
 * mass table must match the group atom for atom, as kick checks.
 */
#include "Simulations/Atom_group_as_md_subject.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Interaction.h"
#include "Interaction/Phase_profile.h"
#include "Simulations/Mass.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

// Being noreturn lets the methods that return double end here without a return statement.
[[noreturn]] void to_do() { QV_FLAW("to do"); }

}  // namespace

Atom_group_as_md_subject::Atom_group_as_md_subject(Atom_group* group, Interaction* interaction, Mass* mass)
    : group_(group), interaction_(interaction), mass_(mass) {
  mass_();  // an empty table fails here
}

Atom_group_as_md_subject::~Atom_group_as_md_subject() = default;

void Atom_group_as_md_subject::start() {}
void Atom_group_as_md_subject::finish() {}
void Atom_group_as_md_subject::zero_virial() { to_do(); }
double Atom_group_as_md_subject::degrees_of_freedom() { to_do(); }
double Atom_group_as_md_subject::H() { to_do(); }
double Atom_group_as_md_subject::K() { to_do(); }
double Atom_group_as_md_subject::U() { to_do(); }
void Atom_group_as_md_subject::list(int, double, double) { to_do(); }
void Atom_group_as_md_subject::list(int, double) {}
void Atom_group_as_md_subject::F(int, double, double) { to_do(); }

// The zeroing is needed because the interaction adds to the forces; without it, forces from
// earlier evaluations would pile up.
void Atom_group_as_md_subject::F(int) {
  for (int i = 0, n = group_->atom_count(); i < n; ++i) {
    Vector_3D_impl& f = group_->atom(i).kit().force();
    f.set_x(0);
    f.set_y(0);
    f.set_z(0);
  }
  interaction_->compute();
}

void Atom_group_as_md_subject::clear_moment(int) { to_do(); }
void Atom_group_as_md_subject::kick(int, double, int) { to_do(); }

void Atom_group_as_md_subject::kick(double interval, int) {
  const int n = group_->atom_count();
  // Inverse masses are indexed by atom position in the group, so the counts must match.
  if (mass_().count() != n) QV_FLAW("The mass table does not match the atom group.");
  for (int i = 0; i < n; ++i) {
    Atom_kit& kit = group_->atom(i).kit();
    if (kit.is_frozen()) continue;
    // Example: inverse mass 0.5, interval 2 and force (1, 0, 0) give s = 1, raising the x velocity
    // by 1.
    const double s = mass_().inverse_mass[static_cast<std::size_t>(i)] * interval;
    const Vector_3D_impl& f = kit.force();
    const Vector_3D_impl& v = kit.velocity();
    kit.set_velocity(v.x() + s * f.x(), v.y() + s * f.y(), v.z() + s * f.z());
  }
}

void Atom_group_as_md_subject::drift(double interval) {
  for (int i = 0, n = group_->atom_count(); i < n; ++i) {
    Atom& atom = group_->atom(i);
    if (atom.kit().is_frozen()) continue;
    const Vector_3D_impl& v = atom.kit().velocity();
    atom.move_by(Vector_3D_impl(v.x() * interval, v.y() * interval, v.z() * interval), false);
  }
}

void Atom_group_as_md_subject::keep_configuration() { to_do(); }
void Atom_group_as_md_subject::restore_configuration() { to_do(); }

void Atom_group_as_md_subject::update(bool) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  for (int i = 0, n = group_->atom_count(); i < n; ++i) group_->atom(i).notify();
  profile.step(profile.update);
}

void Atom_group_as_md_subject::lock(bool) {}
void Atom_group_as_md_subject::set_temperature(const Temperature_unit&) { to_do(); }

}  // namespace QV
