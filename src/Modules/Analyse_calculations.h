#ifndef KM_MODULES_ANALYSE_CALCULATIONS_H
#define KM_MODULES_ANALYSE_CALCULATIONS_H

#include "Util/Text.h"

#include <array>

namespace QV {

class Model;

// The radial distribution between atoms of one or two kinds: 100 bins of 0.1 angstrom from 0 to
// 10, over every ordered pair (i, j), i of kind A, j of kind B, j not i, at their minimum image
// (in a rectangular box, along each axis the nearest multiple of the box's extent along it; in
// any other, the nearest image over the cell's lattice); pairs counts also those beyond 10
// angstrom. A selected atom with a fine type stands for the atoms of that type; one
// without (as every atom read from PDB or XYZ) for the atoms of its element that have none.
struct Rdf_histogram {
  static constexpr int bin_count = 100;
  std::array<long, bin_count> bins{};
  long pairs = 0;
  double volume = 0;  // of the model's box, cubic angstrom
  // Which pairs were counted, as "O-O pairs (by element: these atoms have no force-field type)".
  Text counted;
};

// Why the model has no distribution to compute ("" when it has one): it needs a periodic box and
// one or two selected atoms, whose fine types are A and B.
Text rdf_refusal(const Model& model);
// The histogram of a model that rdf_refusal accepts.
Rdf_histogram rdf_histogram(const Model& model);
// g(r) of bin k: bin_k / (N rho 4 pi / 3 (r2^3 - r1^3)), N the integer part of the square root
// of the pair count, rho = N / V. Without a pair there is no density to divide by: every g is 0.
double rdf_value(const Rdf_histogram& h, int k);
// Writes the 100 lines "centre<TAB>g" to the file, replacing it; false when it can not be written.
bool write_rdf(const Rdf_histogram& h, const Text& path);

// "temperature <T> K    <T - 273.15> degrees": the kinetic temperature of the model's atoms.
Text temperature_text(Model& model);
// Strips the model quietly, evaluates its energy and forces, then
// "pressure <p> atm    <p> Pa".
Text pressure_text(Model& model);
// "Dipole_moment <|mu|> Debye  X <x>  Y <y>  Z <z>": the sum of charge times position about the
// origin, in debye.
Text dipole_moment_text(const Model& model);

}  // namespace QV

#endif
