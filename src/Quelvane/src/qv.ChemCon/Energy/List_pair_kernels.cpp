#include "Energy/List_pair_kernels.h"

#include <cmath>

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
  const double s = d * inverse;
  return d - period * (static_cast<double>(s >= 0.5) - static_cast<double>(s <= -0.5));
}

}  // namespace

QV_ROW_CLONES void force_factors(Rows& r, int count, const Pair_constants& c) {
  if (c.periodic) {
    for (int k = 0; k < count; ++k) {
      r.dx[k] = image(r.dx[k], c.period[0], c.inverse[0]);
      r.dy[k] = image(r.dy[k], c.period[1], c.inverse[1]);
      r.dz[k] = image(r.dz[k], c.period[2], c.inverse[2]);
    }
  }
  const double inverse_cut3 = c.inverse_cut * c.inverse_cut * c.inverse_cut;
  for (int k = 0; k < count; ++k) {
    const double s2 = r.dx[k] * r.dx[k] + r.dy[k] * r.dy[k] + r.dz[k] * r.dz[k] + c.softening;
    const double inverse2 = 1 / s2;
    const double inverse6 = inverse2 * inverse2 * inverse2;
    const double inverse3 = inverse2 * std::sqrt(inverse2);
    const double coulomb = static_cast<double>(s2 < c.electrostatic2) * r.qq[k] * (inverse3 - inverse_cut3);
    r.s2[k] = s2;
    r.g[k] = static_cast<double>(s2 <= c.pair2) * (6 * inverse2 * inverse6 * (2 * r.a[k] * inverse6 - r.c6[k]) + coulomb);
  }
}

QV_ROW_CLONES void switch_factors(Rows& r, int count, double inner2, double outer2) {
  const double inverse_width2 = 1 / (outer2 - inner2);
  for (int k = 0; k < count; ++k) {
    const double p = (r.s2[k] - inner2) * inverse_width2;
    const double smooth = (2 * p - 3) * p * p + 1;
    const double inside = static_cast<double>(r.s2[k] <= inner2);
    const double between = static_cast<double>(r.s2[k] > inner2) * static_cast<double>(r.s2[k] <= outer2);
    r.g[k] *= inside + between * smooth;
  }
}

QV_ROW_CLONES void pair_energies(Rows& r, int count, const Pair_constants& c) {
  if (c.periodic) {
    for (int k = 0; k < count; ++k) {
      r.dx[k] = image(r.dx[k], c.period[0], c.inverse[0]);
      r.dy[k] = image(r.dy[k], c.period[1], c.inverse[1]);
      r.dz[k] = image(r.dz[k], c.period[2], c.inverse[2]);
    }
  }
  const double half_inverse_cut3 = 0.5 * c.inverse_cut * c.inverse_cut * c.inverse_cut;
  const double shift = 1.5 * c.inverse_cut;
  for (int k = 0; k < count; ++k) {
    const double s2 = r.dx[k] * r.dx[k] + r.dy[k] * r.dy[k] + r.dz[k] * r.dz[k] + c.softening;
    const double inverse = 1 / std::sqrt(s2);
    const double inverse2 = inverse * inverse;
    const double inverse6 = inverse2 * inverse2 * inverse2;
    // (1 + x (x^2 - 3) / 2) / s with x = s / R_el.
    const double damped = inverse - shift + s2 * half_inverse_cut3;
    const double inside = static_cast<double>(s2 <= c.pair2);
    r.s2[k] = s2;
    r.electrostatic[k] = inside * static_cast<double>(s2 < c.electrostatic2) * r.qq[k] * damped;
    r.induced[k] = -inside * inverse6 * r.induction[k];
    r.van_der_Waals[k] = inside * (inverse6 * (r.a[k] * inverse6 - r.c6[k]) + inverse6 * r.induction[k]);
  }
}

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
    return d - period * std::trunc(s + std::copysign(0.5, s));
  };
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
