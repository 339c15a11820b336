#ifndef QV_CHEMTOOLS_FORCE_FIELD_RECORDS_H
#define QV_CHEMTOOLS_FORCE_FIELD_RECORDS_H

#include <vector>

namespace QV {

// The parameter records of a force field, keyed by micro-object type indices.

// Bond stretching: force constant and equilibrium length.
struct Bond_parameter {
  double k;
  double r0;
};

// Angle bending: force constant and equilibrium angle (radians).
struct Angle_parameter {
  double k;
  double angle;
};

// One Fourier term of a torsion; the barrier is divided by the divider in the energy.
struct Torsion_term {
  int divider;
  int periodicity;
  double barrier;
  double phase;  // radians
};

// The Fourier terms of one torsion, in the order they were read.
using Torsion_terms = std::vector<Torsion_term>;

// One row of the improper table; the third type is the central atom.
struct Improper_record {
  int types[4];
  int periodicity;
  double barrier;
};

// Van der Waals values of one type: R* (half the distance of the energy minimum of a like
// pair) and the well depth.
struct Van_der_Waals_type {
  double r_star;
  double epsilon;
};

// Van der Waals coefficients of a type pair, for the pair energy a/r^12 - b/r^6.
struct Van_der_Waals_pair {
  double a;
  double b;
};

// A per-type partial charge, and whether it was given.
struct Partial_charge {
  double charge;
  bool set;
};

}  // namespace QV

#endif
