#include "Measures/Density.h"

#include "Atom/Atom.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

namespace QV {

namespace {
// amu per cubic angstrom to g/cm3.
constexpr double grams_per_cubic_centimetre = 1.6605402;
}  // namespace

double Density::value() const {
  const Boundary_conditions& conditions = model_.kit().boundary_conditions();
  if (conditions.type() != "Box") return 0;
  const double volume = conditions.current_box().volume();
  // A flat or empty box has no density; dividing would write infinity into the report.
  if (!(volume > 0)) return 0;
  const Atom_group& atoms = model_;
  double mass = 0;
  const int n = atoms.atom_count();
  for (int i = 0; i < n; ++i) mass += atoms.atom(i).mass();
  return mass * grams_per_cubic_centimetre / volume;
}

}  // namespace QV
