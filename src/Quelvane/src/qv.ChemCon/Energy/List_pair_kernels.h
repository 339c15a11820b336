#ifndef QV_ENERGY_LIST_PAIR_KERNELS_H
#define QV_ENERGY_LIST_PAIR_KERNELS_H

namespace QV {

// The arithmetic of the listed pairs, on short rows of contiguous doubles that the caller
// gathers from a block and scatters back: no branch and no gather inside, so the compiler
// vectorises each row (with AVX2 where the processor has it).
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
};

// The rows of up to 64 entries.
struct Rows {
  static constexpr int size = 64;
  alignas(64) double dx[size], dy[size], dz[size];
  alignas(64) double a[size], c6[size], qq[size], induction[size];
  alignas(64) double s2[size], g[size], van_der_Waals[size], electrostatic[size], induced[size];
};

// Turns the differences into their nearest images (positions wrapped into the cell, so a
// difference is less than one period) and sets s2, the softened squared distance, and g, the
// force factor: F_i = g d.
void force_factors(Rows& r, int count, const Pair_constants& c);
// Multiplies g by the switch 2P^3 - 3P^2 + 1 between the squared radii; 0 beyond the outer.
void switch_factors(Rows& r, int count, double inner2, double outer2);
// Nearest images, s2, and the three energies of each entry.
void pair_energies(Rows& r, int count, const Pair_constants& c);
// Sets inside[k] when the nearest image of (x, y, z) - (xs[k], ys[k], zs[k]) (any distance apart:
// the nearest multiple of each period, halves away from 0), squared and softened, is at most
// reach2; for count entries of contiguous positions.
void within_reach(double x, double y, double z, const double* xs, const double* ys, const double* zs, int count,
                  const Pair_constants& c, double reach2, unsigned char* inside);

}  // namespace list_kernels

}  // namespace QV

#endif
