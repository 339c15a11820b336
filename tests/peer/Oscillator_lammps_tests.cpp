#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom/Minimum_mass.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Interaction/Harmonic_potential.h"
#include "Simulations/Atom_group_as_md_subject.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Mass.h"
#include "Util/Program_folders.h"
#include "support/Engine_prototypes.h"
#include "support/Lammps_run.h"
#include "support/Program_tree.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The two-atom oscillator of the molecular-dynamics self-test: unit masses at x = -4 and +4 A,
// the spring k (r - r0)^2 with k = 0.25 kcal/(mol A^2) and r0 = 6 A, 40 steps of pi/20 AKMA
// time units (one period). LAMMPS's harmonic bond has the same form without a factor 1/2, and
// its real units take 48.88821291 fs for the AKMA time unit.
const double spring_k = 0.25, rest_length = 6, step = std::acos(-1.0) / 20;
const int steps = 40;
const double fs_per_akma = 48.88821291;

struct Sample {
  double distance, x2;
};

class Oscillator_against_LAMMPS : public km_test::Engine_prototypes {
 protected:
  void SetUp() override {
    lmp = km_test::lammps_program();
    if (lmp.isEmpty()) KM_SKIP_MISSING("LAMMPS (lmp) is not installed");
    folder = km_test::make_temp_folder("km-lammps-osc-");
    std::filesystem::create_directories(folder + "Report");
    saved_base = QV::Program_folders::base().c_str();
    QV::Program_folders::base() = folder.c_str();
  }
  void TearDown() override {
    if (folder.empty()) return;
    QV::Program_folders::base() = saved_base.c_str();
    km_test::remove_tree(folder);
  }

  // The distance and the second atom's x after each step of LAMMPS's velocity Verlet (fix nve).
  std::vector<Sample> lammps() const {
    std::ofstream(folder + "data.osc") << "oscillator\n\n2 atoms\n1 bonds\n1 atom types\n1 bond types\n\n"
                                          "-50 50 xlo xhi\n-50 50 ylo yhi\n-50 50 zlo zhi\n\n"
                                          "Atoms # bond\n\n1 1 1 -4 0 0\n2 1 1 4 0 0\n\n"
                                          "Bonds\n\n1 1 1 2\n";
    char timestep[64];
    std::snprintf(timestep, sizeof timestep, "%.17g", step * fs_per_akma);
    std::ofstream(folder + "in.osc") << "units real\natom_style bond\nboundary f f f\nread_data data.osc\n"
                                        "mass 1 1.0\nbond_style harmonic\nbond_coeff 1 0.25 6.0\n"
                                        "pair_style zero 10.0\npair_coeff * *\n"
                                        "variable d equal x[2]-x[1]\nvariable x2 equal x[2]\n"
                                        "thermo_style custom step v_d v_x2\nthermo_modify format float %.17g\n"
                                        "thermo 1\nfix 1 all nve\n"
                                     << "timestep " << timestep << "\nrun " << steps << "\n";
    const std::string output = km_test::run_lammps(lmp, folder, "in.osc", 60000);
    std::vector<Sample> samples;
    std::istringstream lines(output);
    bool table = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Step") != std::string::npos && line.find("v_d") != std::string::npos) {
        table = true;
        continue;
      }
      if (!table) continue;
      std::istringstream words(line);
      int n = -1;
      Sample s{};
      if (!(words >> n >> s.distance >> s.x2)) break;
      if (n > 0) samples.push_back(s);
    }
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(steps)) << output;
    return samples;
  }

  // The same after each step of our method over the free pair (at unit mass: no floor).
  static std::vector<Sample> ours(const char* method_id) {
    const QV::Minimum_mass_setting unit_masses(false);
    QV::Atom_impl a(QV::Element("Unknown")), b(QV::Element("Unknown"));
    a.set_x(-4);
    b.set_x(4);
    QV::Arbitrary_atom_group group;
    group.add(a);
    group.add(b);
    QV::Harmonic_potential spring(a, b, rest_length, spring_k);
    QV::Atom_group_as_md_subject subject(&group, &spring, new QV::Mass(group));
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(method_id));
    QV::MD md(subject, *method);
    md.set_time_step(step);
    md.set_requested_steps(steps);
    std::vector<Sample> samples;
    md.step_finished.adopt(new Record([&] { samples.push_back({b.x() - a.x(), b.x()}); }));
    md.execute();
    return samples;
  }

  class Record : public QV::Command {
   public:
    explicit Record(std::function<void()> f) : f_(std::move(f)) {}
    void execute() override { f_(); }

   private:
    std::function<void()> f_;
  };

  QString lmp;
  std::string folder;
  std::string saved_base;
};

}  // namespace

// Step by step our Verlet integrators over the free pair follow LAMMPS's on the same pair; both
// end one period later about 4e-5 A short of the start, the discrete phase of Verlet.
TEST_F(Oscillator_against_LAMMPS, both_verlet_methods_follow_lammps_step_by_step) {
  const std::vector<Sample> reference = lammps();
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(steps));
  EXPECT_NEAR(reference.back().distance, 8, 1e-4);
  EXPECT_GT(std::fabs(reference.back().distance - 8), 1e-5) << "Verlet's phase lag shows";
  for (const char* id : {"Velocity_verlet", "Position_verlet"}) {
    SCOPED_TRACE(id);
    const std::vector<Sample> samples = ours(id);
    ASSERT_EQ(samples.size(), reference.size());
    for (int i = 0; i < steps; ++i) {
      EXPECT_NEAR(samples[i].distance, reference[i].distance, 1e-9) << "step " << i + 1;
      EXPECT_NEAR(samples[i].x2, reference[i].x2, 1e-9) << "step " << i + 1;
    }
  }
}
