#ifndef QV_INTERACTION_BONDED_LISTS_H
#define QV_INTERACTION_BONDED_LISTS_H

#include <cstdint>

namespace QV {

// The bonded terms of a model laid out once per topology, so that the force loops read their
// atoms and constants without looking anything up. Atoms are atom-record indices.

// An angle first-vertex-third with its bending constant (kcal/(mol rad^2)) and rest angle (rad).
struct Angle_record {
  std::int32_t first;
  std::int32_t vertex;
  std::int32_t third;
  double k;
  double theta0;
};

// One Fourier term of the torsion of four atoms in chain order.
struct Torsion_record {
  std::int32_t atoms[4];
  std::int32_t divider;
  std::int32_t periodicity;
  double barrier;  // kcal/mol
  double phase;    // rad
};

// A 1-4 pair with the Van der Waals coefficients of its two types (unscaled).
struct Pair_14_record {
  std::int32_t first;
  std::int32_t second;
  double a;
  double b;
};

}  // namespace QV

#endif
