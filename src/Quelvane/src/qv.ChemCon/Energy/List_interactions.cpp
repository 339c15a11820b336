#include "Energy/List_interactions.h"

#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "IO/User.h"
#include "Energy/Bonded_geometry.h"
#include "Interaction/Lock.h"
#include "Interaction/Phase_profile.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <algorithm>
#include <cmath>

namespace QV {

bool use_pair_lists = true;

namespace {

const char* const list_failure_text = "List_interactions: Unknown exception.";
const char* const list_memory_text = "List_interactions:\nCan not make atoms pair list.\nPossible reason is a lack of memory.";

}  // namespace

Interaction* List_interactions::create(Model& model) const { return new List_interactions(model); }

Interaction* List_interactions::clone() const { return new List_interactions(model()); }

// ---- the lists ----

void List_interactions::make_own_list(double skin) { make_list(own_list_, skin); }

void List_interactions::make_list(Pair_list& list, double skin) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  begin_evaluation();
  cut_ = cut_offs();
  list.clear();
  const double rho = std::sqrt(cut_.pair2) + skin;
  const double rho2 = rho * rho;
  const Force_field& field = evaluated_field();
  const double limit2 = field.I_values[1] * field.I_values[1];
  const Van_der_Waals_pair& unknown = field.pair_table[1][1];
  Atom_cache_record* rec = records().data();
  const int n = record_count();
  const std::int32_t filler = static_cast<std::int32_t>(records().size()) - 1;
  bool warned = false;
  // A grid pays off once the reach is a small part of the model; the own list of an unlocked
  // evaluation reaches everything and tests all pairs.
  used_grid_ = pair_search == Pair_search::automatic && n >= 256 && grid_.build(rec, n, cut_, rho);
  for (int i = 0; i < n; ++i) {
    User::instance().clock();
    Atom_cache_record& a = rec[i];
    exclude_neighbours(a);
    if (!ad_hoc && a.type == 0) User::instance().warning(Text("Undefined atom type."));
    // The partners in index order. The spare records are never partners: under the nearest
    // image they could fall inside.
    partners_.clear();
    const auto consider = [&](int j) {
      const Atom_cache_record& b = rec[j];
      if (a.scale * b.scale == 0) return;
      double dx = a.position.x - b.position.x, dy = a.position.y - b.position.y, dz = a.position.z - b.position.z;
      cut_.nearest_image(dx, dy, dz);
      if (dx * dx + dy * dy + dz * dz + softening <= rho2) partners_.push_back(j);
    };
    if (used_grid_) {
      grid_.for_each_later_neighbour(i, consider);
      std::sort(partners_.begin(), partners_.end());
    } else {
      for (int j = i + 1; j < n; ++j) consider(j);
    }
    const Van_der_Waals_pair* row = field.pair_table[a.type];
    const double alpha_i = polarizability(a);
    const double mu_i2 = a.induction_quantity * a.induction_quantity;
    int taken = 0;
    Pair_block* block = nullptr;
    for (const std::int32_t j : partners_) {
      const Atom_cache_record& b = rec[j];
      const Van_der_Waals_pair& p = row[b.type];
      if (!ad_hoc && !warned && p.a == unknown.a && p.b == unknown.b) {
        warned = true;
        const Micro_object_type& types = Micro_object_type::instance();
        User::instance().warning(Text("No van der Waals parameters for types '") + types.name(b.type) + Text("' and '") +
                                 types.name(a.type) + Text("'."));
      }
      const double mu_j2 = b.induction_quantity * b.induction_quantity;
      const double c6 = p.b + (mu_i2 < limit2 ? alpha_i * mu_j2 : 0) + (mu_j2 < limit2 ? polarizability(b) * mu_i2 : 0);
      if (taken % Pair_block::size == 0) block = &list.append(i);
      block->entries[taken % Pair_block::size] = Pair_entry{j, static_cast<float>(p.a), static_cast<float>(c6)};
      ++taken;
    }
    if (taken > 0)
      for (int k = taken % Pair_block::size; k != 0 && k < Pair_block::size; ++k) block->entries[k] = Pair_entry{filler, 0, 0};
    visit_1_4_pairs(a, 0);
    restore_exclusions();
  }
  end_evaluation();
  profile.step(profile.make_list);
}

namespace {

// Appends the entries of a source block that lie within the radius, two to a target block.
template <class Block>
void take_entries_within(const Block& source, const std::vector<Atom_cache_record>& records, const Pair_cut_offs& cut,
                         double radius2, Switching_list& target) {
  const Atom_cache_record& a = records[source.atom];
  int taken = 0;
  Switching_block* block = nullptr;
  for (const Pair_entry& e : source.entries) {
    const Atom_cache_record& b = records[e.partner];
    double dx = a.position.x - b.position.x, dy = a.position.y - b.position.y, dz = a.position.z - b.position.z;
    cut.nearest_image(dx, dy, dz);
    if (dx * dx + dy * dy + dz * dz + List_interactions::softening > radius2) continue;
    if (taken % 2 == 0) block = &target.append(source.atom);
    block->entries[taken % 2] = e;
    ++taken;
  }
}

}  // namespace

template <class Source>
void List_interactions::make_sublist(Switching_list& target, double radius, const Source& source) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  begin_evaluation();
  cut_ = cut_offs();
  target.clear();
  for (const auto& b : source) {
    User::instance().clock();
    take_entries_within(b, records(), cut_, radius * radius, target);
  }
  end_evaluation();
  profile.step(profile.make_sublist);
}

void List_interactions::make_long_list(Switching_list& target, double radius, const Pair_list& source) {
  make_sublist(target, radius, source);
}

void List_interactions::make_switching_list(Switching_list& target, double radius, const Switching_list& source) {
  make_sublist(target, radius, source);
}

void List_interactions::set_locked(bool on) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (on) {
    keep = false;
    begin_evaluation();
    keep = true;
    locked_ = true;
  } else {
    store_positions();
    store_forces();
    empty_bond_records();
    empty_records();
    keep = false;
    locked_ = false;
  }
  profile.step(profile.lock);
}

int List_interactions::rebuild() {
  bonded_lists_current_ = false;
  return Yakub_Ronchi_interactions::rebuild();
}

void List_interactions::start() {
  Lock<List_interactions> lock(*this);
  make_bonded_lists();
  make_own_list(1000000);
}

// ---- the bonded lists ----

void List_interactions::make_bonded_lists() {
  make_angle_list();
  make_torsion_list();
  make_14_list();
  bonded_lists_current_ = true;
}

void List_interactions::add_water_oxygen(Atom_cache_record& a) { water_oxygens_.push_back(a.index); }

void List_interactions::make_angle_list() {
  water_oxygens_.clear();
  angles_.clear();
  const int water_oxygen = Micro_object_type::instance().water_oxygen();
  for (int c = 0, n = std::min(atom_count(), record_count()); c < n; ++c) {
    Atom_cache_record& vertex = record(c);
    if (vertex.type == water_oxygen) {
      add_water_oxygen(vertex);
      continue;
    }
    const std::int32_t* last = neighbours_end(c);
    for (const std::int32_t* i = neighbours_begin(c); i != last; ++i)
      for (const std::int32_t* j = i + 1; j != last; ++j) {
        Angle_record angle{*i, c, *j, 0, 0};
        angle_constants(record(*i), vertex, record(*j), angle.k, angle.theta0);
        angles_.push_back(angle);
      }
  }
}

void List_interactions::make_torsion_list() {
  torsions_.clear();
  if (!has_bonds()) return;
  Force_field& field = force_field();
  for (const Bond_cache_record& bond : bond_records()) {
    const Atom_cache_record& p = *bond.first;
    const Atom_cache_record& q = *bond.second;
    for (const std::int32_t* ia = neighbours_begin(p.index); ia != neighbours_end(p.index); ++ia) {
      if (*ia == q.index) continue;
      for (const std::int32_t* id = neighbours_begin(q.index); id != neighbours_end(q.index); ++id) {
        if (*id == p.index) continue;
        const Torsion_terms* terms = field.torsion_terms(record(*ia).type, p.type, q.type, record(*id).type);
        if (!terms) continue;
        for (const Torsion_term& t : *terms)
          if (t.barrier >= sqrt_machine_epsilon)
            torsions_.push_back(Torsion_record{{*ia, p.index, q.index, *id}, t.divider, t.periodicity, t.barrier, t.phase});
      }
    }
  }
}

void List_interactions::make_14_list() {
  pairs_14_.clear();
  for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) {
    exclude_neighbours(record(i));
    visit_1_4_pairs(record(i), 3);
    restore_exclusions();
  }
}

void List_interactions::add_1_4_extra(Atom_cache_record& a, Atom_cache_record& d) {
  const Van_der_Waals_pair& c = evaluated_field().pair_table[a.type][d.type];
  pairs_14_.push_back(Pair_14_record{a.index, d.index, c.a, c.b});
}

void List_interactions::add_water_forces() {
  for (const std::int32_t o : water_oxygens_) add_water_term(record(o), true);
}

void List_interactions::add_angle_forces() {
  for (const Angle_record& r : angles_)
    bonded::add_bend_forces(record(r.first), record(r.vertex), record(r.third), r.k, r.theta0, machine_epsilon);
}

void List_interactions::add_torsion_forces() {
  for (const Torsion_record& t : torsions_) {
    Atom_cache_record* four[4] = {&record(t.atoms[0]), &record(t.atoms[1]), &record(t.atoms[2]), &record(t.atoms[3])};
    const bonded::Dihedral dihedral(four[0]->position, four[1]->position, four[2]->position, four[3]->position);
    const double phi = dihedral.angle();
    const double dE_dphi = -t.periodicity * t.barrier * std::sin(t.periodicity * phi - t.phase) / t.divider;
    if (dE_dphi != 0) dihedral.add_forces(dE_dphi, four, &Atom_cache_record::torsion_force);
  }
}

void List_interactions::add_14_forces() {
  for (const Pair_14_record& p : pairs_14_) add_1_4_pair_force(record(p.first), record(p.second), Van_der_Waals_pair{p.a, p.b});
}

void List_interactions::add_bonded_forces() {
  Phase_profile& profile = Phase_profile::instance();
  if (!bonded_lists_current_) make_bonded_lists();
  profile.step(profile.other);
  add_water_forces();
  profile.step(profile.add_water_force);
  add_angle_forces();
  for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) add_atom_force(record(i));
  profile.step(profile.add_atom_force);
  add_torsion_forces();
  add_14_forces();
  if (has_bonds())
    for (Bond_cache_record& b : bond_records()) add_bond_force(b);
  profile.step(profile.add_bond_force);
}

// ---- the terms ----

void List_interactions::add_nonbonded_energy(Atom_cache_record& a) {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::add_nonbonded_energy(a);
  exclude_neighbours(a);
  visit_1_4_pairs(a, 1);
  restore_exclusions();
}

void List_interactions::add_full_nonbonded_force(Atom_cache_record& a) {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::add_full_nonbonded_force(a);
  exclude_neighbours(a);
  visit_1_4_pairs(a, 2);
  restore_exclusions();
}

void List_interactions::add_atom_force(Atom_cache_record& a) {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::add_atom_force(a);
  add_improper_force(a);
}

void List_interactions::add_bond_force(Bond_cache_record& b) {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::add_bond_force(b);
  add_stretch_force(b);
}

bool List_interactions::prepare_lists() {
  try {
    begin_evaluation();
    if (!locked_) {
      const bool kept = keep;
      keep = true;
      make_own_list(1000000);
      keep = kept;
    }
  } catch (...) {
    User::instance().fatal_error(Text(list_memory_text));
    return false;
  }
  return true;
}

void List_interactions::finish_lists(bool kept) {
  keep = kept;
  end_evaluation();
}

double List_interactions::energy() {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::energy();
  zero_components();
  const bool kept = keep;
  if (!prepare_lists()) return 0;
  keep = true;
  Conventional_interactions::energy();
  try {
    list_energy();
  } catch (...) {
    User::instance().fatal_error(Text(list_failure_text));
  }
  finish_lists(kept);
  return energy_;
}

void List_interactions::forces() {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::forces();
  std::int64_t ticks = 0, frequency = 0;
  if (!platform::query_performance_counter(ticks) || !platform::query_performance_frequency(frequency))
    throw "Does not support a high-resolution performance counter.";
  const bool kept = keep;
  if (!prepare_lists()) return;
  keep = true;
  try {
    prepare();
    virial_ = virial_xx_ = virial_yy_ = virial_zz_ = 0;
    add_bonded_forces();
    add_full_list_forces();
  } catch (...) {
    restore_exclusions();
    User::instance().fatal_error(Text(list_failure_text));
  }
  keep = kept;
  if (!keep) store_forces();
  end_evaluation();
  User::instance().clock();
}

void List_interactions::list_energy() {
  if (!use_pair_lists) return;
  cut_ = cut_offs();
  const Force_field& field = evaluated_field();
  const double limit2 = field.I_values[1] * field.I_values[1];
  const double inverse_cut = 1 / cut_.electrostatic;
  const Atom_cache_record* rec = records().data();
  double van_der_Waals = 0, electrostatic = 0, induction = 0;
  for (const Pair_block& b : own_list_) {
    User::instance().clock();
    const Atom_cache_record& a = rec[b.atom];
    const double qq = coulomb_factor() * a.charge;
    const double alpha_i = polarizability(a);
    const double mu_i2 = a.induction_quantity * a.induction_quantity;
    for (const Pair_entry& e : b.entries) {
      if (e.a < 0) continue;
      const Atom_cache_record& r = rec[e.partner];
      double dx = a.position.x - r.position.x, dy = a.position.y - r.position.y, dz = a.position.z - r.position.z;
      cut_.nearest_image(dx, dy, dz);
      const double s2 = dx * dx + dy * dy + dz * dz + softening;
      const double s = std::sqrt(s2);
      const double inverse6 = 1 / (s2 * s2 * s2);
      double el = 0;
      if (s2 < cut_.electrostatic2) {
        const double x = s * inverse_cut;
        el = qq * r.charge * (1 + x * (x * x - 3) / 2) / s;
      }
      const double mu_j2 = r.induction_quantity * r.induction_quantity;
      const double ind = -inverse6 * ((mu_i2 < limit2 ? alpha_i * mu_j2 : 0) + (mu_j2 < limit2 ? polarizability(r) * mu_i2 : 0));
      const double vdw = inverse6 * (e.a * inverse6 - e.c6) - ind;
      van_der_Waals += vdw;
      electrostatic += el;
      induction += ind;
      if (a.molecule != r.molecule) {
        intermolecular_van_der_Waals_ += vdw;
        intermolecular_electrostatic_ += el;
        intermolecular_induction_ += ind;
      }
    }
  }
  van_der_Waals_ += van_der_Waals;
  electrostatic_ += electrostatic;
  induction_ += induction;
  energy_ += van_der_Waals + electrostatic + induction;
}

// The pair forces of a run of entries of record a: the force and the partial force (full), the
// partial force alone (partial, with the virial), or the partial force scaled by the switch
// between the inner and outer squared radii (switched, no virial). Entries with a negative A are
// empty.
template <List_interactions::Target target>
void List_interactions::add_pair_forces(const Pair_entry* begin, const Pair_entry* end, const Atom_cache_record& a_in,
                                        double inner2, double outer2) {
  Atom_cache_record* rec = records().data();
  Atom_cache_record& a = rec[a_in.index];
  const double qq = coulomb_factor() * a.charge;
  const double inverse_cut3 = 1 / (cut_.electrostatic * cut_.electrostatic * cut_.electrostatic);
  const double width2 = outer2 - inner2;
  double fx = 0, fy = 0, fz = 0, w = 0, wx = 0, wy = 0, wz = 0;
  for (const Pair_entry* e = begin; e != end; ++e) {
    if (e->a < 0) continue;
    Atom_cache_record& r = rec[e->partner];
    double dx = a.position.x - r.position.x, dy = a.position.y - r.position.y, dz = a.position.z - r.position.z;
    cut_.nearest_image(dx, dy, dz);
    const double s2 = dx * dx + dy * dy + dz * dz + softening;
    const double inverse2 = 1 / s2;
    const double inverse6 = inverse2 * inverse2 * inverse2;
    double g = 6 * inverse2 * inverse6 * (2 * e->a * inverse6 - e->c6);
    if (s2 < cut_.electrostatic2) g += qq * r.charge * (inverse2 * std::sqrt(inverse2) - inverse_cut3);
    if (target == Target::switched) {
      if (s2 > outer2) continue;
      if (s2 > inner2) {
        const double p = (s2 - inner2) / width2;
        g *= 2 * p * p * p - 3 * p * p + 1;
      }
    }
    fx += g * dx;
    fy += g * dy;
    fz += g * dz;
    r.multiple_time_step_force.add(-g, dx, dy, dz);
    if (target == Target::full) r.force.add(-g, dx, dy, dz);
    if (target != Target::switched) {
      w += s2 * g;
      wx += dx * g * dx;
      wy += dy * g * dy;
      wz += dz * g * dz;
    }
  }
  a.multiple_time_step_force.add(1, fx, fy, fz);
  if (target == Target::full) a.force.add(1, fx, fy, fz);
  virial_ += w;
  virial_xx_ += wx;
  virial_yy_ += wy;
  virial_zz_ += wz;
}

void List_interactions::add_full_list_forces() {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  cut_ = cut_offs();
  for (const Pair_block& b : own_list_) {
    User::instance().clock();
    add_pair_forces<Target::full>(b.entries, b.entries + Pair_block::size, records()[b.atom], 0, 0);
  }
  profile.step(profile.add_full_nonbonded_force);
}

void List_interactions::add_long_force(const Pair_list& list) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  prepare();
  if (!use_pair_lists) return;
  cut_ = cut_offs();
  for (const Pair_block& b : list) {
    User::instance().clock();
    add_pair_forces<Target::partial>(b.entries, b.entries + Pair_block::size, records()[b.atom], 0, 0);
  }
  profile.step(profile.add_long_force);
}

void List_interactions::add_switching_force(double radius, double width, const Switching_list& list) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  prepare();
  if (!use_pair_lists) return;
  cut_ = cut_offs();
  const double outer2 = radius * radius, inner2 = (radius - width) * (radius - width);
  for (const Switching_block& b : list) add_pair_forces<Target::switched>(b.entries, b.entries + 2, records()[b.atom], inner2, outer2);
  profile.step(profile.add_switching_force);
}

void List_interactions::add_short_force() {
  Phase_profile& profile = Phase_profile::instance();
  try {
    prepare();
    if (use_pair_lists) return add_bonded_forces();
    profile.step(profile.other);
    for (int i = 0, n = std::min(atom_count(), record_count()); i < n; ++i) add_atom_force(record(i));
    profile.step(profile.add_atom_force);
    if (has_bonds()) {
      for (Bond_cache_record& b : bond_records()) add_bond_force(b);
      profile.step(profile.add_bond_force);
    }
  } catch (...) {
    restore_exclusions();
    User::instance().fatal_error(Text(list_failure_text));
  }
}

}  // namespace QV
