#ifndef QV_ENERGY_LIST_INTERACTIONS_H
#define QV_ENERGY_LIST_INTERACTIONS_H

#include "Energy/Cell_grid.h"
#include "Energy/List_pair_kernels.h"
#include "Energy/Yakub_Ronchi_interactions.h"
#include "Interaction/Bonded_lists.h"
#include "Interaction/Pair_list.h"
#include "Util/Text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QV {

// Whether the force-field terms evaluate their nonbonded pairs over pair lists (process-wide).
extern bool use_pair_lists;

// The Yakub-Ronchi terms with the nonbonded pairs taken from lists of 64-entry blocks, each
// list holding the pairs within the cut-off plus a skin; no pair term reaches beyond the cut-off,
// so every list that holds the pairs within it gives the same energy and forces. The
// multiple-time-step integrators build their own lists and ask for the long and the switched
// short forces apart.
// The list terms soften every squared distance by 1e-6 A^2, so atoms at one place stay finite.
// With lists on, the bonded forces come from lists laid out per topology (water oxygens, angles,
// torsion terms, 1-4 pairs) and the bonded energies from the conventional per-atom and per-bond
// terms they equal; with lists off, every operation is that of the Yakub-Ronchi terms. Either
// way each bonded force is counted once and the forces are minus the gradient of the energy.
class List_interactions : public Yakub_Ronchi_interactions {
 public:
  // Added to every squared pair distance (Å^2), so that coincident atoms give finite terms.
  static constexpr double softening = 0.000001;
  // The skin (Å) of the lists the energy and forces make for themselves outside a run (a run's
  // forces take the skin of its own list): kept while no atom has moved more than half of it.
  static constexpr double kept_list_skin = 1.0;

  // How make_list finds the pairs within reach: by a cell grid when one pays off (automatic),
  // always by testing all pairs, or by a grid whenever one can be made. All give the same list.
  enum class Pair_search { automatic, all_pairs, cell_grid };
  Pair_search pair_search = Pair_search::automatic;
  // Whether the last make_list used the cell grid.
  bool used_cell_grid() const { return used_grid_; }

  explicit List_interactions(Model& model) : Yakub_Ronchi_interactions(model) {}

  // Both fail when they can not be evaluated, a lack of memory with the text "Can not make atoms
  // pair list..." (then no energy and no force is given).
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
  // While set and under the busy mark, the energy walks the run's full list while it holds every
  // pair within reach (no atom has moved more than half its skin), instead of a list of its own;
  // null ends the run's use and gives back the own list the run made with its skin.
  void set_run_list(Pair_list* list) override;
  bool locked() const override { return locked_; }
  // As the conventional terms'; the bonded lists are then out of date until built anew.
  int rebuild() override;
  void set_locked(bool on) override;
  Interaction* create(Model& model) const override;
  Interaction* clone() const override;

  // With lists on, only the exclusions and the 1-4 pairs: the rest comes from the list.
  void add_nonbonded_energy(Atom_cache_record& a) override;
  void add_full_nonbonded_force(Atom_cache_record& a) override;
  // With lists on, the improper term alone (the other bonded forces come from the lists).
  void add_atom_force(Atom_cache_record& a) override;
  // With lists on, the stretch alone (the torsions come from the torsion list).
  void add_bond_force(Bond_cache_record& b) override;
  // Appends the pair to the 1-4 list.
  void add_1_4_extra(Atom_cache_record& a, Atom_cache_record& d) override;

  // The bonded lists, built from the current records whatever the switch.
  void add_water_oxygen(Atom_cache_record& a);
  void make_angle_list();
  void make_torsion_list();
  void make_14_list();
  // The bonded forces over the lists, into the force and its parts.
  void add_water_forces();
  void add_angle_forces();
  void add_torsion_forces();
  void add_14_forces();

  // The nonbonded energy over the list of the energy, unless the last forces found it at the
  // same places; the forces over the own list, the first under a busy mark with the pair
  // energies on the way.
  void list_energy();
  void add_full_list_forces();

  const Pair_list& own_list() const { return own_list_; }
  // How many pair lists the energy and the forces have made for themselves.
  std::uint64_t list_builds() const { return own_list_builds_; }
  const std::vector<std::int32_t>& water_oxygen_list() const { return water_oxygens_; }
  const std::vector<Angle_record>& angle_list() const { return angles_; }
  const std::vector<Torsion_record>& torsion_list() const { return torsions_; }
  const std::vector<Pair_14_record>& pair_14_list() const { return pairs_14_; }

 private:
  // Copies the records' positions (wrapped into a periodic cell) and charges into the packed
  // sites, zeroes the packed forces, and with energies the molecules and induction terms.
  void pack_sites(bool energies);
  list_kernels::Energy_sites energy_sites() const;
  void add_virial(const list_kernels::Pair_sums& sums);
  // The pair forces of a list into the packed forces; with sums, the virial too, and with
  // energies the pair energies (the sites packed with them).
  template <class List>
  void add_pair_forces(const List& list, list_kernels::Pair_sums* sums, double inner2, double outer2, bool energies);
  // Adds the packed forces to the records' partial force, and with full to their force too.
  void unpack_forces(bool full);
  // What a pair list was made from besides the places of the atoms. While all of it stays the
  // same and no atom has moved more than half the skin, the list holds every pair within the
  // cut-off with the coefficients a fresh list would give them, in the same order.
  struct List_source {
    double skin = -1;  // negative: no list, or one that may not be kept
    Pair_cut_offs cut{};
    std::size_t record_slots = 0;  // the records with the spares
    std::vector<double> origin;  // x, y, z of each record
    std::vector<std::int32_t> types;
    std::vector<double> induction;  // the induction quantity and polarizability of each record
    std::vector<std::int32_t> neighbour_start, neighbours;
    std::vector<std::int32_t> table_types;  // the types of the records, ascending, once each
    std::vector<double> table;              // A and B of each pair of them, row by row
    double limit = 0;
    bool ad_hoc = false;
    std::vector<Text> warnings;
  };
  void remember_source(List_source& source, double skin) const;
  // With tell, the warnings of the list's making are told again when it is current.
  bool source_current(const List_source& source, bool tell = true);
  List_source& source_of(const Pair_list& list);
  // Rebuilds the records unless kept, and the list unless it is current (above): the own list
  // with its skin while locked, else both with the kept-list skin. A failure throws the list's
  // text ("Can not make atoms pair list...").
  void prepare_lists(Pair_list& list);
  void finish_lists(bool kept);
  // In a catch block: passes the evaluation's failure on, a lack of memory as the list's text.
  [[noreturn]] static void failed_evaluation();
  void make_bonded_lists();
  // The bonded forces of a full or a short evaluation: everything but the listed pairs.
  void add_bonded_forces();
  template <class Source>
  void make_sublist(Switching_list& target, double radius, const Source& source);

  // The records' positions, packed for the pair searches: they walk these instead of whole
  // records.
  struct Packed_position {
    double x, y, z;
  };
  void pack_positions(int n);
  // The volume of the packed positions' bounds, at least least along each axis.
  double bounds_volume(int n, double least) const;
  // The periodic cell of the present cut-offs and the softening, for the reach tests.
  list_kernels::Pair_constants search_constants() const;
  std::vector<Packed_position> packed_;
  std::vector<double> packed_x_, packed_y_, packed_z_;  // the same, one axis each

  bool locked_ = false;
  // The last set_locked (true) ran out of memory: every energy fails until the next
  // set_locked.
  bool mark_failed_ = false;
  bool bonded_lists_current_ = false;  // built from the present records
  bool used_grid_ = false;
  Cell_grid grid_;
  std::vector<std::int32_t> partners_, candidates_;
  // The records' types; the types of the classes of a coefficient table, and per type its class
  // (-1 between makings).
  std::vector<std::int32_t> entry_types_, class_types_, type_classes_;
  // The classes and the coefficients of the present records.
  void make_coefficients(Pair_coefficient_table& table);
  // The packed copies of one pass over a list.
  using Site = list_kernels::Site;
  std::vector<Site> sites_;
  std::vector<Site> site_forces_;  // x, y, z of each force
  std::vector<const void*> site_molecules_;
  std::vector<double> site_polarizability_, site_induction2_;
  bool any_induction_ = false;
  list_kernels::Pair_constants constants_{};
  std::unique_ptr<list_kernels::Rows> rows_{new list_kernels::Rows};
  // The pair energies that the forces of the own list found on their way, with all they were
  // computed from: an energy asked while the list and all of that stay the same takes them as
  // they are.
  struct Pair_energies {
    bool valid = false;
    std::uint64_t list_build = 0;
    list_kernels::Pair_constants constants{};
    double coulomb = 0, limit2 = 0;
    std::vector<Site> sites;
    std::vector<const void*> molecules;
    std::vector<double> polarizability, induction2;
    list_kernels::Pair_sums sums;
  };
  void remember_pair_energies(const list_kernels::Pair_sums& sums);
  bool pair_energies_current() const;
  Pair_energies pair_energies_;
  // No forces were evaluated since the busy mark was set.
  bool first_forces_of_mark_ = false;
  // Count the builds of the own list.
  std::uint64_t own_list_builds_ = 0;
  Pair_list own_list_;
  // The energy's own under a single-step run, which keeps the own list with its skin and timing.
  Pair_list energy_list_;
  // The full list of the run in progress (not owned).
  Pair_list* run_list_ = nullptr;
  // The skin a run gave the own list (negative before it gave one).
  double own_skin_ = -1;
  List_source own_source_, energy_source_, run_source_;
  // What the last make_list warned of (unknown types and pairs): a kept list tells it again.
  std::vector<Text> list_warnings_;
  // The list that list_energy walks: the run's under a run that keeps one, the own list
  // otherwise.
  const Pair_list* energy_pairs_ = &own_list_;
  std::vector<std::int32_t> water_oxygens_;
  std::vector<Angle_record> angles_;
  std::vector<Torsion_record> torsions_;
  std::vector<Pair_14_record> pairs_14_;
  Pair_cut_offs cut_;
};

}  // namespace QV

#endif
