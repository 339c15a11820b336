/*
 * Computes the temperature of the molecules' mass-centre motion. sample skips models with fewer
 * than two molecules. value sums each molecule's mass times its squared mean velocity, subtracts
 * the same term for the whole group, and divides by (3N - 3) times the gas constant.
 */
#include "Measures/Monitor/Collect_molecular_mass_center_temperature.h"

#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Molecule.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Mass_center.h"
#include "Model/Model.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"

namespace QV {

namespace {

// M |V|^2 of a group: its mass times its squared mean velocity.
double mass_speed_squared(Atom_group& group) {
  Point_3D_impl centre(0, 0, 0);
  Vector_3D_impl v(0, 0, 0);
  double mass = 0;
  // Mass_center fills the centre, the total mass and the mean velocity; only the mass and the
  // velocity are used here.
  Mass_center(group).calculate(centre, &mass, &v);
  return mass * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
}

}  // namespace

Collect_molecular_mass_center_temperature::Collect_molecular_mass_center_temperature(Atom_group& group,
                                                                                     const Text& location)
    : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Temperature_CM.xls");
}

Monitor* Collect_molecular_mass_center_temperature::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_molecular_mass_center_temperature(group, location);
}

bool Collect_molecular_mass_center_temperature::sample(double& x) {
  // Declining here keeps value's failure out of the run; Collect_scalar then stores nothing for
  // this sample.
  if (model().molecule_count() < 2) return false;
  x = value();
  return true;
}

double Collect_molecular_mass_center_temperature::value() {
  Model& model = this->model();
  const int n = model.molecule_count();
  if (n < 2) QV_FLAW("A mass-centre temperature needs two molecules.");
  const double whole = mass_speed_squared(group());
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += mass_speed_squared(model.molecule(i));
  // Example: N = 2 with M_i |V_i|^2 of 4 and 6 and a group term of 2 gives (10 - 2) / (3 R) = 8 /
  // (3 R).
  return (sum - whole) / ((3.0 * n - 3.0) * AKMA_System_of_Units::instance().gas_constant());
}

}  // namespace QV
