#ifndef QV_ENERGY_ROUGH_HYDROPHOBIC_INTERACTIONS_H
#define QV_ENERGY_ROUGH_HYDROPHOBIC_INTERACTIONS_H

#include "Energy/Conventional_interactions.h"

namespace QV {

// The conventional terms with a cheap implicit solvent: the Coulomb pairs fade to zero at the
// force field's electrostatic cut-off, and every pair within its hydrophobic cut-off gains
// (h(q_i) + h(q_j)) S(r) / r, h(q) = t (q^4 / (q^4 + 0.5) - h0), with the smooth switch
// S(r) = 1 - 1.5 r/R + 0.5 (r/R)^3. The 1-4 pairs keep their plain terms. Only the pair terms
// differ; name, create and clone are those of the conventional term.
class Rough_hydrophobic_interactions : public Conventional_interactions {
 public:
  explicit Rough_hydrophobic_interactions(Model& model) : Conventional_interactions(model) {}

  void add_nonbonded_energy(Atom_cache_record& a) override;
  void add_full_nonbonded_force(Atom_cache_record& a) override;
};

}  // namespace QV

#endif
