/*
 * Evaluates the list pair terms of one atom i against its row of entries. The terms are a/s^12 -
 * c6/s^6 where s^2 <= pair2, and a shifted Coulomb qq (1/s - 1.5/R + s^2/(2R^3)) with R =
 * 1/inverse_cut where also s^2 < electrostatic2; s is the softened distance. Each public row
 * function picks a Pass (forces with virial, switched forces, energies, or both) and goes through
 * any_row, which runs the AVX-512, the AVX2 or the portable build by the use_ flags and the
 * processor. The vector builds pad the row to a whole four or eight with unused entries of atom i
 * itself and fill the Rows scratch arrays in three sweeps (differences, distances, terms). They
 * then add only the real entries into the partner's force (minus), atom i's force (plus) and the
 * Pair_sums, in entry order. within_reach flags which packed positions lie within a squared reach,
 * for the pair searches.
 */
#include "Energy/List_pair_kernels.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Set only for x86-64 under a GCC-compatible compiler: every AVX2 and AVX-512 row below and their
// run-time choice in any_row depend on it, else any_row has only the portable row.
#define QV_ROW_AVX2 1
#else
#define QV_ROW_AVX2 0
#endif

// Two builds of each row loop: one for processors with AVX2 and FMA, one for any x86-64; the
// loader picks one once.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define QV_ROW_CLONES __attribute__((target_clones("avx2,fma", "default")))
#else
#define QV_ROW_CLONES
#endif

namespace QV {

namespace list_kernels {

namespace {

// d to its nearest image when |d| is less than one period: halves go away from 0.
inline double image(double d, double period, double inverse) {
  // One shift at most, so d must lie within one period: with period 10, d = 6 gives s = 0.6 and
  // -4, and d = -5 gives s = -0.5 and 5. A zero period and inverse leave d as it is.
  const double s = d * inverse;
  return d - period * (static_cast<double>(s >= 0.5) - static_cast<double>(s <= -0.5));
}

// forces: the forces and the virial; switched: the forces scaled by the switch, with no virial and
// no sums; energies: the pair energies alone, no force touched; both: forces, virial and energies
// in one sweep. A pass never reads the forces or sums pointer it does not reach, so those may be
// null there.
enum class Pass { forces, switched, energies, both };

// The entries of atom i side by side with their coefficients: gathers keep the arithmetic from
// vectorising. An entry of a spare record is unused: no coefficient, no charge.
inline void take_entries(int i, const Pair_entry* entries, const Pair_class* classes, int count,
                         const Pair_coefficient_table& t, Rows& r) {
  // row is atom i's row of the table, indexed by each entry's pair class; an entry of the spare
  // class gets used = 0, which zeroes its a and c6 here and its charge product in the rows.
  const Pair_coefficients* row = t.row(i);
  const std::int32_t none = t.spare_class();
  if (t.induction()) {
    for (int k = 0; k < count; ++k) {
      const std::int32_t j = entries[k].partner;
      const std::int32_t c = classes[k];
      const Pair_coefficients& p = row[c];
      const double used = static_cast<double>(c != none);
      r.partner[k] = j;
      r.used[k] = used;
      r.a[k] = used * p.a;
      // With induction the table gives each pair's C6 from its coefficients and both atoms, so
      // each entry asks it.
      r.c6[k] = used * t.c6(p, i, j);
    }
    return;
  }
  // Without induction C6 is the table's: no branch in the loop.
  for (int k = 0; k < count; ++k) {
    const std::int32_t j = entries[k].partner;
    const std::int32_t c = classes[k];
    const Pair_coefficients& p = row[c];
    const double used = static_cast<double>(c != none);
    r.partner[k] = j;
    r.used[k] = used;
    r.a[k] = used * p.a;
    r.c6[k] = used * p.c6;
  }
}

// The entries of a row side by side, up to a whole number of `width` with empty entries of
// atom i itself, and the induction weights where the energies take them; the padded count.
inline int set_out_row(int i, const Pair_entry* entries, const Pair_class* classes, int count, const Pair_coefficient_table& t,
                       const Energy_sites* induction, int width, Rows& r) {
  // Rounds up to a whole width: 13 entries give 16 for width 4 and for width 8; 8 entries give 8.
  const int padded = (count + width - 1) / width * width;
  take_entries(i, entries, classes, count, t, r);
  for (int k = count; k < padded; ++k) {
    // Padding entries point at atom i with used, a and c6 zero, so the vector loads stay within
    // the sites; the add loops stop at count, so padded lanes never reach forces or sums.
    r.partner[k] = i;
    r.used[k] = r.a[k] = r.c6[k] = 0;
  }
  if (induction) {
    const Energy_sites* e = induction;
    const double alpha_i = e->polarizability[i], mu_i2 = e->induction2[i], limit2 = e->limit2;
    for (int k = 0; k < padded; ++k) {
      const int j = r.partner[k];
      const double mu_j2 = e->induction2[j];
      // alpha_i * mu_j2 while mu_i2 is below limit2, plus alpha_j * mu_i2 while mu_j2 is below it,
      // scaled by used. Example: alpha_i = 2, mu_i2 = 3, alpha_j = 1, mu_j2 = 4, limit2 = 3.5 give
      // 2 * 4 + 0 = 8, since mu_j2 is not below the limit.
      r.induction[k] = r.used[k] * ((mu_i2 < limit2 ? alpha_i * mu_j2 : 0) +
                                    (mu_j2 < limit2 ? e->polarizability[j] * mu_i2 : 0));
    }
  }
  return padded;
}

// One row of any pass on any processor.
template <Pass pass>
inline void portable_row(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                         const Pair_coefficient_table& t, double qq_i, const Pair_constants& c, const Energy_sites* e,
                                               double inner2, double outer2, Rows& r, Pair_sums* s) {
  constexpr bool with_forces = pass != Pass::energies;
  constexpr bool with_energies = pass == Pass::energies || pass == Pass::both;
  constexpr bool with_virial = pass == Pass::forces || pass == Pass::both;
  const Site a = sites[i];
  // Out of a periodic cell, a zero period leaves every difference as it is.
  const double on = c.periodic ? 1.0 : 0.0;
  const double px = on * c.period[0], py = on * c.period[1], pz = on * c.period[2];
  const double ix = on * c.inverse[0], iy = on * c.inverse[1], iz = on * c.inverse[2];
  const double softening = c.softening, pair2 = c.pair2, electrostatic2 = c.electrostatic2;
  // With R = 1/inverse_cut: inverse_cut3 = 1/R^3 enters the Coulomb force, half of it the energy's
  // s^2 term and shift = 1.5/R its constant, so at s = R both the Coulomb energy and its force are
  // zero.
  const double inverse_cut3 = c.inverse_cut * c.inverse_cut * c.inverse_cut;
  const double half_inverse_cut3 = 0.5 * inverse_cut3, shift = 1.5 * c.inverse_cut;
  // Only the switched pass divides: 1 / (outer2 - inner2) maps s^2 from inner2..outer2 onto p =
  // 0..1; the other passes take 0 and divide nothing.
  const double inverse_width2 = with_forces && pass == Pass::switched ? 1 / (outer2 - inner2) : 0;
  // The portable row neither pads nor loads four at a time: it works on the count entries alone.
  take_entries(i, entries, classes, count, t, r);
  for (int k = 0; k < count; ++k) {
    const Site& b = sites[r.partner[k]];
    r.dx[k] = a.x - b.x;
    r.dy[k] = a.y - b.y;
    r.dz[k] = a.z - b.z;
    // qq = used * q_i * q_j: zero for a spare entry whatever the charges.
    r.qq[k] = r.used[k] * qq_i * b.q;
  }
  for (int k = 0; k < count; ++k) {
    const double dx = image(r.dx[k], px, ix), dy = image(r.dy[k], py, iy), dz = image(r.dz[k], pz, iz);
    // softening is added to every squared distance, so s is sqrt(r^2 + softening) and coincident
    // atoms give finite terms; every cut below tests this softened s2.
    const double s2 = dx * dx + dy * dy + dz * dz + softening;
    const double inverse2 = 1 / s2;
    const double inverse = std::sqrt(inverse2);
    const double inverse6 = inverse2 * inverse2 * inverse2;
    // inside (s^2 <= pair2) gates every term; the Coulomb term also needs s^2 < electrostatic2, so
    // past the electrostatic cut only the Van der Waals term stays.
    const double inside = static_cast<double>(s2 <= pair2);
    const double coulomb = static_cast<double>(s2 < electrostatic2) * r.qq[k];
    const double a12 = r.a[k], c6 = r.c6[k];
    if (with_forces) {
      // g is -dE/ds divided by s, so the force on i is g times the difference vector: from a/s^12
      // - c6/s^6 it is 6/s^8 (2a/s^6 - c6), and from the shifted Coulomb qq (1/s^3 - 1/R^3).
      double g = inside * (6 * inverse2 * inverse6 * (2 * a12 * inverse6 - c6) +
                           coulomb * (inverse2 * inverse - inverse_cut3));
      if (pass == Pass::switched) {
        // The switch multiplies g by 1 up to inner2, by (2p - 3)p^2 + 1 from inner2 to outer2 and
        // by 0 beyond; it runs from 1 to 0 with zero slope at both ends. Example: inner2 = 36,
        // outer2 = 49, s2 = 42.5 give p = 0.5 and a factor of 0.5.
        const double p = (s2 - inner2) * inverse_width2;
        const double smooth = (2 * p - 3) * p * p + 1;
        g *= static_cast<double>(s2 <= inner2) +
             static_cast<double>(s2 > inner2) * static_cast<double>(s2 <= outer2) * smooth;
      }
      const double fx = g * dx, fy = g * dy, fz = g * dz;
      r.fx[k] = fx;
      r.fy[k] = fy;
      r.fz[k] = fz;
      if (with_virial) {
        // follow is a Coulomb part of the virial that goes with s^2 through follow_cut3 and
        // follow_cut, only inside both cuts; the pair's total is s2 * g plus it, and each axis
        // takes d * f plus its follow_share.
        const double follow = inside * coulomb * (s2 * c.follow_cut3 - c.follow_cut);
        r.w[k] = s2 * g + follow;
        r.wx[k] = dx * fx + follow * c.follow_share[0];
        r.wy[k] = dy * fy + follow * c.follow_share[1];
        r.wz[k] = dz * fz + follow * c.follow_share[2];
      }
    }
    if (with_energies) {
      // (1 + x (x^2 - 3) / 2) / s with x = s / R_el.
      r.electrostatic[k] = inside * coulomb * (inverse - shift + s2 * half_inverse_cut3);
      // a/s^12 - c6/s^6 inside the pair cut; inside6 keeps 1/s^6 (zero outside) for the induction
      // below.
      r.van_der_Waals[k] = inside * inverse6 * (a12 * inverse6 - c6);
      r.inside6[k] = inside * inverse6;
    }
  }
  if (with_energies && e->polarizability) {
    // The induction is part of C6 in the list: it is taken back out of the Van der Waals term.
    const double alpha_i = e->polarizability[i], mu_i2 = e->induction2[i], limit2 = e->limit2;
    for (int k = 0; k < count; ++k) {
      const int j = r.partner[k];
      const double used = r.used[k];
      const double mu_j2 = e->induction2[j];
      const double induction =
          used * ((mu_i2 < limit2 ? alpha_i * mu_j2 : 0) + (mu_j2 < limit2 ? e->polarizability[j] * mu_i2 : 0));
      // The induction weight times 1/s^6 goes to the induced sum with a minus sign and back into
      // the Van der Waals term, so the two together give the pair's full a/s^12 - c6/s^6.
      const double induced = r.inside6[k] * induction;
      r.induced[k] = -induced;
      r.van_der_Waals[k] += induced;
    }
  } else if (with_energies) {
    // Without induction the induced column is zeroed, so the sums below add zeros.
    for (int k = 0; k < count; ++k) r.induced[k] = 0;
  }
  // Each pair straight into both forces and every sum, in entry order.
  if (with_forces) {
    // Atom i's force and the sums are carried in locals and written back once; each pair's force
    // goes into the partner at once and into atom i's running sum, in entry order, the order the
    // vector builds also keep.
    Site own = forces[i];
    double w = 0, wx = 0, wy = 0, wz = 0;
    if (with_virial) {
      w = s->virial;
      wx = s->virial_xx;
      wy = s->virial_yy;
      wz = s->virial_zz;
    }
    for (int k = 0; k < count; ++k) {
      Site& f = forces[r.partner[k]];
      f.x -= r.fx[k];
      f.y -= r.fy[k];
      f.z -= r.fz[k];
      own.x += r.fx[k];
      own.y += r.fy[k];
      own.z += r.fz[k];
      if (with_virial) {
        w += r.w[k];
        wx += r.wx[k];
        wy += r.wy[k];
        wz += r.wz[k];
      }
    }
    forces[i].x = own.x;
    forces[i].y = own.y;
    forces[i].z = own.z;
    if (with_virial) {
      s->virial = w;
      s->virial_xx = wx;
      s->virial_yy = wy;
      s->virial_zz = wz;
    }
  }
  if (with_energies) {
    const void* molecule = e->molecules[i];
    Pair_sums t = *s;
    for (int k = 0; k < count; ++k) {
      t.van_der_Waals += r.van_der_Waals[k];
      t.electrostatic += r.electrostatic[k];
      t.induced += r.induced[k];
      // The intermolecular sums take a pair only when the molecule pointers of i and its partner
      // differ; the totals take every pair.
      if (e->molecules[r.partner[k]] != molecule) {
        t.inter_van_der_Waals += r.van_der_Waals[k];
        t.inter_electrostatic += r.electrostatic[k];
        t.inter_induced += r.induced[k];
      }
    }
    s->van_der_Waals = t.van_der_Waals;
    s->electrostatic = t.electrostatic;
    s->induced = t.induced;
    s->inter_van_der_Waals = t.inter_van_der_Waals;
    s->inter_electrostatic = t.inter_electrostatic;
    s->inter_induced = t.inter_induced;
  }
}

#if QV_ROW_AVX2

// A per-function target: this code compiles in an ordinary build and runs only where any_row finds
// the processor has AVX2.
#define QV_AVX2 __attribute__((target("avx2")))

// Rows (a, b, c, d) to columns: a = (a0, b0, c0, d0) and so on.
QV_AVX2 inline void transpose(__m256d& a, __m256d& b, __m256d& c, __m256d& d) {
  // The unpacks pair up lanes within each 128-bit half, and the two cross-half permutes join them
  // into columns: the standard 4 x 4 transpose of doubles.
  const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
  const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
  a = _mm256_permute2f128_pd(t0, t2, 0x20);
  b = _mm256_permute2f128_pd(t1, t3, 0x20);
  c = _mm256_permute2f128_pd(t0, t2, 0x31);
  d = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Per pair k of the four: out[k] = (a[k], b[k], c[k], d[k]).
QV_AVX2 inline void store_per_pair(double (*out)[4], __m256d a, __m256d b, __m256d c, __m256d d) {
  // _mm256_store_pd needs each out[k] on a 32-byte boundary, so the Rows arrays written through it
  // must be aligned so.
  transpose(a, b, c, d);
  _mm256_store_pd(out[0], a);
  _mm256_store_pd(out[1], b);
  _mm256_store_pd(out[2], c);
  _mm256_store_pd(out[3], d);
}

// d to its nearest image when |d| is less than one period, as image above.
QV_AVX2 inline __m256d image4(__m256d d, __m256d period, __m256d inverse) {
  const __m256d s = _mm256_mul_pd(d, inverse);
  // up holds the period where s >= 0.5 and down where s <= -0.5 (zero elsewhere, by the and with
  // each compare mask), so the result matches image lane for lane.
  const __m256d up = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(0.5), _CMP_GE_OQ), period);
  const __m256d down = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(-0.5), _CMP_LE_OQ), period);
  return _mm256_sub_pd(d, _mm256_sub_pd(up, down));
}

// Each pair of a row, its force, virial and energies stored per pair, straight into both forces
// and every sum, in entry order.
template <Pass pass>
QV_AVX2 inline void add_row_in_order(Site* forces, int i, int count, const Energy_sites* e, Rows& r, Pair_sums* s) {
  constexpr bool with_forces = pass != Pass::energies;
  constexpr bool with_energies = pass == Pass::energies || pass == Pass::both;
  constexpr bool with_virial = pass == Pass::forces || pass == Pass::both;
  const __m256d zero = _mm256_setzero_pd();
  __m256d own = zero, virial = zero, energy = zero, inter = zero;
  // own takes forces[i] as four doubles, its x, y, z and q; only x, y and z are written back.
  if (with_forces) own = _mm256_loadu_pd(&forces[i].x);
  // _mm256_set_pd lists lanes from high to low: lane 0 is the virial, then xx, yy, zz; the
  // energies likewise Van der Waals, electrostatic, induced, 0.
  if (with_virial) virial = _mm256_set_pd(s->virial_zz, s->virial_yy, s->virial_xx, s->virial);
  if (with_energies) {
    energy = _mm256_set_pd(0, s->induced, s->electrostatic, s->van_der_Waals);
    inter = _mm256_set_pd(0, s->inter_induced, s->inter_electrostatic, s->inter_van_der_Waals);
  }
  // In a local: the forces stored below could alias the sites' pointer, to be reloaded per pair.
  const void* const* const molecules = with_energies ? e->molecules : nullptr;
  const void* const molecule = with_energies ? molecules[i] : nullptr;
  // Only the first count entries: padding never reaches forces or sums.
  for (int k = 0; k < count; ++k) {
    const int j = r.partner[k];
    if (with_forces) {
      const __m256d f = _mm256_load_pd(r.pair_force[k]);
      // The fourth lane of each pair force is zero, so the partner's q is unchanged by the
      // subtraction.
      _mm256_storeu_pd(&forces[j].x, _mm256_sub_pd(_mm256_loadu_pd(&forces[j].x), f));
      own = _mm256_add_pd(own, f);
    }
    if (with_virial) virial = _mm256_add_pd(virial, _mm256_load_pd(r.pair_virial[k]));
    if (with_energies) {
      const __m256d pair = _mm256_load_pd(r.pair_energy[k]);
      energy = _mm256_add_pd(energy, pair);
      // The same rule as the portable row: intermolecular only across different molecule pointers.
      if (molecules[j] != molecule) inter = _mm256_add_pd(inter, pair);
    }
  }
  alignas(32) double out[4];
  if (with_forces) {
    _mm256_store_pd(out, own);
    forces[i].x = out[0];
    forces[i].y = out[1];
    forces[i].z = out[2];
  }
  if (with_virial) {
    _mm256_store_pd(out, virial);
    s->virial = out[0];
    s->virial_xx = out[1];
    s->virial_yy = out[2];
    s->virial_zz = out[3];
  }
  if (with_energies) {
    _mm256_store_pd(out, energy);
    s->van_der_Waals = out[0];
    s->electrostatic = out[1];
    s->induced = out[2];
    _mm256_store_pd(out, inter);
    s->inter_van_der_Waals = out[0];
    s->inter_electrostatic = out[1];
    s->inter_induced = out[2];
  }
}

// The row of any pass four pairs at a time: each partner's place and charge is one load, and
// each pair's force, virial and energies are one vector, added in entry order as in row.
template <Pass pass>
QV_AVX2 void row_avx2(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                      const Pair_coefficient_table& t, double qq_i,
                      const Pair_constants& c, const Energy_sites* e, double inner2, double outer2, Rows& r,
                      Pair_sums* s) {
  constexpr bool with_forces = pass != Pass::energies;
  constexpr bool with_energies = pass == Pass::energies || pass == Pass::both;
  constexpr bool with_virial = pass == Pass::forces || pass == Pass::both;
  // Induction weights only where energies are computed and the sites carry polarizabilities.
  const bool induction = with_energies && e->polarizability;
  // Padded to four, e.g. 13 entries to 16, so r.partner has a partner for each lane of the last
  // load.
  const int padded = set_out_row(i, entries, classes, count, t, induction ? e : nullptr, 4, r);
  const Site& own_site = sites[i];
  const __m256d ax = _mm256_set1_pd(own_site.x), ay = _mm256_set1_pd(own_site.y), az = _mm256_set1_pd(own_site.z);
  const __m256d px = _mm256_set1_pd(c.period[0]), py = _mm256_set1_pd(c.period[1]), pz = _mm256_set1_pd(c.period[2]);
  const __m256d ix = _mm256_set1_pd(c.inverse[0]), iy = _mm256_set1_pd(c.inverse[1]),
                iz = _mm256_set1_pd(c.inverse[2]);
  const __m256d softening = _mm256_set1_pd(c.softening), pair2 = _mm256_set1_pd(c.pair2),
                electrostatic2 = _mm256_set1_pd(c.electrostatic2), one = _mm256_set1_pd(1.0);
  const double inverse_cut3 = c.inverse_cut * c.inverse_cut * c.inverse_cut;
  const __m256d cut3 = _mm256_set1_pd(inverse_cut3), half_cut3 = _mm256_set1_pd(0.5 * inverse_cut3),
                shift = _mm256_set1_pd(1.5 * c.inverse_cut), qq = _mm256_set1_pd(qq_i);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d in2 = _mm256_set1_pd(inner2), out2 = _mm256_set1_pd(outer2),
                inverse_width2 = _mm256_set1_pd(pass == Pass::switched ? 1 / (outer2 - inner2) : 0);
  // The differences first, for the whole row, then the distances, then the terms: short chains
  // of dependent operations in place of one long one, so that more pairs are under way at a time.
  for (int k = 0; k < padded; k += 4) {
    // One load per partner of its x, y, z, q; after the transpose bx, by, bz and bq each hold one
    // coordinate or the charge of four partners.
    __m256d bx = _mm256_loadu_pd(&sites[r.partner[k]].x), by = _mm256_loadu_pd(&sites[r.partner[k + 1]].x),
            bz = _mm256_loadu_pd(&sites[r.partner[k + 2]].x), bq = _mm256_loadu_pd(&sites[r.partner[k + 3]].x);
    transpose(bx, by, bz, bq);
    __m256d dx = _mm256_sub_pd(ax, bx), dy = _mm256_sub_pd(ay, by), dz = _mm256_sub_pd(az, bz);
    // One branch per row on the periodic flag, in place of the portable row's zero period; out of
    // a cell the differences stay as they are either way.
    if (c.periodic) {
      dx = image4(dx, px, ix);
      dy = image4(dy, py, iy);
      dz = image4(dz, pz, iz);
    }
    _mm256_store_pd(r.dx + k, dx);
    _mm256_store_pd(r.dy + k, dy);
    _mm256_store_pd(r.dz + k, dz);
    // r.qq holds the partners' charges here; the product with used and q_i is made in the third
    // sweep, in the portable row's order.
    _mm256_store_pd(r.qq + k, bq);
  }
  for (int k = 0; k < padded; k += 4) {
    const __m256d dx = _mm256_load_pd(r.dx + k), dy = _mm256_load_pd(r.dy + k), dz = _mm256_load_pd(r.dz + k);
    const __m256d s2 = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)), softening);
    // A true division and square root, as in the portable row, not approximations.
    const __m256d inverse2 = _mm256_div_pd(one, s2);
    _mm256_store_pd(r.s2 + k, s2);
    _mm256_store_pd(r.inverse2 + k, inverse2);
    _mm256_store_pd(r.inverse + k, _mm256_sqrt_pd(inverse2));
  }
  for (int k = 0; k < padded; k += 4) {
    const __m256d dx = _mm256_load_pd(r.dx + k), dy = _mm256_load_pd(r.dy + k), dz = _mm256_load_pd(r.dz + k),
                  bq = _mm256_load_pd(r.qq + k);
    const __m256d s2 = _mm256_load_pd(r.s2 + k), inverse2 = _mm256_load_pd(r.inverse2 + k),
                  inverse = _mm256_load_pd(r.inverse + k);
    const __m256d inverse6 = _mm256_mul_pd(_mm256_mul_pd(inverse2, inverse2), inverse2);
    // Masks of all ones or zeros; the and with them keeps or zeroes each lane where the portable
    // row multiplies by 1 or 0.
    const __m256d inside = _mm256_cmp_pd(s2, pair2, _CMP_LE_OQ);
    const __m256d coulomb = _mm256_and_pd(_mm256_cmp_pd(s2, electrostatic2, _CMP_LT_OQ),
                                          _mm256_mul_pd(_mm256_mul_pd(_mm256_load_pd(r.used + k), qq), bq));
    const __m256d a12 = _mm256_load_pd(r.a + k), c6 = _mm256_load_pd(r.c6 + k);
    if (with_forces) {
      const __m256d repulsion = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), a12), inverse6);
      __m256d g = _mm256_and_pd(
          inside,
          _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(6.0), inverse2), inverse6),
                                      _mm256_sub_pd(repulsion, c6)),
                        _mm256_mul_pd(coulomb, _mm256_sub_pd(_mm256_mul_pd(inverse2, inverse), cut3))));
      if (pass == Pass::switched) {
        const __m256d p = _mm256_mul_pd(_mm256_sub_pd(s2, in2), inverse_width2);
        const __m256d smooth = _mm256_add_pd(
            _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(p, p), _mm256_set1_pd(3.0)), p), p), one);
        const __m256d within = _mm256_cmp_pd(s2, in2, _CMP_LE_OQ);
        const __m256d between = _mm256_and_pd(_mm256_cmp_pd(s2, in2, _CMP_GT_OQ), _mm256_cmp_pd(s2, out2, _CMP_LE_OQ));
        // within and between never overlap, so the or yields 1, the smooth factor or 0 per lane.
        g = _mm256_mul_pd(g, _mm256_or_pd(_mm256_and_pd(within, one), _mm256_and_pd(between, smooth)));
      }
      const __m256d fx = _mm256_mul_pd(g, dx), fy = _mm256_mul_pd(g, dy), fz = _mm256_mul_pd(g, dz);
      if (with_virial) {
        const __m256d follow = _mm256_and_pd(
            inside, _mm256_mul_pd(coulomb, _mm256_sub_pd(_mm256_mul_pd(s2, _mm256_set1_pd(c.follow_cut3)),
                                                         _mm256_set1_pd(c.follow_cut))));
        // Per pair (w, wx, wy, wz) in r.pair_virial, beside (fx, fy, fz, 0) in r.pair_force, ready
        // for the in-order adds.
        store_per_pair(r.pair_virial + k, _mm256_add_pd(_mm256_mul_pd(s2, g), follow),
                       _mm256_add_pd(_mm256_mul_pd(dx, fx), _mm256_mul_pd(follow, _mm256_set1_pd(c.follow_share[0]))),
                       _mm256_add_pd(_mm256_mul_pd(dy, fy), _mm256_mul_pd(follow, _mm256_set1_pd(c.follow_share[1]))),
                       _mm256_add_pd(_mm256_mul_pd(dz, fz), _mm256_mul_pd(follow, _mm256_set1_pd(c.follow_share[2]))));
      }
      store_per_pair(r.pair_force + k, fx, fy, fz, zero);
    }
    if (with_energies) {
      // (1 + x (x^2 - 3) / 2) / s with x = s / R_el.
      __m256d electrostatic = _mm256_and_pd(
          inside, _mm256_mul_pd(coulomb, _mm256_add_pd(_mm256_sub_pd(inverse, shift), _mm256_mul_pd(s2, half_cut3))));
      __m256d van_der_Waals =
          _mm256_and_pd(inside, _mm256_mul_pd(inverse6, _mm256_sub_pd(_mm256_mul_pd(a12, inverse6), c6)));
      // Zero without induction, as in the portable row's induced column.
      __m256d induced = zero;
      if (induction) {
        // The induction is part of C6 in the list: it is taken back out of the Van der Waals term.
        const __m256d taken = _mm256_mul_pd(_mm256_and_pd(inside, inverse6), _mm256_load_pd(r.induction + k));
        van_der_Waals = _mm256_add_pd(van_der_Waals, taken);
        induced = _mm256_sub_pd(zero, taken);
      }
      store_per_pair(r.pair_energy + k, van_der_Waals, electrostatic, induced, zero);
    }
  }
  // Sums over the count entries only, in entry order.
  add_row_in_order<pass>(forces, i, count, e, r, s);
}

// Whether the processor runs AVX2, asked once.
bool has_avx2() {
  // Asked of the processor once per process; the initialisation of a function-local static is
  // thread-safe in C++11.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Without contraction into fused multiply-adds, which AVX-512 brings: each operation rounds as
// in the four-wide row, so that both give the same bits.
#define QV_AVX512 __attribute__((target("avx2,avx512f,avx512dq,avx512vl"), optimize("fp-contract=off")))

// The masked forms throughout: GCC 12 warns of the undefined lanes the plain ones start from.
QV_AVX512 inline __m512d joined(__m256d low, __m256d high) {
  // A 512-bit vector of low in lanes 0-3 and high in lanes 4-7, built with the masked forms as the
  // note above says.
  return _mm512_maskz_insertf64x4(0xff, _mm512_maskz_broadcast_f64x4(0xff, low), high, 1);
}

QV_AVX512 inline __m256d half(__m512d v, int which) {
  // Lanes 0-3 for which 0, lanes 4-7 otherwise.
  return which == 0 ? _mm512_maskz_extractf64x4_pd(0xff, v, 0) : _mm512_maskz_extractf64x4_pd(0xff, v, 1);
}

// The per-pair stores of the four-wide row, for eight pairs.
QV_AVX512 inline void store_per_pair8(double (*out)[4], __m512d a, __m512d b, __m512d c, __m512d d) {
  // Lanes 0-3 of each vector are pairs 0-3 and lanes 4-7 pairs 4-7, so each half goes through the
  // four-wide store.
  store_per_pair(out, half(a, 0), half(b, 0), half(c, 0), half(d, 0));
  store_per_pair(out + 4, half(a, 1), half(b, 1), half(c, 1), half(d, 1));
}

// Per pair k of eight: out[k] = (v0[k], ..., v7[k]).
QV_AVX512 inline void store_per_pair8x8(double (*out)[8], __m512d v0, __m512d v1, __m512d v2, __m512d v3, __m512d v4,
                                        __m512d v5, __m512d v6, __m512d v7) {
  // Pairs of rows side by side: t0 holds pairs 0, 2, 4, 6 of v0 and v1, t1 pairs 1, 3, 5, 7.
  const __m512d t0 = _mm512_maskz_unpacklo_pd(0xff, v0, v1), t1 = _mm512_maskz_unpackhi_pd(0xff, v0, v1);
  const __m512d t2 = _mm512_maskz_unpacklo_pd(0xff, v2, v3), t3 = _mm512_maskz_unpackhi_pd(0xff, v2, v3);
  const __m512d t4 = _mm512_maskz_unpacklo_pd(0xff, v4, v5), t5 = _mm512_maskz_unpackhi_pd(0xff, v4, v5);
  const __m512d t6 = _mm512_maskz_unpacklo_pd(0xff, v6, v7), t7 = _mm512_maskz_unpackhi_pd(0xff, v6, v7);
  // Fours of rows: pairs (0, 4) and (2, 6) from the even, (1, 5) and (3, 7) from the odd.
  const __m512i first = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0), second = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
  // With the two index vectors, s0 holds pairs 0 and 4 of v0 to v3, s1 pairs 2 and 6, s2 pairs 1
  // and 5, s3 pairs 3 and 7; s4 to s7 hold the same of v4 to v7.
  const __m512d s0 = _mm512_maskz_permutex2var_pd(0xff, t0, first, t2), s1 = _mm512_maskz_permutex2var_pd(0xff, t0, second, t2);
  const __m512d s2 = _mm512_maskz_permutex2var_pd(0xff, t1, first, t3), s3 = _mm512_maskz_permutex2var_pd(0xff, t1, second, t3);
  const __m512d s4 = _mm512_maskz_permutex2var_pd(0xff, t4, first, t6), s5 = _mm512_maskz_permutex2var_pd(0xff, t4, second, t6);
  const __m512d s6 = _mm512_maskz_permutex2var_pd(0xff, t5, first, t7), s7 = _mm512_maskz_permutex2var_pd(0xff, t5, second, t7);
  // Each store joins one pair's values from v0-v3 with its values from v4-v7: the first form takes
  // the lower parts of s0 and s4 (pair 0), the second their upper parts (pair 4), and so on.
  _mm512_store_pd(out[0], _mm512_maskz_shuffle_f64x2(0xff, s0, s4, 0x44));
  _mm512_store_pd(out[4], _mm512_maskz_shuffle_f64x2(0xff, s0, s4, 0xee));
  _mm512_store_pd(out[2], _mm512_maskz_shuffle_f64x2(0xff, s1, s5, 0x44));
  _mm512_store_pd(out[6], _mm512_maskz_shuffle_f64x2(0xff, s1, s5, 0xee));
  _mm512_store_pd(out[1], _mm512_maskz_shuffle_f64x2(0xff, s2, s6, 0x44));
  _mm512_store_pd(out[5], _mm512_maskz_shuffle_f64x2(0xff, s2, s6, 0xee));
  _mm512_store_pd(out[3], _mm512_maskz_shuffle_f64x2(0xff, s3, s7, 0x44));
  _mm512_store_pd(out[7], _mm512_maskz_shuffle_f64x2(0xff, s3, s7, 0xee));
}

// add_row_in_order for the eight-wide rows that have a virial: each pair's force and virial are
// one vector, its energies (twice, the second half for the intermolecular sums) another. Lane
// for lane the same additions in the same order as the four-wide rows'.
template <Pass pass>
QV_AVX512 inline void add_row_in_order8(Site* forces, int i, int count, const Energy_sites* e, Rows& r, Pair_sums* s) {
  constexpr bool with_energies = pass == Pass::both;
  // One vector for both: lanes 0-3 start as forces[i] (x, y, z, q), lanes 4-7 as the virial, xx,
  // yy, zz, matching each pair's (fx, fy, fz, 0, w, wx, wy, wz).
  __m512d sums = _mm512_maskz_insertf64x4(
      0xff, _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(&forces[i].x)),
      _mm256_set_pd(s->virial_zz, s->virial_yy, s->virial_xx, s->virial), 1);
  __m512d energy = _mm512_setzero_pd();
  if (with_energies)
    energy = _mm512_set_pd(0, s->inter_induced, s->inter_electrostatic, s->inter_van_der_Waals, 0, s->induced,
                           s->electrostatic, s->van_der_Waals);
  const void* const* const molecules = with_energies ? e->molecules : nullptr;
  const void* const molecule = with_energies ? molecules[i] : nullptr;
  for (int k = 0; k < count; ++k) {
    const int j = r.partner[k];
    const __m512d pair = _mm512_load_pd(r.pair_force_virial[k]);
    const __m256d f = half(pair, 0);
    _mm256_storeu_pd(&forces[j].x, _mm256_sub_pd(_mm256_loadu_pd(&forces[j].x), f));
    sums = _mm512_add_pd(sums, pair);
    if (with_energies) {
      // The pair's energies are broadcast to both halves; mask 0x0f adds them to the totals only,
      // and 0xff adds them to the intermolecular half too when the molecules differ.
      const __mmask8 taken = molecules[j] != molecule ? 0xff : 0x0f;
      energy = _mm512_mask_add_pd(energy, taken, energy, _mm512_maskz_broadcast_f64x4(0xff, _mm256_load_pd(r.pair_energy[k])));
    }
  }
  alignas(64) double out[8];
  // Lane 3 (the q of forces[i]) is not written back.
  _mm512_store_pd(out, sums);
  forces[i].x = out[0];
  forces[i].y = out[1];
  forces[i].z = out[2];
  s->virial = out[4];
  s->virial_xx = out[5];
  s->virial_yy = out[6];
  s->virial_zz = out[7];
  if (with_energies) {
    _mm512_store_pd(out, energy);
    s->van_der_Waals = out[0];
    s->electrostatic = out[1];
    s->induced = out[2];
    s->inter_van_der_Waals = out[4];
    s->inter_electrostatic = out[5];
    s->inter_induced = out[6];
  }
}

QV_AVX512 inline __m512d image8(__m512d d, __m512d period, __m512d inverse) {
  const __m512d s = _mm512_mul_pd(d, inverse);
  // As image4, with mask registers: the period where s >= 0.5 or s <= -0.5, zero elsewhere.
  const __m512d up = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(s, _mm512_set1_pd(0.5), _CMP_GE_OQ), period);
  const __m512d down = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(s, _mm512_set1_pd(-0.5), _CMP_LE_OQ), period);
  return _mm512_sub_pd(d, _mm512_sub_pd(up, down));
}

// set_out_row for eight-wide rows of a table of few classes without induction: the coefficients
// of eight entries at a time by permutations of atom i's row, in place of a load per entry.
QV_AVX512 inline int few_classes_row(int i, const Pair_entry* entries, const Pair_class* classes, int count,
                                     const Pair_coefficient_table& t, Rows& r) {
  static_assert(sizeof(Pair_entry) == 4 && sizeof(Pair_class) == 2, "entries and classes as loaded");
  // Rounds up to eight: count 13 gives 16.
  const int padded = (count + 7) / 8 * 8;
  // class_of[i] picks atom i's row of the few-classes table; sixteen a and sixteen c6 values are
  // loaded into two vectors each, and each entry's class selects one of them.
  const std::size_t row = static_cast<std::size_t>(t.class_of[i]) * Pair_coefficient_table::few;
  const double* a = t.few_a.data() + row;
  const double* c6 = t.few_c6.data() + row;
  const __m512d a_low = _mm512_loadu_pd(a), a_high = _mm512_loadu_pd(a + 8);
  const __m512d c6_low = _mm512_loadu_pd(c6), c6_high = _mm512_loadu_pd(c6 + 8);
  const __m512i none = _mm512_set1_epi64(t.spare_class());
  const __m256i own = _mm256_set1_epi32(i);
  const __m512d one = _mm512_set1_pd(1.0);
  for (int k = 0; k < padded; k += 8) {
    const int left = count - k;
    // Lanes of real entries: count 13 at k = 8 leaves 5, mask 0x1f; earlier blocks are full.
    const __mmask8 real = left >= 8 ? 0xff : static_cast<__mmask8>((1u << left) - 1);
    // The free places of a padded row: atom i itself, unused. A row's classes run to a whole
    // eight, whatever its count.
    const __m256i partner = _mm256_mask_loadu_epi32(own, real, &entries[k].partner);
    // Eight 16-bit classes at once, widened to 64-bit indices; the load reads all eight, real or
    // not.
    const __m512i kind =
        _mm512_maskz_cvtepu16_epi64(0xff, _mm_loadu_si128(reinterpret_cast<const __m128i*>(classes + k)));
    // Used lanes are real and not of the spare class; the rest get used, a and c6 of zero.
    const __mmask8 used = real & _mm512_cmpneq_epi64_mask(kind, none);
    _mm256_store_si256(reinterpret_cast<__m256i*>(r.partner + k), partner);
    _mm512_store_pd(r.used + k, _mm512_maskz_mov_pd(used, one));
    // Each lane's class picks from the sixteen loaded values, 0-7 from the low vector and 8-15
    // from the high one; the mask zeroes the unused lanes.
    _mm512_store_pd(r.a + k, _mm512_maskz_permutex2var_pd(used, a_low, kind, a_high));
    _mm512_store_pd(r.c6 + k, _mm512_maskz_permutex2var_pd(used, c6_low, kind, c6_high));
  }
  return padded;
}

// The four-wide row eight pairs at a time, operation for operation: the same bits, half the
// instructions for the arithmetic.
template <Pass pass>
QV_AVX512 void row_avx512(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                          const Pair_coefficient_table& t, double qq_i, const Pair_constants& c,
                          const Energy_sites* e, double inner2, double outer2, Rows& r, Pair_sums* s) {
  constexpr bool with_forces = pass != Pass::energies;
  constexpr bool with_energies = pass == Pass::energies || pass == Pass::both;
  constexpr bool with_virial = pass == Pass::forces || pass == Pass::both;
  const bool induction = with_energies && e->polarizability;
  // The permutation fill runs only without induction in both the pass and the table, and only when
  // the table has the few-classes arrays; otherwise the general fill, padded to eight.
  const int padded = induction || t.induction() || t.few_a.empty()
                         ? set_out_row(i, entries, classes, count, t, induction ? e : nullptr, 8, r)
                         : few_classes_row(i, entries, classes, count, t, r);
  const Site& own_site = sites[i];
  const __m512d ax = _mm512_set1_pd(own_site.x), ay = _mm512_set1_pd(own_site.y), az = _mm512_set1_pd(own_site.z);
  const __m512d px = _mm512_set1_pd(c.period[0]), py = _mm512_set1_pd(c.period[1]), pz = _mm512_set1_pd(c.period[2]);
  const __m512d ix = _mm512_set1_pd(c.inverse[0]), iy = _mm512_set1_pd(c.inverse[1]),
                iz = _mm512_set1_pd(c.inverse[2]);
  const __m512d softening = _mm512_set1_pd(c.softening), pair2 = _mm512_set1_pd(c.pair2),
                electrostatic2 = _mm512_set1_pd(c.electrostatic2), one = _mm512_set1_pd(1.0);
  const double inverse_cut3 = c.inverse_cut * c.inverse_cut * c.inverse_cut;
  const __m512d cut3 = _mm512_set1_pd(inverse_cut3), half_cut3 = _mm512_set1_pd(0.5 * inverse_cut3),
                shift = _mm512_set1_pd(1.5 * c.inverse_cut), qq = _mm512_set1_pd(qq_i);
  const __m512d zero = _mm512_setzero_pd();
  const __m512d in2 = _mm512_set1_pd(inner2), out2 = _mm512_set1_pd(outer2),
                inverse_width2 = _mm512_set1_pd(pass == Pass::switched ? 1 / (outer2 - inner2) : 0);
  for (int k = 0; k < padded; k += 8) {
    // Partners k and k + 4 side by side, and so on; then each half transposed as a four-wide row's.
    const auto two = [&](int m) {
      // Lanes 0-3 hold partner k + m's x, y, z, q and lanes 4-7 those of partner k + m + 4.
      return _mm512_maskz_insertf64x4(0xff, _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(&sites[r.partner[k + m]].x)),
                                      _mm256_loadu_pd(&sites[r.partner[k + m + 4]].x), 1);
    };
    const __m512d v0 = two(0), v1 = two(1), v2 = two(2), v3 = two(3);
    // After the unpacks and the index permutes, each of x, y, z and q of the eight partners lies
    // in pair order: t0 and t2 give x through first and z through second, t1 and t3 give y and q.
    const __m512d t0 = _mm512_maskz_unpacklo_pd(0xff, v0, v1), t1 = _mm512_maskz_unpackhi_pd(0xff, v0, v1);
    const __m512d t2 = _mm512_maskz_unpacklo_pd(0xff, v2, v3), t3 = _mm512_maskz_unpackhi_pd(0xff, v2, v3);
    const __m512i first = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0), second = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
    const __m512d bq = _mm512_maskz_permutex2var_pd(0xff, t1, second, t3);
    __m512d dx = _mm512_sub_pd(ax, _mm512_maskz_permutex2var_pd(0xff, t0, first, t2)),
            dy = _mm512_sub_pd(ay, _mm512_maskz_permutex2var_pd(0xff, t1, first, t3)),
            dz = _mm512_sub_pd(az, _mm512_maskz_permutex2var_pd(0xff, t0, second, t2));
    if (c.periodic) {
      dx = image8(dx, px, ix);
      dy = image8(dy, py, iy);
      dz = image8(dz, pz, iz);
    }
    _mm512_store_pd(r.dx + k, dx);
    _mm512_store_pd(r.dy + k, dy);
    _mm512_store_pd(r.dz + k, dz);
    _mm512_store_pd(r.qq + k, bq);
  }
  for (int k = 0; k < padded; k += 8) {
    const __m512d dx = _mm512_load_pd(r.dx + k), dy = _mm512_load_pd(r.dy + k), dz = _mm512_load_pd(r.dz + k);
    const __m512d s2 = _mm512_add_pd(
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)), _mm512_mul_pd(dz, dz)), softening);
    const __m512d inverse2 = _mm512_div_pd(one, s2);
    _mm512_store_pd(r.s2 + k, s2);
    _mm512_store_pd(r.inverse2 + k, inverse2);
    _mm512_store_pd(r.inverse + k, _mm512_maskz_sqrt_pd(0xff, inverse2));
  }
  for (int k = 0; k < padded; k += 8) {
    const __m512d dx = _mm512_load_pd(r.dx + k), dy = _mm512_load_pd(r.dy + k), dz = _mm512_load_pd(r.dz + k),
                  bq = _mm512_load_pd(r.qq + k);
    const __m512d s2 = _mm512_load_pd(r.s2 + k), inverse2 = _mm512_load_pd(r.inverse2 + k),
                  inverse = _mm512_load_pd(r.inverse + k);
    const __m512d inverse6 = _mm512_mul_pd(_mm512_mul_pd(inverse2, inverse2), inverse2);
    // inside is a mask register here; maskz_mov zeroes the lanes outside, as the four-wide and
    // does.
    const __mmask8 inside = _mm512_cmp_pd_mask(s2, pair2, _CMP_LE_OQ);
    const __m512d coulomb = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(s2, electrostatic2, _CMP_LT_OQ),
                                                _mm512_mul_pd(_mm512_mul_pd(_mm512_load_pd(r.used + k), qq), bq));
    const __m512d a12 = _mm512_load_pd(r.a + k), c6 = _mm512_load_pd(r.c6 + k);
    if (with_forces) {
      const __m512d repulsion = _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(2.0), a12), inverse6);
      __m512d g = _mm512_maskz_mov_pd(
          inside,
          _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(6.0), inverse2), inverse6),
                                      _mm512_sub_pd(repulsion, c6)),
                        _mm512_mul_pd(coulomb, _mm512_sub_pd(_mm512_mul_pd(inverse2, inverse), cut3))));
      if (pass == Pass::switched) {
        const __m512d p = _mm512_mul_pd(_mm512_sub_pd(s2, in2), inverse_width2);
        const __m512d smooth = _mm512_add_pd(
            _mm512_mul_pd(_mm512_mul_pd(_mm512_sub_pd(_mm512_add_pd(p, p), _mm512_set1_pd(3.0)), p), p), one);
        const __mmask8 within = _mm512_cmp_pd_mask(s2, in2, _CMP_LE_OQ);
        const __mmask8 between = _mm512_cmp_pd_mask(s2, in2, _CMP_GT_OQ) & _mm512_cmp_pd_mask(s2, out2, _CMP_LE_OQ);
        // 1 where within, the smooth factor where between, 0 beyond outer2.
        g = _mm512_mul_pd(g, _mm512_mask_mov_pd(_mm512_maskz_mov_pd(between, smooth), within, one));
      }
      const __m512d fx = _mm512_mul_pd(g, dx), fy = _mm512_mul_pd(g, dy), fz = _mm512_mul_pd(g, dz);
      if (with_virial) {
        const __m512d follow = _mm512_maskz_mov_pd(
            inside, _mm512_mul_pd(coulomb, _mm512_sub_pd(_mm512_mul_pd(s2, _mm512_set1_pd(c.follow_cut3)),
                                                         _mm512_set1_pd(c.follow_cut))));
        // With a virial, each pair's force and virial go out as one eight-wide row, (fx, fy, fz,
        // 0, w, wx, wy, wz), for add_row_in_order8; the switched pass stores the force alone.
        store_per_pair8x8(r.pair_force_virial + k, fx, fy, fz, zero, _mm512_add_pd(_mm512_mul_pd(s2, g), follow),
                          _mm512_add_pd(_mm512_mul_pd(dx, fx), _mm512_mul_pd(follow, _mm512_set1_pd(c.follow_share[0]))),
                          _mm512_add_pd(_mm512_mul_pd(dy, fy), _mm512_mul_pd(follow, _mm512_set1_pd(c.follow_share[1]))),
                          _mm512_add_pd(_mm512_mul_pd(dz, fz), _mm512_mul_pd(follow, _mm512_set1_pd(c.follow_share[2]))));
      } else
        store_per_pair8(r.pair_force + k, fx, fy, fz, zero);
    }
    if (with_energies) {
      __m512d electrostatic = _mm512_maskz_mov_pd(
          inside, _mm512_mul_pd(coulomb, _mm512_add_pd(_mm512_sub_pd(inverse, shift), _mm512_mul_pd(s2, half_cut3))));
      __m512d van_der_Waals =
          _mm512_maskz_mov_pd(inside, _mm512_mul_pd(inverse6, _mm512_sub_pd(_mm512_mul_pd(a12, inverse6), c6)));
      __m512d induced = zero;
      if (induction) {
        const __m512d taken = _mm512_mul_pd(_mm512_maskz_mov_pd(inside, inverse6), _mm512_load_pd(r.induction + k));
        van_der_Waals = _mm512_add_pd(van_der_Waals, taken);
        induced = _mm512_sub_pd(zero, taken);
      }
      store_per_pair8(r.pair_energy + k, van_der_Waals, electrostatic, induced, zero);
    }
  }
  // add_row_in_order8 serves only the passes with a virial; the switched and energies passes take
  // the four-wide adder, whose per-pair arrays were filled above.
  if (with_virial)
    add_row_in_order8<pass>(forces, i, count, e, r, s);
  else
    add_row_in_order<pass>(forces, i, count, e, r, s);
}

// Whether the processor runs the AVX-512 the eight-wide row takes, asked once.
bool has_avx512() {
  // All four features, since the eight-wide row also calls the AVX2 helpers and uses the VL and DQ
  // forms.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  return has;
}

#endif

// The AVX-512 build where it runs, else the AVX2 build where that runs, else the portable one.
template <Pass pass>
inline void any_row(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                    const Pair_coefficient_table& t, double qq_i,
                    const Pair_constants& c, const Energy_sites* e, double inner2, double outer2, Rows& r,
                    Pair_sums* s) {
#if QV_ROW_AVX2
  // use_avx2 false turns off both vector builds; use_avx512 false alone falls back to AVX2 where
  // it runs.
  if (use_avx512 && use_avx2 && has_avx512())
    return row_avx512<pass>(sites, forces, i, entries, classes, count, t, qq_i, c, e, inner2, outer2, r, s);
  if (use_avx2 && has_avx2()) return row_avx2<pass>(sites, forces, i, entries, classes, count, t, qq_i, c, e, inner2, outer2, r, s);
#endif
  portable_row<pass>(sites, forces, i, entries, classes, count, t, qq_i, c, e, inner2, outer2, r, s);
}

}  // namespace

// Process-wide switches for any_row, on by default; the processor checks still apply.
bool use_avx2 = true;
bool use_avx512 = true;

// Forces and virial into s; no energy sites and no switch radii.
void row_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                const Pair_coefficient_table& t, double qq_i, const Pair_constants& c, Rows& r, Pair_sums& s) {
  any_row<Pass::forces>(sites, forces, i, entries, classes, count, t, qq_i, c, nullptr, 0, 0, r, &s);
}

// Switched forces only: no sums are read or written, so none is passed.
void row_switched_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                         const Pair_coefficient_table& t, double qq_i, const Pair_constants& c, double inner2, double outer2, Rows& r) {
  any_row<Pass::switched>(sites, forces, i, entries, classes, count, t, qq_i, c, nullptr, inner2, outer2, r, nullptr);
}

// No forces: the energies pass reads sites and e and writes only s.
void row_energies(const Site* sites, int i, const Pair_entry* entries, const Pair_class* classes, int count, const Pair_coefficient_table& t,
                  double qq_i,
                                const Pair_constants& c, const Energy_sites& e, Rows& r, Pair_sums& s) {
  any_row<Pass::energies>(sites, nullptr, i, entries, classes, count, t, qq_i, c, &e, 0, 0, r, &s);
}

// Forces, virial and energies in one sweep.
void row_energies_and_forces(const Site* sites, Site* forces, int i, const Pair_entry* entries, const Pair_class* classes, int count,
                             const Pair_coefficient_table& t, double qq_i, const Pair_constants& c, const Energy_sites& e,
                                           Rows& r, Pair_sums& s) {
  any_row<Pass::both>(sites, forces, i, entries, classes, count, t, qq_i, c, &e, 0, 0, r, &s);
}

// One flag per candidate: 1 where the imaged squared distance plus the softening is at most
// reach2, else 0. The positions come one axis per array, so the loop can vectorise in either
// clone.
QV_ROW_CLONES void within_reach(double x, double y, double z, const double* xs, const double* ys, const double* zs,
                               int count, const Pair_constants& c, double reach2, unsigned char* inside) {
  // Constants in locals: the flags written could alias them otherwise, and the loop would not
  // vectorise.
  const double px = c.period[0], py = c.period[1], pz = c.period[2];
  const double ix = c.inverse[0], iy = c.inverse[1], iz = c.inverse[2];
  const double softening = c.softening;
  // The nearest multiple of the period, halves away from 0.
  const auto image = [](double d, double period, double inverse) {
    const double s = d * inverse;
    // Unlike image above, this removes any number of periods: period 10 with d = 23 gives s = 2.3,
    // trunc(2.8) = 2 and 3; d = 5 gives trunc(1.0) = 1 and -5.
    return d - period * std::trunc(s + std::copysign(0.5, s));
  };
  // The periodic test is made once, outside the loops, so each loop stays free of branches.
  if (c.periodic) {
    for (int k = 0; k < count; ++k) {
      const double dx = image(x - xs[k], px, ix), dy = image(y - ys[k], py, iy), dz = image(z - zs[k], pz, iz);
      inside[k] = static_cast<unsigned char>(dx * dx + dy * dy + dz * dz + softening <= reach2);
    }
  } else {
    for (int k = 0; k < count; ++k) {
      const double dx = x - xs[k], dy = y - ys[k], dz = z - zs[k];
      inside[k] = static_cast<unsigned char>(dx * dx + dy * dy + dz * dz + softening <= reach2);
    }
  }
}

}  // namespace list_kernels

}  // namespace QV
