#include "Measures/Temperature_unit.h"
#include "Simulations/Model_as_md_subject.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class Respa_energy : public km_test::Dynamics_run_fixture {};

// N-methylacetamide among 27 flexible waters at 300 K. rRESPA_4 with an inner step of 0.5 fs
// (outer step 4 fs) keeps the total energy as well as velocity Verlet does with 0.5 fs: the four
// levels together are the whole force, and the outer kicks stay stable.
TEST_F(Respa_energy, rrespa_4_with_half_femtosecond_inner_steps_conserves_the_energy_of_a_solvated_molecule) {
  std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
  add_water_cube(*m, 3);
  std::vector<km_test::Test_atom> nma = methylacetamide(5, 0.05);
  for (km_test::Test_atom& a : nma) a.z -= 6;  // beside the cube
  build(*m, nma, methylacetamide_bonds());
  m->detect_molecules();
  QV::Temperature_unit t;
  t.value = 300;
  QV::Model_as_md_subject(*m).set_temperature(t);
  const std::vector<double> start = state(*m);
  const double ps = 10;
  std::vector<double> respa, verlet;
  const double respa_error = energy_error(*m, start, "rRESPA_4", 4, static_cast<int>(ps * 250), &respa);
  const double verlet_error = energy_error(*m, start, "Velocity_verlet", 0.5, static_cast<int>(ps * 2000), &verlet, 8);
  std::vector<double> coarse;
  const double coarse_error = energy_error(*m, start, "Velocity_verlet", 4, static_cast<int>(ps * 250), &coarse);
  const double respa_drift = (respa.back() - respa.front()) / ps;
  const double verlet_drift = (verlet.back() - verlet.front()) / ps;
  std::printf("atoms %d; over %g ps: rRESPA_4 (4 fs / 0.5 fs) max |dH| %.4g kcal/mol, end drift %.4g kcal/mol/ps; "
              "velocity Verlet 0.5 fs max |dH| %.4g, end drift %.4g; velocity Verlet 4 fs max |dH| %.4g\n",
              m->atom_count(), ps, respa_error, respa_drift, verlet_error, verlet_drift, coarse_error);
  // Within a small factor of the fine single-step run, and far better than a single step of 4 fs.
  EXPECT_LT(respa_error, 3 * verlet_error);
  EXPECT_LT(respa_error, coarse_error / 5);
  EXPECT_LT(std::fabs(respa_drift), 3 * std::fabs(verlet_drift) + 0.05);
}

}  // namespace
