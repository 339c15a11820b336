#ifndef KM_TESTS_AMINO_ACID_FILES_H
#define KM_TESTS_AMINO_ACID_FILES_H

// The shipped amino-acid residue files and the measures their tests take; for test programs
// built with KM_SOURCE_DIR.
#include "Atom/Atom.h"
#include "Storable/Aminoacid_name.h"
#include "Util/Text.h"

#include <cmath>
#include <string>

namespace km_test {

inline std::string amino_acid_folder() { return std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/"; }

// The file of the amino acid with the one-letter code.
inline std::string amino_acid_file(char letter) {
  return amino_acid_folder() + QV::Aminoacid_name::full(std::string(1, letter).c_str()).c_str() + ".qvl";
}

inline double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) + (a.z() - b.z()) * (a.z() - b.z()));
}

// The angle a-b-c in degrees.
inline double angle(const QV::Atom& a, const QV::Atom& b, const QV::Atom& c) {
  const double u[3] = {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
  const double v[3] = {c.x() - b.x(), c.y() - b.y(), c.z() - b.z()};
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return std::acos(dot / (distance(a, b) * distance(c, b))) * 180 / M_PI;
}

}  // namespace km_test

#endif
