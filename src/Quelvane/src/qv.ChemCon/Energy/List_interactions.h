#ifndef QV_ENERGY_LIST_INTERACTIONS_H
#define QV_ENERGY_LIST_INTERACTIONS_H

#include "Energy/Yakub_Ronchi_interactions.h"
#include "Interaction/Pair_list.h"

namespace QV {

// Whether the force-field terms evaluate their nonbonded pairs over pair lists (process-wide).
extern bool use_pair_lists;

// The Yakub-Ronchi terms with the nonbonded pairs taken from lists of 64-entry blocks: the
// own list of an evaluation holds every pair that is not excluded; the multiple-time-step
// integrators build their own lists and ask for the long and the switched short forces apart.
// The list terms soften every squared distance by 1e-6 A^2, so atoms at one place stay finite.
// The bonded terms and the 1-4 pairs are evaluated as in the conventional terms, once, in both
// modes. With lists off, every operation is that of the Yakub-Ronchi terms.
class List_interactions : public Yakub_Ronchi_interactions {
 public:
  static constexpr double softening = 0.000001;

  explicit List_interactions(Model& model) : Yakub_Ronchi_interactions(model) {}

  double energy() override;
  void forces() override;
  void start() override;
  void add_switching_force(double radius, double width, const Switching_list& list) override;
  void add_long_force(const Pair_list& list) override;
  void add_short_force() override;
  void make_switching_list(Switching_list& target, double radius, const Switching_list& source) override;
  void make_long_list(Switching_list& target, double radius, const Pair_list& source) override;
  void make_list(Pair_list& list, double skin) override;
  void make_own_list(double skin) override;
  bool locked() const override { return locked_; }
  void set_locked(bool on) override;
  Interaction* create(Model& model) const override;
  Interaction* clone() const override;

  // With lists on, only the exclusions and the 1-4 pairs: the rest comes from the list.
  void add_nonbonded_energy(Atom_cache_record& a) override;
  void add_full_nonbonded_force(Atom_cache_record& a) override;

  // The nonbonded energy and forces over the own list.
  void list_energy();
  void add_full_list_forces();

  const Pair_list& own_list() const { return own_list_; }

 private:
  enum class Target { full, partial, switched };
  template <Target target>
  void add_pair_forces(const Pair_entry* begin, const Pair_entry* end, const Atom_cache_record& a,
                       double inner2, double outer2);
  // Rebuilds the records unless kept and the own list unless locked; false after a failure,
  // which is reported.
  bool prepare_lists();
  void finish_lists(bool kept);

  bool locked_ = false;
  Pair_list own_list_;
  Pair_cut_offs cut_;
};

}  // namespace QV

#endif
