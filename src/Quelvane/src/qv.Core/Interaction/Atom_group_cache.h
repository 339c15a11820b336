#ifndef QV_INTERACTION_ATOM_GROUP_CACHE_H
#define QV_INTERACTION_ATOM_GROUP_CACHE_H

#include "Util/DbC.h"

#include <cstdint>
#include <vector>

namespace QV {

class Atom;
class Atom_group;
class Molecule;

// Three doubles of a cache record; plain so that the pair loops stay free of virtual calls.
struct Cache_vector {
  double x, y, z;

  void zero() { x = y = z = 0; }
  void add(double s, double dx, double dy, double dz) {
    x += s * dx;
    y += s * dy;
    z += s * dz;
  }
};

// One atom as the force-field loops see it: a copy of the position, charge and type, and the
// six force vectors that are written back into the atom's kit afterwards.
struct Atom_cache_record {
  static constexpr std::uint32_t visited = 1024;  // the mark of the exclusion walks

  Cache_vector position;
  Cache_vector multiple_time_step_force;
  Cache_vector force;
  Cache_vector stretch_force;
  Cache_vector angle_force;
  Cache_vector torsion_force;
  Cache_vector improper_force;
  double charge;
  double induction_quantity;
  double scale;  // 0 while the atom is excluded from the pairs of the atom being processed
  std::int32_t type;
  std::uint32_t marks;
  Atom* atom;
  std::int32_t index;  // position in the record vector; -1 for the spare records
  Molecule* molecule;
};

// The atoms of a group copied into one contiguous vector of plain records, so that the energy
// and force loops run over memory in index order. While the records live, each atom's kit
// points at its record; the pointers are taken back when the records are emptied. Emptying
// keeps the storage, so the next rebuild of a model of the same size allocates nothing.
//
// The owner empties the records while their atoms live (every evaluation does so when it ends);
// a cache destroyed with records leaves their atoms alone.
//
// Beside the records the cache keeps each atom's bonded neighbours as record indices, in the
// order of the atom's own neighbour list, in one flat array: the exclusion walks and the
// bonded terms reach their neighbours without a virtual call.
class Atom_group_cache : public DbC {
 public:
  explicit Atom_group_cache(Atom_group& group);
  ~Atom_group_cache() override;
  Atom_group_cache(const Atom_group_cache&) = delete;
  Atom_group_cache& operator=(const Atom_group_cache&) = delete;

  bool invariant() const override { return true; }

  // Refills the records from the group: one per atom in group order, then three spare records
  // far away (index -1, no charge) that the pair loops may read past the end. Returns the
  // number of atoms.
  virtual int rebuild();
  // Writes each record's position back into its atom, silently (no view, no listener).
  virtual void store_positions();
  // Writes the six force vectors of each record into its atom's kit.
  virtual void store_forces();

  // Empties the records (the storage stays) and takes the kits' pointers back.
  void empty_records();

  std::vector<Atom_cache_record>& records() { return records_; }
  const std::vector<Atom_cache_record>& records() const { return records_; }
  // The number of atom records (without the spares); 0 when there are none.
  int record_count() const { return record_count_; }

  // The bonded neighbours of record i, as indices into the records, in neighbour-list order.
  // Neighbours outside the group are left out.
  const std::int32_t* neighbours_begin(int i) const { return neighbours_.data() + neighbour_start_[i]; }
  const std::int32_t* neighbours_end(int i) const { return neighbours_.data() + neighbour_start_[i + 1]; }
  int neighbour_count(int i) const { return neighbour_start_[i + 1] - neighbour_start_[i]; }

  // When true the owner keeps the records from one evaluation to the next and does not write
  // them back after each one.
  bool keep = false;

 protected:
  Atom_group& group() const { return *group_; }
  // The record of an atom of this cache, or null when its kit points elsewhere.
  Atom_cache_record* own_record(const Atom& atom);

 private:
  Atom_group* group_;
  std::vector<Atom_cache_record> records_;
  int record_count_ = 0;
  std::vector<std::int32_t> neighbour_start_;
  std::vector<std::int32_t> neighbours_;
};

// The vector from the first atom to the second. While both atoms have records (during dynamics,
// when the records hold the current positions) it is taken between the records, which are then
// given; otherwise between the atoms' own positions, and no record is given.
struct Pair_separation {
  double dx, dy, dz;
  Atom_cache_record* first;
  Atom_cache_record* second;
};
Pair_separation pair_separation(Atom& first, Atom& second);

}  // namespace QV

#endif
