#ifndef QV_INTERACTION_BOND_GROUP_CACHE_H
#define QV_INTERACTION_BOND_GROUP_CACHE_H

#include "Interaction/Atom_group_cache.h"

namespace QV {

class Bond;
class Bond_group;

// One bond as the force-field loops see it: the records of its two atoms.
struct Bond_cache_record {
  Atom_cache_record* first;
  Atom_cache_record* second;
  std::int32_t word;  // always 0
  Bond* bond;
  std::int32_t index;
};

// The atom records and, beside them, one record per bond of a bond group (none without one).
// Each bond's kit points at its record while the records live.
class Bond_group_cache : public Atom_group_cache {
 public:
  // bonds may be null: then no bond records are made.
  Bond_group_cache(Bond_group* bonds, Atom_group& atoms);
  ~Bond_group_cache() override;

  // Appends one record per bond of the group, after the atom records were rebuilt; a bond
  // with an atom outside the atom records gets none. Does not empty the bond records first.
  void rebuild_bonds();
  // Empties the bond records (the storage stays) and takes the kits' pointers back.
  void empty_bond_records();

  bool has_bonds() const { return bonds_ != nullptr; }
  std::vector<Bond_cache_record>& bond_records() { return bond_records_; }
  const std::vector<Bond_cache_record>& bond_records() const { return bond_records_; }

 private:
  Bond_group* bonds_;
  std::vector<Bond_cache_record> bond_records_;
};

}  // namespace QV

#endif
