#ifndef QV_ENERGY_LIST_PAIR_KERNELS_H
#define QV_ENERGY_LIST_PAIR_KERNELS_H

#include "Interaction/Pair_list.h"

#include <cstdint>

namespace QV {

// The arithmetic of the listed pairs, a row of one atom's entries at a time: the arithmetic of
// the row runs without a branch, so the compiler vectorises it (with AVX2 where the processor
// has it); then the forces go out and the sums are added in entry order.
namespace list_kernels {

// The constants of one evaluation: lengths in Å, squared lengths (and the softening added to
// each squared distance) in Å^2, inverse lengths in 1/Å.
struct Pair_constants {
  bool periodic;
  double period[3];
  double inverse[3];
  double electrostatic2;  // R_el^2
  double inverse_cut;     // 1 / R_el
  double softening;
  double pair2;  // the pair cut-off squared: no term reaches beyond it, whatever a list holds
  // Where R_el follows the box (see Pair_cut_offs), 1.5 / R_el^3 and 1.5 / R_el: each pair within
  // R_el adds q_i q_j (r^2 follow_cut3 - follow_cut) to the virial, along the axes by their
  // shares; otherwise 0.
  double follow_cut3, follow_cut;
  double follow_share[3];
};

// A packed atom: its place (wrapped into a periodic cell) and charge; or a force (q unused).
struct Site {
  double x, y, z, q;
};

// What an energy pass takes from the atoms besides their places and charges.
struct Energy_sites {
  const void* const* molecules;  // the molecule of each atom: pairs within one are intramolecular
  const double* polarizability;  // null when no atom is polarisable
  const double* induction2;      // the squared induction quantity of each atom
  double limit2;                 // an atom's induction counts for its partners below this
};

// The running sums of a pass over a list, added to in list order whatever the blocks, so that
// any list holding the pairs within the cut-off in the same order gives the same sums.
struct Pair_sums {
  double van_der_Waals = 0, electrostatic = 0, induced = 0;
  double inter_van_der_Waals = 0, inter_electrostatic = 0, inter_induced = 0;
  double virial = 0, virial_xx = 0, virial_yy = 0, virial_zz = 0;
};

// Working rows of up to 64 entries.
struct Rows {
  static constexpr int size = 64;
  alignas(64) std::int32_t partner[size];
  alignas(64) double dx[size], dy[size], dz[size], qq[size], a[size], c6[size], used[size], induction[size];
  // Per pair: the force (x, y, z, 0), the virial (r.F, x, y, z parts), the energies (Van der
  // Waals, electrostatic, induced, 0).
  alignas(64) double pair_force[size][4], pair_virial[size][4], pair_energy[size][4];
  // Per pair: the force and the virial side by side.
  alignas(64) double pair_force_virial[size][8];
  alignas(64) double fx[size], fy[size], fz[size];
  alignas(64) double w[size], wx[size], wy[size], wz[size];
  alignas(64) double van_der_Waals[size], electrostatic[size], induced[size], inside6[size];
  // Per pair: the squared distance, its inverse and the inverse distance.
  alignas(64) double s2[size], inverse2[size], inverse[size];
};

// The pairs of atom i with count entries, their coefficients from the table by atom i's class and
// the entries' classes, which are read to a whole eight past count (an entry of the last class, a
// spare record's, adds nothing), each pair at its nearest image (the places wrapped into the cell). qq_i is the Coulomb factor times
// atom i's charge. The forces go into forces[i] and forces[partner], the virial and the energies
// into the sums. The switched forces are scaled by the switch 2P^3 - 3P^2 + 1 between the
// squared radii and count no virial.
void row_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                const Pair_coefficient_table& t, double qq_i,
                const Pair_constants& c, Rows& r, Pair_sums& s);
void row_switched_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                const Pair_coefficient_table& t, double qq_i,
                         const Pair_constants& c, double inner2, double outer2, Rows& r);
void row_energies(const Site* sites, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                const Pair_coefficient_table& t, double qq_i, const Pair_constants& c,
                  const Energy_sites& e, Rows& r, Pair_sums& s);
void row_energies_and_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                             const Pair_coefficient_table& t, double qq_i, const Pair_constants& c, const Energy_sites& e, Rows& r, Pair_sums& s);

// Whether the rows above use AVX2 where the processor has it (else the portable build of each
// row, which gives the same sums to rounding), process-wide.
extern bool use_avx2;
// Whether they take eight pairs at a time with AVX-512 where the processor has it (and AVX2 is
// on), which gives the same bits as the four-wide AVX2 rows, process-wide.
extern bool use_avx512;

// Sets inside[k] when the nearest image of (x, y, z) - (xs[k], ys[k], zs[k]) (any distance apart:
// the nearest multiple of each period, halves away from 0), squared and softened, is at most
// reach2; for count entries of contiguous positions.
void within_reach(double x, double y, double z, const double* xs, const double* ys, const double* zs, int count,
                  const Pair_constants& c, double reach2, unsigned char* inside);

}  // namespace list_kernels

}  // namespace QV

#endif
