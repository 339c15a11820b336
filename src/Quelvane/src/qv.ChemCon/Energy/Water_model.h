#ifndef QV_ENERGY_WATER_MODEL_H
#define QV_ENERGY_WATER_MODEL_H

#include <cmath>

namespace QV {

// The flexible three-site water model: Morse O-H stretches (harmonic beyond 1.3 A, joined at
// equal energy), an H-H spring and the couplings of the three distances. kJ/mol converted with
// 1/4.186. Energies in kcal/mol, lengths in A.
struct Water_model {
  static constexpr double t = 1 / 4.186;
  static constexpr double d = t * 5619.12 * 0.0759375708117848;
  static constexpr double alpha = 2.566;
  static constexpr double k_hh = t * 687.41;
  static constexpr double k_oh_hh = t * -884.63;
  static constexpr double k_oh_oh = t * 467.31;
  static constexpr double r_oh = 1.0;
  static constexpr double r_hh = 1.633;
  static constexpr double morse_end = 1.3;
  const double w = std::pow(1 - std::exp(-0.7698), 2) * 11.1111111111111;

  double stretch(double r) const {
    const double s = r - r_oh;
    if (r < morse_end) {
      const double m = 1 - std::exp(-alpha * s);
      return d * m * m;
    }
    return d * w * s * s;
  }
  double stretch_derivative(double r) const {
    const double s = r - r_oh;
    if (r < morse_end) {
      const double e = std::exp(-alpha * s);
      return 2 * alpha * d * e * (1 - e);
    }
    return 2 * d * w * s;
  }
};

}  // namespace QV

#endif
