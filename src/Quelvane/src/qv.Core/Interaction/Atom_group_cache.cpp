/*
 * Copies the atoms of a group into a contiguous record vector and points each atom's kit at its
 * record. It also lays out the bonded neighbours of each record as index ranges in one flat array.
 * rebuild fills all three. store_positions and store_forces copy the results back by index, and
 * empty_records takes the kit pointers back. pair_separation reads the records when both atoms
 * have one.
 */
#include "Interaction/Atom_group_cache.h"

#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"

#include <algorithm>

namespace QV {

namespace {

const int spare_count = 3;

Cache_vector copy_of(const Vector_3D_impl& v) { return {v.x(), v.y(), v.z()}; }
Vector_3D_impl vector_of(const Cache_vector& v) { return Vector_3D_impl(v.x, v.y, v.z); }

}  // namespace

Atom_group_cache::Atom_group_cache(Atom_group& group) : group_(&group) {}

Atom_group_cache::~Atom_group_cache() = default;

Atom_cache_record* Atom_group_cache::own_record(const Atom& atom) {
  Atom_cache_record* record = atom.kit().cache_record();
  // A kit may point at another cache's record. The address range test keeps only records in this
  // vector, and the atom test makes sure the record is this atom's. No records means no match.
  if (record_count_ == 0 || record < records_.data() || record >= records_.data() + record_count_) return nullptr;
  return record->atom == &atom ? record : nullptr;
}

int Atom_group_cache::rebuild() {
  empty_records();
  Atom_group& atoms = *group_;
  const int n = atoms.atom_count();
  // The reserve covers the spares too, so the push_backs below never reallocate while the records
  // are still being added.
  records_.reserve(n + spare_count);
  for (int i = 0; i < n; ++i) {
    // clock_at calls the user's clock on steps 0, 1024, 2048 and so on, which keeps the window
    // alive on large groups.
    User::clock_at(i);
    Atom& atom = atoms.atom(i);
    Atom_kit& kit = atom.kit();
    const Point_3D& p = atom.position();
    Atom_cache_record r;
    r.position = {p.x(), p.y(), p.z()};
    r.multiple_time_step_force = copy_of(kit.multiple_time_step_force());
    r.force = copy_of(kit.force());
    r.stretch_force = copy_of(kit.stretch_force());
    r.angle_force = copy_of(kit.angle_force());
    r.torsion_force = copy_of(kit.torsion_force());
    r.improper_force = copy_of(kit.improper_force());
    r.charge = atom.charge();
    r.induction_quantity = kit.induction_quantity();
    r.scale = 1.0;
    r.type = kit.mot_type_index();
    r.marks = 0;
    r.atom = &atom;
    r.index = i;
    r.molecule = kit.molecule();
    records_.push_back(r);
  }
  for (int i = 0; i < spare_count; ++i) {
    Atom_cache_record r{};
    r.position = {123456789.0, 0, 0};
    r.atom = &Atom_impl::placeholder();
    // The spares get the placeholder atom rather than null, so code reading a spare's atom still
    // finds an object.
    r.index = -1;
    records_.push_back(r);
  }
  // Only now: the vector does not move any more.
  record_count_ = n;
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    records_[i].atom->kit().set_cache_record(&records_[i]);
  }

  // One start entry per record plus a leading 0 gives record i the range from start[i] up to
  // start[i+1]. For example, atom 0 with two neighbours in the group and atom 1 with one give {0,
  // 2, 3}. empty_records has already cleared neighbours_.
  neighbour_start_.assign(1, 0);
  neighbour_start_.reserve(n + 1);
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const Atom& atom = *records_[i].atom;
    for (int b = 0, m = atom.bound_count(); b < m; ++b)
      if (const Atom_cache_record* other = own_record(atom.bound(b))) neighbours_.push_back(other->index);
    neighbour_start_.push_back(static_cast<std::int32_t>(neighbours_.size()));
  }
  return n;
}

void Atom_group_cache::empty_records() {
  for (int i = 0; i < record_count_; ++i) {
    User::clock_at(i);
    Atom_kit& kit = records_[i].atom->kit();
    // The pointer is cleared only when it still points here, so a cache that took the atom since
    // keeps its own pointer.
    if (kit.cache_record() == &records_[i]) kit.set_cache_record(nullptr);
  }
  records_.clear();
  record_count_ = 0;
  neighbour_start_.assign(1, 0);
  neighbours_.clear();
}

void Atom_group_cache::store_positions() {
  // Records and atoms are matched by index, so this assumes the group order has not changed since
  // rebuild. The min keeps a group that shrank from being read past its end.
  const int n = std::min(record_count_, group_->atom_count());
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const Cache_vector& p = records_[i].position;
    group_->atom(i).set_position(p.x, p.y, p.z);
  }
}

void Atom_group_cache::store_forces() {
  const int n = std::min(record_count_, group_->atom_count());
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const Atom_cache_record& r = records_[i];
    Atom_kit& kit = group_->atom(i).kit();
    kit.set_force(vector_of(r.force));
    kit.set_stretch_force(vector_of(r.stretch_force));
    kit.set_angle_force(vector_of(r.angle_force));
    kit.set_torsion_force(vector_of(r.torsion_force));
    kit.set_improper_force(vector_of(r.improper_force));
    kit.set_multiple_time_step_force(vector_of(r.multiple_time_step_force));
  }
}

Pair_separation pair_separation(Atom& first, Atom& second) {
  Atom_cache_record* r1 = first.kit().cache_record();
  Atom_cache_record* r2 = second.kit().cache_record();
  // If either atom lacks a record, both positions come from the atoms, so the two ends are never
  // mixed between sources.
  if (r1 != nullptr && r2 != nullptr)
    return {r2->position.x - r1->position.x, r2->position.y - r1->position.y, r2->position.z - r1->position.z, r1, r2};
  return {second.x() - first.x(), second.y() - first.y(), second.z() - first.z(), nullptr, nullptr};
}

}  // namespace QV
