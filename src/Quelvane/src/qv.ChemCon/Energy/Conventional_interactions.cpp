/*
 * Evaluates a molecular-mechanics force field over the atom and bond caches, with no cut-off.
 * energy() and forces() follow one pattern. begin_evaluation fetches the field and the Coulomb
 * factor and rebuilds the caches unless keep is set. The per-atom terms then run in record order,
 * followed by the per-bond terms, and end_evaluation empties the caches. For each atom,
 * exclude_neighbours, the pair loop, visit_1_4_pairs and restore_exclusions must run in that
 * order, since they share the marked_ list and the records' scales.
 */
#include "Energy/Conventional_interactions.h"

#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/Pair_terms.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Interaction/Phase_profile.h"
#include "Model/Model.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {

const char* const failure_text = "Common_interactions: Unknown exception.";

}  // namespace

Conventional_interactions::Conventional_interactions(Model& model)
    : Bond_group_cache(&model, model), Common_interactions(model) {}

Conventional_interactions::~Conventional_interactions() = default;

Text Conventional_interactions::name() const { return "Conventional"; }

Interaction* Conventional_interactions::create(Model& model) const { return new Conventional_interactions(model); }

Interaction* Conventional_interactions::clone() const { return new Conventional_interactions(*model_); }

int Conventional_interactions::atom_count() const { return model_->atom_count(); }

int Conventional_interactions::bond_count() const { return model_->bond_count(); }

void Conventional_interactions::begin_evaluation() {
  field_ = &force_field();
  coulomb_ = coulomb_constant / field_->dielectric;
  water_oxygen_ = Micro_object_type::instance().water_oxygen();
  // With keep set, the caches from the previous evaluation are reused, but the field, the Coulomb
  // factor and the water type are still refreshed.
  if (keep) return;
  rebuild();
  rebuild_bonds();
}

int Conventional_interactions::rebuild() {
  const int n = Bond_group_cache::rebuild();
  long long step = 0;
  for (Atom_cache_record& r : records()) {
    User::clock_at(step++);
    // Each record's type is mapped through table_type once here, so the loops can index the pair
    // table with r.type directly.
    r.type = table_type(r.type);
  }
  return n;
}

void Conventional_interactions::end_evaluation() {
  if (keep) return;
  empty_bond_records();
  empty_records();
}

double Conventional_interactions::energy() {
  zero_components();
  try {
    begin_evaluation();
    // The loop stops at the smaller of the model's atom count and the cache's record count.
    for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) add_atom_energy(record(i));
    if (has_bonds())
      for (Bond_cache_record& b : bond_records()) add_bond_energy(b);
  } catch (...) {
    // A throw can leave neighbours marked with scale 0; restoring them keeps those marks out of
    // the next evaluation.
    restore_exclusions();
    Interruption::pass_on();
    User::instance().fatal_error(failure_text);
  }
  // This is reached after a caught failure as well, so the caches are still emptied unless keep is
  // set.
  end_evaluation();
  return energy_;
}

void Conventional_interactions::prepare() {
  for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) {
    User::clock_at(i);
    Atom_cache_record& r = record(i);
    r.force.zero();
    r.stretch_force.zero();
    r.angle_force.zero();
    r.torsion_force.zero();
    r.improper_force.zero();
    r.multiple_time_step_force.zero();
  }
}

void Conventional_interactions::forces() {
  std::int64_t ticks = 0, frequency = 0;
  // This throw comes before the try, so the handler below does not catch it.
  if (!platform::query_performance_counter(ticks) || !platform::query_performance_frequency(frequency))
    throw "Does not support a high-resolution performance counter.";
  Phase_profile& profile = Phase_profile::instance();
  try {
    begin_evaluation();
    prepare();
    // Only forces() resets the virial; energy() leaves it as the last force pass left it.
    virial_ = virial_xx_ = virial_yy_ = virial_zz_ = 0;
    profile.step(profile.other);
    for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) add_atom_force(record(i));
    profile.step(profile.add_atom_force);
    if (has_bonds()) {
      for (Bond_cache_record& b : bond_records()) add_bond_force(b);
      profile.step(profile.add_bond_force);
    }
  } catch (...) {
    restore_exclusions();
    Interruption::pass_on();
    User::instance().fatal_error(failure_text);
  }
  if (!keep) store_forces();
  end_evaluation();
  User::instance().clock();
}

void Conventional_interactions::add_atom_energy(Atom_cache_record& a) {
  add_nonbonded_energy(a);
  add_angle_energy(a);
  add_improper_energy(a);
}

void Conventional_interactions::add_bond_energy(Bond_cache_record& b) {
  add_stretch_energy(b);
  add_torsion_energy(b);
}

void Conventional_interactions::add_atom_force(Atom_cache_record& a) {
  add_full_nonbonded_force(a);
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.add_full_nonbonded_force);
  add_angle_force(a, *field_);
  add_improper_force(a);
}

void Conventional_interactions::add_bond_force(Bond_cache_record& b) {
  add_stretch_force(b);
  add_torsion_force(b);
}

// The pair loops: every record of higher index, no cut-off; the excluded neighbours carry
// scale 0. Two atoms at one place have no pair direction: they add no force, and unless
// excluded an infinite energy.
void Conventional_interactions::add_nonbonded_energy(Atom_cache_record& a) {
  // Sets scale 0 on the 1-2, 1-3 and 1-4 neighbours before the loop, so the loop adds nothing for
  // them.
  exclude_neighbours(a);
  const Van_der_Waals_pair* row = field_->pair_table[a.type];
  const double qq = coulomb_ * a.charge;
  double van_der_Waals = 0, electrostatic = 0;
  const Atom_cache_record* end = records().data() + std::min(atom_count(), record_count());
  // Only records after a are paired, so each unordered pair is summed once, from its lower index.
  for (const Atom_cache_record* r = &a + 1; r < end; ++r) {
    const double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y,
                 dz = a.position.z - r->position.z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    // An unexcluded coincident pair adds an infinite energy directly. An excluded one is skipped,
    // because scaling an infinite term by 0 would give NaN.
    if (r2 == 0) {
      if (r->scale != 0) van_der_Waals += HUGE_VAL;
      continue;
    }
    van_der_Waals += r->scale * lennard_jones_energy(row[r->type], r2);
    electrostatic += r->scale * coulomb_energy(qq * r->charge, r2);
  }
  // The 1-4 pairs excluded above come back here with the field's 1-4 scales; 1-2 and 1-3 atoms are
  // already marked and skipped.
  visit_1_4_pairs(a, 1);
  // This must run before the next atom, or the scales and marks would carry over to it.
  restore_exclusions();
  van_der_Waals_ += van_der_Waals;
  electrostatic_ += electrostatic;
  energy_ += van_der_Waals + electrostatic;
}

void Conventional_interactions::add_full_nonbonded_force(Atom_cache_record& a) {
  exclude_neighbours(a);
  const Van_der_Waals_pair* row = field_->pair_table[a.type];
  const double qq = coulomb_ * a.charge;
  Atom_cache_record* end = records().data() + std::min(atom_count(), record_count());
  for (Atom_cache_record* r = &a + 1; r < end; ++r) {
    const double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y,
                 dz = a.position.z - r->position.z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    if (r2 == 0) continue;
    // g scales the displacement from r to a. a gets g times it and r the opposite, so the pair's
    // two forces cancel.
    const double g = r->scale * (lennard_jones_force(row[r->type], r2) + coulomb_force(qq * r->charge, r2));
    a.force.add(g, dx, dy, dz);
    r->force.add(-g, dx, dy, dz);
  }
  visit_1_4_pairs(a, 2);
  restore_exclusions();
}

void Conventional_interactions::mark(Atom_cache_record& r) {
  r.marks |= Atom_cache_record::visited;
  marked_.push_back(&r);
}

// Only the 1-2 and 1-3 neighbours are marked here. The 1-4 neighbours get scale 0 and are marked
// later by visit_1_4_pairs, which lets the 1-4 walk reach them and lets restore_exclusions reset
// them.
void Conventional_interactions::exclude_neighbours(Atom_cache_record& a) {
  const std::int32_t self = a.index;
  for (const std::int32_t* ib = neighbours_begin(self); ib != neighbours_end(self); ++ib) {
    Atom_cache_record& b = record(*ib);
    if (!(b.marks & Atom_cache_record::visited)) {
      b.scale = 0;
      mark(b);
    }
    for (const std::int32_t* ic = neighbours_begin(*ib); ic != neighbours_end(*ib); ++ic) {
      if (*ic == self) continue;
      Atom_cache_record& c = record(*ic);
      if (!(c.marks & Atom_cache_record::visited)) {
        c.scale = 0;
        mark(c);
      }
      // An atom that is also a 1-2 or 1-3 neighbour is already marked and keeps its scale of 0.
      for (const std::int32_t* id = neighbours_begin(*ic); id != neighbours_end(*ic); ++id)
        if (*id != *ib && *id != self && !(record(*id).marks & Atom_cache_record::visited)) record(*id).scale = 0;
    }
  }
}

void Conventional_interactions::visit_1_4_pairs(Atom_cache_record& a, int task) {
  if (task < 0 || task > 3) QV_FLAW("Unknown task.");
  const std::int32_t self = a.index;
  for (const std::int32_t* ib = neighbours_begin(self); ib != neighbours_end(self); ++ib) {
    for (const std::int32_t* ic = neighbours_begin(*ib); ic != neighbours_end(*ib); ++ic) {
      if (*ic == self) continue;
      for (const std::int32_t* id = neighbours_begin(*ic); id != neighbours_end(*ic); ++id) {
        if (*id == *ib) continue;
        Atom_cache_record& d = record(*id);
        // Skips 1-2 and 1-3 atoms and any 1-4 atom already reached by another path, as in rings,
        // so each atom is handled once per a.
        if (d.marks & Atom_cache_record::visited) continue;
        // The mark is set before the index test, so 1-4 atoms of lower index are also reset by
        // restore_exclusions.
        mark(d);
        // If atoms 2 and 7 are a 1-4 pair, the pair is added while visiting 2; when visiting from
        // 7, atom 2 is skipped here.
        if (self >= d.index) continue;
        switch (task) {
          case 1:
            add_1_4_energy(a, d);
            break;
          case 2:
            add_1_4_force(a, d);
            break;
          case 3:
            add_1_4_extra(a, d);
            break;
        }
      }
    }
  }
}

void Conventional_interactions::restore_exclusions() {
  for (Atom_cache_record* r : marked_) {
    r->marks &= ~Atom_cache_record::visited;
    // Every unmarked record is left at scale 1, the state the pair loops expect.
    r->scale = 1.0;
  }
  marked_.clear();
}

void Conventional_interactions::add_1_4_energy(Atom_cache_record& a, Atom_cache_record& d) {
  const double dx = a.position.x - d.position.x, dy = a.position.y - d.position.y, dz = a.position.z - d.position.z;
  const double r2 = dx * dx + dy * dy + dz * dz;
  // A coincident 1-4 pair makes the energy infinite; the force version adds nothing instead.
  if (r2 == 0) {
    van_der_Waals_ += HUGE_VAL;
    energy_ += HUGE_VAL;
    return;
  }
  const double van_der_Waals = field_->scale_14_van_der_Waals * lennard_jones_energy(field_->pair_table[a.type][d.type], r2);
  const double electrostatic = field_->scale_14_electrostatic * coulomb_energy(coulomb_ * a.charge * d.charge, r2);
  van_der_Waals_ += van_der_Waals;
  electrostatic_ += electrostatic;
  energy_ += van_der_Waals + electrostatic;
}

void Conventional_interactions::add_1_4_force(Atom_cache_record& a, Atom_cache_record& d) {
  add_1_4_pair_force(a, d, field_->pair_table[a.type][d.type]);
}

void Conventional_interactions::add_1_4_pair_force(Atom_cache_record& a, Atom_cache_record& d, const Van_der_Waals_pair& c) {
  const double dx = a.position.x - d.position.x, dy = a.position.y - d.position.y, dz = a.position.z - d.position.z;
  const double r2 = dx * dx + dy * dy + dz * dz;
  if (r2 == 0) return;
  const double g = field_->scale_14_van_der_Waals * lennard_jones_force(c, r2) +
                   field_->scale_14_electrostatic * coulomb_force(coulomb_ * a.charge * d.charge, r2);
  a.force.add(g, dx, dy, dz);
  // The 1-4 force counts both in the total and in the torsion part.
  a.torsion_force.add(g, dx, dy, dz);
  d.force.add(-g, dx, dy, dz);
  d.torsion_force.add(-g, dx, dy, dz);
  // g times r2 is g times the displacement's dot product with itself; the three diagonal terms
  // keep its parts along each axis.
  virial_ += g * r2;
  virial_xx_ += g * dx * dx;
  virial_yy_ += g * dy * dy;
  virial_zz_ += g * dz * dz;
}

}  // namespace QV
