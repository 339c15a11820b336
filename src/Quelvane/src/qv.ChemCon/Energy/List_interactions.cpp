#include "Energy/List_interactions.h"

#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Energy/Bonded_geometry.h"
#include "Interaction/Lock.h"
#include "Interaction/Phase_profile.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <algorithm>
#include <new>
#include <cmath>

namespace QV {

bool use_pair_lists = true;

namespace {

// The entries of a row up to its trailing free places, which add nothing: an atom's last block
// is half free on average, and its free places would cost a pair each. (A row of a switching
// list may hold free places between its pairs too: they stay.)
int taken_entries(const Pair_class* classes, int count, Pair_class none) {
  while (count > 0 && classes[count - 1] == none) --count;
  return count;
}

const char* const list_failure_text = "List_interactions: Unknown exception.";
const char* const list_memory_text = pair_list_memory_text;

}  // namespace

Interaction* List_interactions::create(Model& model) const { return new List_interactions(model); }

Interaction* List_interactions::clone() const { return new List_interactions(model()); }

// ---- the lists ----

void List_interactions::make_own_list(double skin) {
  make_list(own_list_, skin);
  if (use_pair_lists) own_skin_ = skin;
}

void List_interactions::set_run_list(Pair_list* list) {
  run_list_ = list;
  run_source_ = List_source();
  energy_pairs_ = &own_list_;
  if (list || own_skin_ < 0) return;
  // The run is over: the list made with its skin and timing is given back, and a command's
  // evaluation makes its own again, as before the run.
  own_list_ = Pair_list();
  own_source_ = List_source();
  energy_list_ = Pair_list();
  energy_source_ = List_source();
  own_skin_ = -1;
  pair_energies_ = Pair_energies();
}

void List_interactions::make_list(Pair_list& list, double skin) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  begin_evaluation();
  cut_ = cut_offs();
  if (&list == &own_list_) ++own_list_builds_;
  // Until it is whole, the list stands for nothing: one left half made (memory ran out) must not
  // be kept.
  if (&list == &own_list_ || &list == &energy_list_ || &list == run_list_) source_of(list).skin = -1;
  list.clear();
  const double rho = std::sqrt(cut_.pair2) + skin;
  const double rho2 = rho * rho;
  const Force_field& field = evaluated_field();
  const Van_der_Waals_pair& unknown = field.pair_table[1][1];
  Atom_cache_record* rec = records().data();
  const int n = record_count();
  const std::int32_t filler = static_cast<std::int32_t>(records().size()) - 1;
  bool warned = false;
  list_warnings_.clear();
  const auto warn = [this](const Text& text) {
    list_warnings_.push_back(text);
    User::instance().warning(text);
  };
  // A grid pays off once the reach is a small part of the model, which the grid weighs.
  used_grid_ = (pair_search == Pair_search::cell_grid ||
                (pair_search == Pair_search::automatic && n >= 256)) &&
               grid_.build(rec, n, cut_, rho, pair_search == Pair_search::cell_grid);
  pack_positions(n);
  const list_kernels::Pair_constants search = search_constants();
  if (list.capacity() == 0) {
    // Room for the pairs a liquid of this density holds, so that the list grows without moving:
    // each move copies the whole list with no clock call, a tenth of a second at 100 000 atoms.
    // Made once, the room serves every later build. A model in vacuum takes the density within
    // its bounds.
    const double volume = cut_.periodic ? cut_.period[0] * cut_.period[1] * cut_.period[2] : bounds_volume(n, rho);
    const double per_atom = std::min(0.5 * n, 0.5 * 4.18879020478639 * rho2 * rho * n / volume);
    list.reserve(static_cast<int>(std::min(1.05 * n * (1 + per_atom / Pair_block::size) + 16, 1e9)));
  }
  make_coefficients(list.coefficients());
  const std::int32_t* type_of = entry_types_.data();
  const std::int32_t* class_of = list.coefficients().class_of.data();
  const Pair_class spare_class = list.coefficients().spare_class();
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    Atom_cache_record& a = rec[i];
    exclude_neighbours(a);
    if (!ad_hoc && a.type == 0) warn(Text("Undefined atom type."));
    // The partners in index order. The spare records are never partners: under the nearest
    // image they could fall inside.
    partners_.clear();
    const Packed_position& pa = packed_[i];
    if (used_grid_) {
      candidates_.clear();
      grid_.later_within_reach(i, pa.x, pa.y, pa.z, search, rho2, candidates_);
      for (const std::int32_t j : candidates_)
        if (a.scale * rec[j].scale != 0) partners_.push_back(j);
    } else {
      // Every later record, a row of contiguous positions at a time.
      unsigned char inside[list_kernels::Rows::size];
      for (int j0 = i + 1; j0 < n; j0 += list_kernels::Rows::size) {
        const int count = std::min(list_kernels::Rows::size, n - j0);
        list_kernels::within_reach(pa.x, pa.y, pa.z, packed_x_.data() + j0, packed_y_.data() + j0,
                                   packed_z_.data() + j0, count, search, rho2, inside);
        for (int k = 0; k < count; ++k)
          if (inside[k] && a.scale * rec[j0 + k].scale != 0) partners_.push_back(j0 + k);
      }
    }
    if (!ad_hoc && !warned) {
      const Van_der_Waals_pair* row = field.pair_table[a.type];
      for (const std::int32_t j : partners_) {
        const Van_der_Waals_pair& p = row[type_of[j]];
        if (p.a == unknown.a && p.b == unknown.b) {
          warned = true;
          const Micro_object_type& types = Micro_object_type::instance();
          warn(Text("No van der Waals parameters for types '") + types.name(type_of[j]) + Text("' and '") +
               types.name(a.type) + Text("'."));
          break;
        }
      }
    }
    int taken = 0;
    Pair_block* block = nullptr;
    for (const std::int32_t j : partners_) {
      if (taken % Pair_block::size == 0) block = &list.append(i);
      block->entries[taken % Pair_block::size] = Pair_entry{j};
      block->classes[taken % Pair_block::size] = static_cast<Pair_class>(class_of[j]);
      ++taken;
    }
    if (taken > 0)
      for (int k = taken % Pair_block::size; k != 0 && k < Pair_block::size; ++k) {
        block->entries[k] = Pair_entry{filler};
        block->classes[k] = spare_class;
      }
    visit_1_4_pairs(a, 0);
    restore_exclusions();
  }
  if (&list == &own_list_ || &list == &energy_list_ || &list == run_list_) remember_source(source_of(list), skin);
  end_evaluation();
  profile.step(profile.make_list);
}

void List_interactions::make_coefficients(Pair_coefficient_table& t) {
  const Force_field& field = evaluated_field();
  const std::vector<Atom_cache_record>& rec = records();
  const int n = record_count();
  const std::size_t slots = rec.size();
  // The types present, each a class in the order met; the spares take the last class.
  entry_types_.resize(n);
  t.class_of.resize(slots);
  class_types_.clear();
  std::vector<std::int32_t>& class_of_type = type_classes_;
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const std::int32_t type = rec[i].type;
    entry_types_[i] = type;
    if (static_cast<std::size_t>(type) >= class_of_type.size()) class_of_type.resize(type + 1, -1);
    if (class_of_type[type] < 0) {
      class_of_type[type] = static_cast<std::int32_t>(class_types_.size());
      class_types_.push_back(type);
    }
    t.class_of[i] = class_of_type[type];
  }
  for (const std::int32_t type : class_types_) class_of_type[type] = -1;
  const int classes = static_cast<int>(class_types_.size()) + 1;
  static_assert(Micro_object_type::max_count < 65536, "every class fits a list's Pair_class");
  t.classes = classes;
  for (std::size_t i = n; i < slots; ++i) t.class_of[i] = classes - 1;
  t.spare = static_cast<std::int32_t>(slots) - 1;
  // The induction is per atom; without a polarisable atom it adds nothing to C6.
  const double limit2 = field.I_values[1] * field.I_values[1];
  t.limit2 = limit2;
  bool induction = false;
  for (int i = 0; i < n && !induction; ++i) induction = polarizability(rec[i]) != 0;
  if (induction) {
    t.induction2.resize(slots);
    t.polarizability.resize(slots);
    for (std::size_t i = 0; i < slots; ++i) {
      t.induction2[i] = rec[i].induction_quantity * rec[i].induction_quantity;
      t.polarizability[i] = polarizability(rec[i]);
    }
  } else {
    t.induction2.clear();
    t.polarizability.clear();
  }
  t.pairs.assign(static_cast<std::size_t>(classes) * classes, Pair_coefficients{});
  for (int c = 0; c + 1 < classes; ++c)
    for (int d = 0; d + 1 < classes; ++d) {
      const Van_der_Waals_pair& p = field.pair_table[class_types_[c]][class_types_[d]];
      Pair_coefficients& q = t.pairs[static_cast<std::size_t>(c) * classes + d];
      q.a = static_cast<float>(p.a);
      q.b = p.b;
      // Plus the zero induction of atoms that are not polarisable (which makes a -0 a 0).
      q.c6 = static_cast<float>(p.b + 0.0);
    }
  t.few_a.clear();
  t.few_c6.clear();
  if (classes <= Pair_coefficient_table::few) {
    t.few_a.assign(static_cast<std::size_t>(classes) * Pair_coefficient_table::few, 0.0);
    t.few_c6.assign(t.few_a.size(), 0.0);
    for (int c = 0; c < classes; ++c)
      for (int d = 0; d < classes; ++d) {
        const Pair_coefficients& q = t.pairs[static_cast<std::size_t>(c) * classes + d];
        t.few_a[static_cast<std::size_t>(c) * Pair_coefficient_table::few + d] = q.a;
        t.few_c6[static_cast<std::size_t>(c) * Pair_coefficient_table::few + d] = q.c6;
      }
  }
}

list_kernels::Pair_constants List_interactions::search_constants() const {
  list_kernels::Pair_constants c{};
  c.periodic = cut_.periodic;
  for (int k = 0; k < 3; ++k) {
    c.period[k] = cut_.period[k];
    c.inverse[k] = cut_.inverse[k];
  }
  c.softening = softening;
  return c;
}

double List_interactions::bounds_volume(int n, double least) const {
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const double p[3] = {packed_x_[i], packed_y_[i], packed_z_[i]};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  }
  double volume = 1;
  for (int k = 0; k < 3; ++k) volume *= std::max(high[k] - low[k], least);
  // Bounds that are no finite number (atoms at infinity) give the least room: the list grows as
  // it must.
  return std::isfinite(volume) ? volume : HUGE_VAL;
}

void List_interactions::pack_positions(int n) {
  const std::vector<Atom_cache_record>& rec = records();
  const std::size_t count = std::max(rec.size(), static_cast<std::size_t>(std::max(n, 0)));
  packed_.resize(count);
  packed_x_.resize(count);
  packed_y_.resize(count);
  packed_z_.resize(count);
  const bool turned = cut_.periodic && cut_.turned;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    User::clock_at(static_cast<long long>(i));
    double x = rec[i].position.x, y = rec[i].position.y, z = rec[i].position.z;
    if (turned) cut_.to_cell_frame(x, y, z);
    packed_[i] = Packed_position{x, y, z};
    packed_x_[i] = x;
    packed_y_[i] = y;
    packed_z_[i] = z;
  }
}

template <class Source>
void List_interactions::make_sublist(Switching_list& target, double radius, const Source& source) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  begin_evaluation();
  cut_ = cut_offs();
  target.clear();
  target.coefficients() = source.coefficients();
  const std::int32_t spare = source.coefficients().spare;
  pack_positions(record_count());
  const list_kernels::Pair_constants search = search_constants();
  const double radius2 = radius * radius;
  // The entries of one atom's consecutive blocks are tested a row at a time and those within
  // the radius appended in their order, two to a target block.
  constexpr int row_size = list_kernels::Rows::size;
  Pair_entry row[row_size];
  Pair_class row_classes[row_size];
  double xs[row_size], ys[row_size], zs[row_size];
  unsigned char inside[row_size];
  const auto* b = source.begin();
  const auto* const end = source.end();
  constexpr int per_block = static_cast<int>(sizeof(b->entries) / sizeof(b->entries[0]));
  static_assert(row_size % per_block == 0, "whole blocks fill a row");
  for (long long step = 0; b != end; ++step) {
    User::clock_at(step);
    const std::int32_t i = b->atom;
    int count = 0;
    for (; b != end && b->atom == i && count + per_block <= row_size; ++b)
      for (int k = 0; k < per_block; ++k) {
        const Packed_position& p = packed_[b->entries[k].partner];
        xs[count] = p.x;
        ys[count] = p.y;
        zs[count] = p.z;
        row_classes[count] = b->classes[k];
        row[count++] = b->entries[k];
      }
    const Packed_position& a = packed_[i];
    list_kernels::within_reach(a.x, a.y, a.z, xs, ys, zs, count, search, radius2, inside);
    int taken = 0;
    Switching_block* block = nullptr;
    for (int k = 0; k < count; ++k) {
      if (!inside[k]) continue;
      if (taken % 2 == 0) block = &target.append(i);
      block->entries[taken % 2] = row[k];
      block->classes[taken % 2] = row_classes[k];
      ++taken;
    }
    if (taken % 2 != 0) {
      block->entries[1] = Pair_entry{spare};
      block->classes[1] = source.coefficients().spare_class();
    }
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
  mark_failed_ = false;
  if (on) {
    keep = false;
    try {
      begin_evaluation();
    } catch (const std::bad_alloc&) {
      // Out of memory: nothing half made stays and the mark stays off; the failure goes no
      // further here (a Lock would pass it on out of every evaluation). Every energy asked for
      // under the mark fails with the list's text, and is told once by whoever asked.
      empty_bond_records();
      empty_records();
      mark_failed_ = true;
      profile.step(profile.lock);
      return;
    }
    keep = true;
    locked_ = true;
    first_forces_of_mark_ = true;
  } else if (locked_) {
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

// The pair lists are made where they are used, within the cut-off: the energy's and the
// forces' own at each evaluation, the integrators' by the MD subject. During a run (locked)
// everything is in place already.
void List_interactions::start() {
  if (locked_ || mark_failed_) return;
  try {
    Lock<List_interactions> lock(*this);
    make_bonded_lists();
  } catch (const std::bad_alloc&) {
    User::instance().fatal_error(Text(list_memory_text));
  }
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

void List_interactions::prepare_lists(Pair_list& list) {
  const bool kept = keep;
  try {
    begin_evaluation();
    keep = true;
    if (!source_current(source_of(list)))
      make_list(list, &list == &own_list_ && locked_ && own_skin_ >= 0 ? own_skin_ : kept_list_skin);
    keep = kept;
  } catch (...) {
    keep = kept;
    Interruption::pass_on();
    throw Text(list_memory_text);
  }
}

List_interactions::List_source& List_interactions::source_of(const Pair_list& list) {
  return &list == run_list_ ? run_source_ : &list == &energy_list_ ? energy_source_ : own_source_;
}

void List_interactions::remember_source(List_source& s, double skin) const {
  s.skin = -1;
  if (!(skin >= 0)) return;
  s.warnings = list_warnings_;
  s.ad_hoc = ad_hoc;
  const std::vector<Atom_cache_record>& rec = records();
  const int n = record_count();
  const Force_field& field = evaluated_field();
  s.cut = cut_;
  s.record_slots = rec.size();
  s.origin.resize(3 * static_cast<std::size_t>(n));
  s.types.resize(n);
  s.induction.resize(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    s.origin[3 * i] = rec[i].position.x;
    s.origin[3 * i + 1] = rec[i].position.y;
    s.origin[3 * i + 2] = rec[i].position.z;
    s.types[i] = rec[i].type;
    s.induction[2 * i] = rec[i].induction_quantity;
    s.induction[2 * i + 1] = polarizability(rec[i]);
  }
  s.neighbour_start.resize(n + 1);
  for (int i = 0; i <= n; ++i) s.neighbour_start[i] = static_cast<std::int32_t>(neighbours_begin(i) - neighbours_begin(0));
  s.neighbours.assign(neighbours_begin(0), neighbours_begin(0) + s.neighbour_start[n]);
  s.table_types = s.types;
  std::sort(s.table_types.begin(), s.table_types.end());
  s.table_types.erase(std::unique(s.table_types.begin(), s.table_types.end()), s.table_types.end());
  s.table.clear();
  for (const std::int32_t t : s.table_types)
    for (const std::int32_t u : s.table_types) s.table.insert(s.table.end(), {field.pair_table[t][u].a, field.pair_table[t][u].b});
  s.limit = field.I_values[1];
  s.skin = skin;
}

bool List_interactions::source_current(const List_source& s, bool tell) {
  if (s.skin < 0 || !use_pair_lists) return false;
  const std::vector<Atom_cache_record>& rec = records();
  const int n = record_count();
  if (rec.size() != s.record_slots || s.types.size() != static_cast<std::size_t>(n)) return false;
  const Pair_cut_offs now = cut_offs();
  if (now.periodic != s.cut.periodic || now.pair2 != s.cut.pair2) return false;
  for (int k = 0; k < 3 && now.periodic; ++k)
    if (now.period[k] != s.cut.period[k]) return false;
  // A cell turned under still atoms brings other images near.
  if (now.periodic && (now.turned != s.cut.turned || (now.turned && !std::equal(&now.axes[0][0], &now.axes[0][0] + 9, &s.cut.axes[0][0]))))
    return false;
  const Force_field& field = evaluated_field();
  if (field.I_values[1] != s.limit) return false;
  for (int i = 0; i <= n; ++i)
    if (neighbours_begin(i) - neighbours_begin(0) != s.neighbour_start[i]) return false;
  if (!std::equal(s.neighbours.begin(), s.neighbours.end(), neighbours_begin(0))) return false;
  const double tolerance2 = 0.25 * s.skin * s.skin;
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const Atom_cache_record& r = rec[i];
    if (r.type != s.types[i] || r.induction_quantity != s.induction[2 * i] || polarizability(r) != s.induction[2 * i + 1])
      return false;
    const double dx = r.position.x - s.origin[3 * i], dy = r.position.y - s.origin[3 * i + 1],
                 dz = r.position.z - s.origin[3 * i + 2];
    if (!(dx * dx + dy * dy + dz * dz <= tolerance2)) return false;
  }
  const double* p = s.table.data();
  for (const std::int32_t t : s.table_types)
    for (const std::int32_t u : s.table_types) {
      if (field.pair_table[t][u].a != p[0] || field.pair_table[t][u].b != p[1]) return false;
      p += 2;
    }
  if (ad_hoc != s.ad_hoc) return false;
  // Told again, as a fresh list would tell them.
  if (tell)
    for (const Text& w : s.warnings) User::instance().warning(w);
  return true;
}

void List_interactions::finish_lists(bool kept) {
  keep = kept;
  end_evaluation();
}

void List_interactions::failed_evaluation() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    throw Text(list_memory_text);
  }
}

double List_interactions::energy() {
  if (!use_pair_lists) return Yakub_Ronchi_interactions::energy();
  zero_components();
  // An energy that could not be evaluated is a failure, never 0 (a minimisation would take it
  // for a converged one).
  if (mark_failed_) throw Text(list_memory_text);
  const bool kept = keep;
  // The forces' list, so that a command's energy and forces (and the minimiser's) keep one list
  // between them; under a run, the run's own full list, so that sampling the energy makes no
  // second one. Any list that holds the pairs within the cut-off gives the same energy.
  // The run's list is renewed by the run alone: a stale one (or a failure while making it) must
  // never change the list the run's forces walk. The energy then makes its own.
  // Under a single-step run, whose own list has the run's skin and timing, a list of its own.
  Pair_list& list = locked_ && run_list_ && source_current(run_source_, false) ? *run_list_
                    : locked_ && own_skin_ >= 0                               ? energy_list_
                                                                              : own_list_;
  energy_pairs_ = &list;
  prepare_lists(list);
  keep = true;
  Conventional_interactions::energy();
  try {
    list_energy();
  } catch (...) {
    // No part of an energy stands for the whole.
    zero_components();
    finish_lists(kept);
    failed_evaluation();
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
  prepare_lists(own_list_);
  keep = true;
  try {
    prepare();
    virial_ = virial_xx_ = virial_yy_ = virial_zz_ = 0;
    add_bonded_forces();
    add_full_list_forces();
  } catch (...) {
    // Part of the forces is no force: none is stored.
    restore_exclusions();
    keep = kept;
    end_evaluation();
    failed_evaluation();
  }
  keep = kept;
  if (!keep) store_forces();
  end_evaluation();
  User::instance().clock();
}

void List_interactions::pack_sites(bool energies) {
  cut_ = cut_offs();
  list_kernels::Pair_constants& c = constants_;
  c.periodic = cut_.periodic;
  for (int k = 0; k < 3; ++k) {
    c.period[k] = cut_.period[k];
    c.inverse[k] = cut_.inverse[k];
  }
  // Without a cut-off there is no electrostatic pair (and no infinite 1 / R_el in the rows).
  const bool electrostatic = cut_.electrostatic > 0;
  c.electrostatic2 = electrostatic ? cut_.electrostatic2 : 0;
  c.inverse_cut = electrostatic ? 1 / cut_.electrostatic : 0;
  c.softening = softening;
  c.pair2 = cut_.pair2;
  const double follow = electrostatic && cut_.electrostatic_follows_box ? 1.5 : 0;
  c.follow_cut3 = follow * c.inverse_cut * c.inverse_cut * c.inverse_cut;
  c.follow_cut = follow * c.inverse_cut;
  for (int k = 0; k < 3; ++k) c.follow_share[k] = cut_.follow_share[k];
  const std::vector<Atom_cache_record>& rec = records();
  const std::size_t n = rec.size();
  sites_.resize(n);
  site_forces_.assign(n, Site{0, 0, 0, 0});
  // Wrapped into the cell, two positions differ by less than one period along each axis.
  const auto wrap = [&](double x, int k) { return c.periodic ? x - c.period[k] * std::floor(x * c.inverse[k]) : x; };
  const bool turned = cut_.periodic && cut_.turned;
  for (std::size_t i = 0; i < n; ++i) {
    User::clock_at(static_cast<long long>(i));
    const Atom_cache_record& r = rec[i];
    double x = r.position.x, y = r.position.y, z = r.position.z;
    if (turned) cut_.to_cell_frame(x, y, z);
    sites_[i] = Site{wrap(x, 0), wrap(y, 1), wrap(z, 2), r.charge};
  }
  if (!energies) return;
  site_molecules_.resize(n);
  site_polarizability_.resize(n);
  site_induction2_.resize(n);
  any_induction_ = false;
  for (std::size_t i = 0; i < n; ++i) {
    site_molecules_[i] = rec[i].molecule;
    site_polarizability_[i] = polarizability(rec[i]);
    site_induction2_[i] = rec[i].induction_quantity * rec[i].induction_quantity;
    any_induction_ = any_induction_ || site_polarizability_[i] != 0;
  }
}

list_kernels::Energy_sites List_interactions::energy_sites() const {
  const double limit = evaluated_field().I_values[1];
  return list_kernels::Energy_sites{site_molecules_.data(), any_induction_ ? site_polarizability_.data() : nullptr,
                                    site_induction2_.data(), limit * limit};
}

void List_interactions::list_energy() {
  if (!use_pair_lists) return;
  pack_sites(true);
  list_kernels::Pair_sums sums;
  // The pairs within the cut-off, which alone add to the energy, are those of any current list,
  // in the same order: the sums found with the forces are the sums of this list.
  if (pair_energies_current()) {
    sums = pair_energies_.sums;
  } else {
    list_kernels::Rows& r = *rows_;
    const list_kernels::Energy_sites e = energy_sites();
    const double coulomb = coulomb_factor();
    const Pair_class none = energy_pairs_->coefficients().spare_class();
    long long step = 0;
    for (const Pair_block& b : *energy_pairs_) {
      User::clock_at(step++);
      list_kernels::row_energies(sites_.data(), b.atom, b.entries, b.classes, taken_entries(b.classes, Pair_block::size, none),
                                 energy_pairs_->coefficients(),
                                 coulomb * sites_[b.atom].q,
                                 constants_, e, r, sums);
    }
  }
  van_der_Waals_ += sums.van_der_Waals;
  electrostatic_ += sums.electrostatic;
  induction_ += sums.induced;
  intermolecular_van_der_Waals_ += sums.inter_van_der_Waals;
  intermolecular_electrostatic_ += sums.inter_electrostatic;
  intermolecular_induction_ += sums.inter_induced;
  energy_ += sums.van_der_Waals + sums.electrostatic + sums.induced;
}

void List_interactions::remember_pair_energies(const list_kernels::Pair_sums& sums) {
  Pair_energies& p = pair_energies_;
  p.valid = false;
  p.list_build = own_list_builds_;
  p.constants = constants_;
  p.coulomb = coulomb_factor();
  p.limit2 = energy_sites().limit2;
  p.sites = sites_;
  p.molecules = site_molecules_;
  p.polarizability = site_polarizability_;
  p.induction2 = site_induction2_;
  p.sums = sums;
  p.valid = true;
}

bool List_interactions::pair_energies_current() const {
  const Pair_energies& p = pair_energies_;
  if (!p.valid || p.list_build != own_list_builds_ || p.coulomb != coulomb_factor() ||
      p.limit2 != energy_sites().limit2)
    return false;
  const list_kernels::Pair_constants &a = p.constants, &b = constants_;
  if (a.periodic != b.periodic || a.electrostatic2 != b.electrostatic2 || a.inverse_cut != b.inverse_cut ||
      a.softening != b.softening || a.pair2 != b.pair2)
    return false;
  for (int k = 0; k < 3; ++k)
    if (a.period[k] != b.period[k] || a.inverse[k] != b.inverse[k]) return false;
  const auto same_sites = [](const Site& x, const Site& y) { return x.x == y.x && x.y == y.y && x.z == y.z && x.q == y.q; };
  return std::equal(p.sites.begin(), p.sites.end(), sites_.begin(), sites_.end(), same_sites) &&
         p.molecules == site_molecules_ && p.polarizability == site_polarizability_ && p.induction2 == site_induction2_;
}

template <class List>
void List_interactions::add_pair_forces(const List& list, list_kernels::Pair_sums* sums, double inner2, double outer2,
                                        bool energies) {
  list_kernels::Rows& r = *rows_;
  const double coulomb = coulomb_factor();
  // The consecutive blocks of one atom go through the kernels as one row of up to 64 entries:
  // short blocks alone leave the arithmetic unvectorised and pay a call per pair. The pairs are
  // taken in the list's order all the same.
  constexpr int row_size = list_kernels::Rows::size;
  constexpr int per_block = static_cast<int>(sizeof(list.begin()->entries) / sizeof(list.begin()->entries[0]));
  static_assert(row_size % per_block == 0, "whole blocks fill a row");
  Pair_entry row[row_size];
  Pair_class row_classes[row_size];
  const Pair_coefficient_table& table = list.coefficients();
  const Pair_class none = table.spare_class();
  const list_kernels::Energy_sites sites = energies ? energy_sites() : list_kernels::Energy_sites{};
  const auto* b = list.begin();
  const auto* const end = list.end();
  for (long long step = 0; b != end; ++step) {
    User::clock_at(step);
    const std::int32_t i = b->atom;
    const Pair_entry* entries = b->entries;
    const Pair_class* classes = b->classes;
    int count = per_block;
    if (per_block < row_size) {
      count = 0;
      for (; b != end && b->atom == i && count + per_block <= row_size; ++b)
        for (int k = 0; k < per_block; ++k) {
          row_classes[count] = b->classes[k];
          row[count++] = b->entries[k];
        }
      entries = row;
      classes = row_classes;
    } else {
      ++b;
    }
    count = taken_entries(classes, count, none);
    const double qq_i = coulomb * sites_[i].q;
    if (!sums)
      list_kernels::row_switched_forces(sites_.data(), site_forces_.data(), i, entries, classes, count, table, qq_i, constants_, inner2,
                                        outer2, r);
    else if (energies)
      list_kernels::row_energies_and_forces(sites_.data(), site_forces_.data(), i, entries, classes, count, table, qq_i, constants_,
                                            sites, r, *sums);
    else
      list_kernels::row_forces(sites_.data(), site_forces_.data(), i, entries, classes, count, table, qq_i, constants_, r, *sums);
  }
}

void List_interactions::unpack_forces(bool full) {
  std::vector<Atom_cache_record>& rec = records();
  // The forces were found in the cell's frame, with the sites.
  const bool turned = cut_.periodic && cut_.turned;
  for (std::size_t i = 0, n = std::min(rec.size(), site_forces_.size()); i < n; ++i) {
    User::clock_at(static_cast<long long>(i));
    double x = site_forces_[i].x, y = site_forces_[i].y, z = site_forces_[i].z;
    if (turned) cut_.from_cell_frame(x, y, z);
    rec[i].multiple_time_step_force.add(1, x, y, z);
    if (full) rec[i].force.add(1, x, y, z);
  }
}

void List_interactions::add_full_list_forces() {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  if (!use_pair_lists) return;
  // A run holds the mark over many evaluations of the forces; the first under a mark is all of
  // a gradient command's or a minimiser step's, after which the energy is likely to be asked at
  // the same place: the pass over the pairs computes it on the way, for a small part of its cost.
  const bool energies = first_forces_of_mark_;
  first_forces_of_mark_ = false;
  pack_sites(energies);
  list_kernels::Pair_sums sums;
  pair_energies_.valid = false;
  add_pair_forces(own_list_, &sums, 0, 0, energies);
  if (energies) remember_pair_energies(sums);
  add_virial(sums);
  unpack_forces(true);
  profile.step(profile.add_full_nonbonded_force);
}

void List_interactions::add_virial(const list_kernels::Pair_sums& sums) {
  virial_ += sums.virial;
  virial_xx_ += sums.virial_xx;
  virial_yy_ += sums.virial_yy;
  virial_zz_ += sums.virial_zz;
}

void List_interactions::add_long_force(const Pair_list& list) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  prepare();
  if (!use_pair_lists) return;
  pack_sites(false);
  list_kernels::Pair_sums sums;
  add_pair_forces(list, &sums, 0, 0, false);
  add_virial(sums);
  unpack_forces(false);
  profile.step(profile.add_long_force);
}

void List_interactions::add_switching_force(double radius, double width, const Switching_list& list) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  prepare();
  if (!use_pair_lists) return;
  pack_sites(false);
  add_pair_forces(list, nullptr, (radius - width) * (radius - width), radius * radius, false);
  unpack_forces(false);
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
    Interruption::pass_on();
    User::instance().fatal_error(Text(list_failure_text));
  }
}

}  // namespace QV
