#ifndef QV_SIMULATIONS_ATOM_GROUP_AS_MD_SUBJECT_H
#define QV_SIMULATIONS_ATOM_GROUP_AS_MD_SUBJECT_H

#include "Simulations/MD_subject.h"
#include "Util/Own.h"

namespace QV {

class Atom_group;
class Interaction;
class Mass;

// An atom group integrated under one interaction, without a model: what an MD run of a
// single-step method (the Verlet and leapfrog families) needs, that is forces, kicks, drifts,
// the notifications and the run's start, finish, list and busy mark, which have nothing to keep
// here. Every other operation (energies, the multiple-time-step levels, configurations,
// temperatures) fails with "to do".
class Atom_group_as_md_subject : public MD_subject {
 public:
  // Group and interaction are referred to; the mass table is owned and must be given.
  Atom_group_as_md_subject(Atom_group* group, Interaction* interaction, Mass* mass);
  ~Atom_group_as_md_subject() override;

  bool invariant() const override { return group_ != nullptr && interaction_ != nullptr; }

  // Nothing to prepare or release: the interaction reads the atoms themselves.
  void start() override;
  void finish() override;
  void zero_virial() override;
  double degrees_of_freedom() override;
  double H() override;
  double K() override;
  double U() override;
  void list(int hint, double R, double skin) override;
  // Nothing to list: every evaluation takes all the interaction's terms.
  void list(int hint, double skin) override;
  void F(int hint, double R, double switching) override;
  // Zeroes the group's forces, then the interaction adds its own; the hint is ignored.
  void F(int hint) override;
  void clear_moment(int hint) override;
  void kick(int substeps, double interval, int hint) override;
  // Frozen atoms keep their velocity; the hint is ignored.
  void kick(double interval, int hint) override;
  // Frozen atoms stay; the others move with notification.
  void drift(double interval) override;
  void keep_configuration() override;
  void restore_configuration() override;
  // Notifies every atom of the group.
  void update(bool final) override;
  // The group keeps no state between evaluations: it counts as marked, and marking does nothing.
  bool is_locked() override { return true; }
  void lock(bool on) override;
  void set_temperature(const Temperature_unit& temperature) override;

 private:
  Atom_group* group_;
  Interaction* interaction_;
  Own<Mass> mass_;
};

}  // namespace QV

#endif
