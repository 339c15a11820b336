#include "Simulations/Mass.h"

#include "Atom/Atom.h"
#include "Atom_groups/Atom_group.h"

#include <algorithm>

namespace QV {

const double minimum_mass = 10.0;
const bool use_minimum_mass = true;

Mass::Mass(const Atom_group& group) {
  const int n = group.atom_count();
  inverse_mass.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double m = group.atom(i).mass();
    inverse_mass.push_back(1.0 / (use_minimum_mass ? std::max(m, minimum_mass) : m));
  }
}

Mass::~Mass() = default;

}  // namespace QV
