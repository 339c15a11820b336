/*
 * Adds bond records on top of the atom cache. Each record links a two-atom bond to the records of
 * its atoms and points the bond's kit back at it. rebuild_bonds must follow the atom rebuild,
 * because it looks the atoms up through own_record.
 */
#include "Interaction/Bond_group_cache.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_group.h"
#include "Atom_groups/Bond_kit.h"

namespace QV {

Bond_group_cache::Bond_group_cache(Bond_group* bonds, Atom_group& atoms) : Atom_group_cache(atoms), bonds_(bonds) {}

Bond_group_cache::~Bond_group_cache() = default;

void Bond_group_cache::rebuild_bonds() {
  if (!bonds_) return;
  const int n = bonds_->bond_count();
  // The reserve is counted from the current size because bonds are appended.
  bond_records_.reserve(bond_records_.size() + n);
  for (int i = 0; i < n; ++i) {
    Bond& bond = bonds_->bond(i);
    if (bond.atom_count() != 2) continue;
    Atom_cache_record* a = own_record(bond.atom(0));
    Atom_cache_record* b = own_record(bond.atom(1));
    if (!a || !b) continue;
    // index is the bond's place in the group. Skipped bonds leave gaps, so it may differ from the
    // record's position.
    bond_records_.push_back({a, b, 0, &bond, i});
  }
  // Only now: the vector does not move any more.
  for (Bond_cache_record& r : bond_records_) r.bond->kit().set_cache_record(&r);
}

void Bond_group_cache::empty_bond_records() {
  for (Bond_cache_record& r : bond_records_)
    if (r.bond->kit().cache_record() == &r) r.bond->kit().set_cache_record(nullptr);
  bond_records_.clear();
}

}  // namespace QV
