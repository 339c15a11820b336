#ifndef QV_ENERGY_CONVENTIONAL_INTERACTIONS_H
#define QV_ENERGY_CONVENTIONAL_INTERACTIONS_H

#include "Interaction/Bond_group_cache.h"
#include "Interaction/Common_interactions.h"

#include <algorithm>
#include <vector>

namespace QV {

class Force_field;
struct Van_der_Waals_pair;

// A model's molecular-mechanics force field evaluated on the atom and bond caches: bond
// stretching, angle bending, proper and improper torsions, a flexible three-site water model,
// and the Van der Waals and Coulomb pairs of every two atoms more than three bonds apart, with
// the 1-4 pairs scaled by the force field's factors. No cut-off.
//
// Each evaluation rebuilds the caches (unless keep is set), runs the per-atom terms in record
// order and the per-bond terms in bond order, and empties the caches again. The per-atom and
// per-bond operations are virtual so that the pair-list and cut-off terms can replace single
// ones; inside them every loop runs over the plain records.
//
// Exclusions: before the pairs of atom i, its 1-2, 1-3 and 1-4 neighbours get scale 0; the 1-4
// pairs are then added once, from the atom of lower index, scaled; an atom that is also a 1-2
// or 1-3 neighbour (small rings) gets no 1-4 term.
class Conventional_interactions : public Bond_group_cache, public Common_interactions {
 public:
  explicit Conventional_interactions(Model& model);
  ~Conventional_interactions() override;

  bool invariant() const override { return true; }
  // As the cache's, with every type index that cannot address the force field's tables read as
  // no type.
  int rebuild() override;

  // Every component and the total are reset first. A failure inside the loops is reported as
  // "Common_interactions: Unknown exception."; the total reached so far is returned.
  double energy() override;
  // Zeroes the six force vectors of every record.
  void prepare() override;
  // Adds the forces of every term to the atoms' kits (the total and the five parts) and the
  // 1-4, bond and water pairs to the virial; the energy is not computed.
  void forces() override;
  Text name() const override;
  Interaction* create(Model& model) const override;
  Interaction* clone() const override;

  virtual int atom_count() const;
  virtual int bond_count() const;

  virtual void add_atom_energy(Atom_cache_record& a);
  virtual void add_bond_energy(Bond_cache_record& b);
  virtual void add_nonbonded_energy(Atom_cache_record& a);
  virtual void add_angle_energy(Atom_cache_record& a);
  virtual void add_water_term(Atom_cache_record& a, bool forces);
  virtual void add_improper_energy(Atom_cache_record& a);
  virtual void add_stretch_energy(Bond_cache_record& b);
  virtual void add_torsion_energy(Bond_cache_record& b);
  virtual void add_atom_force(Atom_cache_record& a);
  virtual void add_bond_force(Bond_cache_record& b);
  virtual void add_full_nonbonded_force(Atom_cache_record& a);
  virtual void add_angle_force(Atom_cache_record& a, Force_field& field);
  virtual void add_improper_force(Atom_cache_record& a);
  virtual void add_stretch_force(Bond_cache_record& b);
  virtual void add_torsion_force(Bond_cache_record& b);

  // The 1-4 walk from a: each atom three bonds away and not yet marked is marked, and when its
  // index is above a's the task runs on the pair: 0 nothing, 1 energy, 2 force, 3 the extra
  // task of the subclasses. Another task fails with "Unknown task.".
  virtual void visit_1_4_pairs(Atom_cache_record& a, int task);
  virtual void add_1_4_energy(Atom_cache_record& a, Atom_cache_record& d);
  virtual void add_1_4_force(Atom_cache_record& a, Atom_cache_record& d);
  virtual void add_1_4_extra(Atom_cache_record& /*a*/, Atom_cache_record& /*d*/) {}
  // Scale 0 for the 1-2, 1-3 and 1-4 neighbours of a; the first two are marked.
  virtual void exclude_neighbours(Atom_cache_record& a);
  // Scale 1 and no mark for every marked record; the set is emptied.
  virtual void restore_exclusions();

 protected:
  Atom_cache_record& record(int i) { return records()[i]; }
  // The model's force field and the Coulomb constant over its dielectric, while an evaluation runs.
  const Force_field& evaluated_field() const { return *field_; }
  double coulomb_factor() const { return coulomb_; }
  // The pairs of a with every later record: a's own record and the end of those to visit.
  const Atom_cache_record* pair_end() { return records().data() + std::min(atom_count(), record_count()); }

  // The bending constants of an angle, the ad hoc ones when the force field has none.
  void angle_constants(const Atom_cache_record& first, const Atom_cache_record& vertex, const Atom_cache_record& third,
                       double& k, double& theta0);
  // The scaled 1-4 force of a pair with Van der Waals coefficients c, into the force and the
  // torsion part, and the virial.
  void add_1_4_pair_force(Atom_cache_record& a, Atom_cache_record& d, const Van_der_Waals_pair& c);
  // Rebuilds the caches when keep is false and records the force field's settings.
  void begin_evaluation();
  // Empties the caches when keep is false.
  void end_evaluation();

 private:
  enum class Pass { energy, forces };
  void mark(Atom_cache_record& r);
  // The four records of the improper term centred on a, in the order of the parameter row the
  // force field matched, with the row; false when a has none.
  bool improper_atoms(Atom_cache_record& a, Atom_cache_record* four[4], int& periodicity, double& barrier);
  void improper_term(Atom_cache_record& a, Pass pass);
  void torsion_term(Bond_cache_record& b, Pass pass);
  void angle_term(Atom_cache_record& a, Pass pass);

  std::vector<Atom_cache_record*> marked_;
  Force_field* field_ = nullptr;  // the model's force field during an evaluation
  double coulomb_ = 0;            // the Coulomb constant over the dielectric
  int water_oxygen_ = -1;
};

}  // namespace QV

#endif
