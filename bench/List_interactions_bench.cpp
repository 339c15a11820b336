// The pair-list force field on liquid water under the shipped AMBER94: building the list and a
// locked evaluation (energy and forces), as a molecular-dynamics step runs them. With
// KM_LAMMPS_DIR set, each model is also written there for LAMMPS (see lammps_lists.py) together
// with the same potential as pair tables.

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/List_interactions.h"
#include "Energy/Pair_terms.h"
#include "Energy/Water_model.h"
#include "Interaction/Composite_interaction.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/Thermostat.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"
#include "Sampling_subject.h"
#include "Silent_user.h"
#include "Water_box.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using km_bench::water;

using km_bench::Silent_user;

const double skin = 2.0;
const double akma_fs = 48.88821;  // fs per AKMA time unit
const double tip3p_oxygen = -0.834, tip3p_hydrogen = 0.417;

std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// A temporary program tree with a copy of the shipped force fields, and a silent user.
void program_tree(std::string& root) {
  char folder[] = "/tmp/km_lists_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  root = std::string(folder) + "/";
  for (const char* sub : {"bin", "Report", "Work", "data"}) std::filesystem::create_directories(root + sub);
  std::filesystem::copy(std::filesystem::path(KM_SOURCE_DIR) / "data" / "ForceField", root + "data/ForceField",
                        std::filesystem::copy_options::recursive);
  QV::Program_folders::base() = root.c_str();
  if (QV::Prototype_repository::instance().find(typeid(QV::User*)).is_empty())
    QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(new Silent_user)));
  Micro_object_type::restart();
}

// A water box of that many atoms with AMBER94's water types and TIP3P charges, bonded, periodic
// in the cube of its lattice (edge in A).
std::unique_ptr<QV::Model> typed_water(int atoms, double& edge) {
  const int ow = Micro_object_type::instance().index_of("OW"), hw = Micro_object_type::instance().index_of("HW");
  std::unique_ptr<QV::Model> model = water(atoms).new_model();
  model->kit().replica().replace(new QV::Force_field(QV::Text("AMBER94")), [](QV::Force_field* f) { delete f; });
  QV::Default_builder builder;
  for (int i = 0; i < model->atom_count(); ++i) {
    QV::Atom& a = model->atom(i);
    const bool oxygen = i % 3 == 0;
    a.kit().set_mot_type_index(oxygen ? ow : hw);
    a.set_charge(oxygen ? tip3p_oxygen : tip3p_hydrogen);
    if (!oxygen) builder.add_bond(*model, model->atom(i - i % 3), a, QV::Order::Single);
  }
  model->detect_molecules();
  int side = 1;
  while (side * side * side * 3 < atoms) ++side;
  edge = side * 3.104;
  model->kit().boundary_conditions().use_model_box();
  model->kit().boundary_conditions().box().set_lengths(edge, edge, edge);
  return model;
}

// A typed water box with its locked list interaction, in its own program tree.
class Liquid {
 public:
  explicit Liquid(int atoms) {
    program_tree(root_);
    const int ow = Micro_object_type::instance().index_of("OW"), hw = Micro_object_type::instance().index_of("HW");
    model_ = typed_water(atoms, edge_);
    lists_.reset(new QV::List_interactions(*model_));
    lists_->set_locked(true);
    // The energy with the list cut at the cut-off, for the comparison with LAMMPS.
    lists_->make_own_list(0);
    lists_->energy();
    van_der_Waals_ = lists_->van_der_Waals_energy();
    electrostatic_ = lists_->electrostatic_energy();
    lists_->make_own_list(skin);
    if (const char* out = std::getenv("KM_LAMMPS_DIR")) write_lammps(out, atoms, ow, hw);
  }
  ~Liquid() {
    lists_->set_locked(false);
    lists_.reset();
    model_.reset();
    std::filesystem::remove_all(root_);
  }

  QV::List_interactions& lists() { return *lists_; }
  double van_der_Waals() const { return van_der_Waals_; }
  double electrostatic() const { return electrostatic_; }

 private:

  // The model as a LAMMPS data file and the pair potential of each type pair as a table: the
  // Van der Waals pair A/r^12 - B/r^6 and the damped Coulomb, both cut at R.
  void write_lammps(const std::string& folder, int atoms, int ow, int hw) {
    QV::Force_field& field = model_->kit().replica().force_field();
    const double cut = field.rough_hydrophobic[0];
    const double k = QV::coulomb_constant / field.dielectric;
    const std::string name = folder + "/water" + std::to_string(atoms);
    std::ofstream data(name + ".data");
    int bonds = 0, angles = 0;
    std::string bond_lines, angle_lines;
    for (int i = 0; i < model_->atom_count(); i += 3) {
      if (i + 1 < model_->atom_count())
        bond_lines += std::to_string(++bonds) + " 1 " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
      if (i + 2 < model_->atom_count()) {
        bond_lines += std::to_string(++bonds) + " 1 " + std::to_string(i + 1) + " " + std::to_string(i + 3) + "\n";
        angle_lines += std::to_string(++angles) + " 1 " + std::to_string(i + 2) + " " + std::to_string(i + 1) + " " +
                       std::to_string(i + 3) + "\n";
      }
    }
    data << "water\n\n" << model_->atom_count() << " atoms\n" << bonds << " bonds\n" << angles << " angles\n\n"
         << "2 atom types\n1 bond types\n1 angle types\n\n0 " << number(edge_) << " xlo xhi\n0 " << number(edge_)
         << " ylo yhi\n0 " << number(edge_) << " zlo zhi\n\nMasses\n\n1 15.9994\n2 1.008\n\nAtoms # full\n\n";
    for (int i = 0; i < model_->atom_count(); ++i) {
      const QV::Atom& a = model_->atom(i);
      data << i + 1 << " " << i / 3 + 1 << " " << (i % 3 == 0 ? 1 : 2) << " " << number(a.charge()) << " "
           << number(a.x()) << " " << number(a.y()) << " " << number(a.z()) << "\n";
    }
    data << "\nBonds\n\n" << bond_lines << "\nAngles\n\n" << angle_lines;

    // Points equally spaced in r^2 (as LAMMPS interpolates them) from 0.5 A to the cut-off;
    // energy and force -dE/dr.
    std::ofstream table(name + ".table");
    const int points = 20000;
    const int type[2] = {ow, hw};
    const double charge[2] = {tip3p_oxygen, tip3p_hydrogen};
    const char* label[2] = {"OW", "HW"};
    for (int i = 0; i < 2; ++i)
      for (int j = i; j < 2; ++j) {
        const QV::Van_der_Waals_pair p = field.pair_table[type[i]][type[j]];
        const double qq = k * charge[i] * charge[j];
        table << label[i] << "_" << label[j] << "\nN " << points << " RSQ 0.5 " << number(cut) << "\n\n";
        for (int n = 0; n < points; ++n) {
          const double r = std::sqrt(0.25 + (cut * cut - 0.25) * n / (points - 1));
          const double r6 = std::pow(r, 6);
          const double e = p.a / (r6 * r6) - p.b / r6 + qq * (1 / r - 1.5 / cut + r * r / (2 * cut * cut * cut));
          const double f = 12 * p.a / (r6 * r6 * r) - 6 * p.b / (r6 * r) + qq * (1 / (r * r) - r / (cut * cut * cut));
          table << n + 1 << " " << number(r) << " " << number(e) << " " << number(f) << "\n";
        }
        table << "\n";
      }
    std::ofstream plain(name + ".pairs");
    plain << "cut " << number(cut) << "\nskin " << number(skin) << "\n";
    for (int i = 0; i < 2; ++i)
      for (int j = i; j < 2; ++j) {
        const QV::Van_der_Waals_pair p = field.pair_table[type[i]][type[j]];
        plain << "pair " << i + 1 << " " << j + 1 << " " << number(p.a) << " " << number(p.b) << "\n";
      }
    plain << "energy " << number(van_der_Waals_) << " " << number(electrostatic_) << "\n";
    // The water term the dynamics use (not the force field's harmonic bonds and angle), for a
    // peer that runs the same motion: Morse D, alpha, r_OH; the H-H spring k, r_HH; the
    // couplings of O-H with H-H and of the two O-H. The Morse part reaches up to morse_end.
    using W = QV::Water_model;
    plain << "water " << number(W::d) << " " << number(W::alpha) << " " << number(W::r_oh) << " " << number(W::k_hh)
          << " " << number(W::r_hh) << " " << number(W::k_oh_hh) << " " << number(W::k_oh_oh) << " "
          << number(W::morse_end) << "\n";
  }

  std::string root_;
  std::unique_ptr<QV::Model> model_;
  std::unique_ptr<QV::List_interactions> lists_;
  double edge_ = 0;
  double van_der_Waals_ = 0, electrostatic_ = 0;
};

Liquid& liquid(int atoms) {
  static std::map<int, std::unique_ptr<Liquid>> made;
  std::unique_ptr<Liquid>& l = made[atoms];
  if (!l) l.reset(new Liquid(atoms));
  return *l;
}

// The entries that name an atom (not a filler).
int listed_pairs(const QV::Pair_list& list, int atoms) { return QV::pair_count(list, atoms); }

// One evaluation of a molecular-dynamics step under the lock: the energy and the forces over
// the list built with a 2 A skin.
void BM_list_energy_and_forces(benchmark::State& state) {
  Liquid& l = liquid(static_cast<int>(state.range(0)));
  double e = 0;
  for (auto _ : state) {
    e = l.lists().energy();
    l.lists().forces();
    benchmark::DoNotOptimize(e);
  }
  state.counters["atoms"] = static_cast<double>(state.range(0));
  state.counters["pairs"] = listed_pairs(l.lists().own_list(), static_cast<int>(state.range(0)));
  state.counters["vdW_kcal"] = l.van_der_Waals();
  state.counters["coulomb_kcal"] = l.electrostatic();
}
BENCHMARK(BM_list_energy_and_forces)->Arg(4096)->Arg(30000)->Unit(benchmark::kMillisecond);

// Building the list with the 2 A skin.
void BM_make_list(benchmark::State& state) {
  Liquid& l = liquid(static_cast<int>(state.range(0)));
  for (auto _ : state) l.lists().make_own_list(skin);
  state.counters["grid"] = l.lists().used_cell_grid() ? 1 : 0;
}
BENCHMARK(BM_make_list)->Arg(3000)->Arg(4096)->Arg(8232)->Arg(30000)->Arg(31944)->Unit(benchmark::kMillisecond);

// The same by testing every pair, for comparison with the grid.
void BM_make_list_all_pairs(benchmark::State& state) {
  Liquid& l = liquid(static_cast<int>(state.range(0)));
  l.lists().pair_search = QV::List_interactions::Pair_search::all_pairs;
  for (auto _ : state) l.lists().make_own_list(skin);
  l.lists().pair_search = QV::List_interactions::Pair_search::automatic;
}
BENCHMARK(BM_make_list_all_pairs)->Arg(3000)->Arg(4096)->Arg(8232)->Arg(30000)->Unit(benchmark::kMillisecond);

// The same by the cell grid whenever one can be made, for weighing the grid against all pairs.
void BM_make_list_grid(benchmark::State& state) {
  Liquid& l = liquid(static_cast<int>(state.range(0)));
  l.lists().pair_search = QV::List_interactions::Pair_search::cell_grid;
  for (auto _ : state) l.lists().make_own_list(skin);
  state.counters["grid"] = l.lists().used_cell_grid() ? 1 : 0;
  l.lists().pair_search = QV::List_interactions::Pair_search::automatic;
}
BENCHMARK(BM_make_list_grid)->Arg(3000)->Arg(4096)->Arg(8232)->Arg(30000)->Arg(31944)->Unit(benchmark::kMillisecond);

// A typed water box whose model's interactions are the pair-list terms, outside any run, as the
// energy commands find it.
std::unique_ptr<QV::Model> command_water(int atoms) {
  double edge = 0;
  std::unique_ptr<QV::Model> model = typed_water(atoms, edge);
  model->kit().interactions().set_member(new QV::List_interactions(*model));
  return model;
}

// The energy and the forces of a model that has not moved since the last evaluation, outside a
// run, over the list kept from the last: asked as the minimiser asks for both at each step (the
// forces, then the energy at the same place, which the forces' pass computed on the way).
// Processor time per evaluation of both; openmm_energy.py times OpenMM on the same boxes.
void BM_command_energy_and_forces(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  if (std::getenv("KM_LAMMPS_DIR")) liquid(atoms);  // writes the box for the peers
  std::string root;
  program_tree(root);
  std::unique_ptr<QV::Model> model = command_water(atoms);
  QV::Composite_interaction& terms = model->kit().interactions();
  terms.compute();
  double e = terms.energy();
  for (auto _ : state) {
    terms.compute();
    e = terms.energy();
    benchmark::DoNotOptimize(e);
  }
  state.counters["energy_kcal"] = e;
  model.reset();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_command_energy_and_forces)->Arg(3000)->Arg(8232)->Arg(31944)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Ctrl+E on a model just made: its first energy, with everything that takes (the records, the
// bonded lists, the pair list). The model is made outside the timing.
void BM_command_first_energy(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  std::string root;
  program_tree(root);
  double e = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QV::Model> model = command_water(atoms);
    state.ResumeTiming();
    e = model->kit().interactions().energy();
    benchmark::DoNotOptimize(e);
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["energy_kcal"] = e;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_command_first_energy)->Arg(3000)->Arg(8232)->Arg(31944)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->Iterations(3);

// Molecular dynamics from velocities of 300 K, one thread, no monitors, in one of two settings:
// rRESPA_4 with the program's list settings (the simulator's default; the third argument 0) or
// the single-step Velocity Verlet with its list of 0.5 A skin renewed every 4 steps (1); the
// fourth argument is the time step in fs. After 1 ps of rRESPA_4 with 5 fs steps under the
// Berendsen thermostat, which settles the lattice at 300 K, the state is written for LAMMPS
// (KM_LAMMPS_DIR: "waterN.start", each atom's position in A and velocity in A/fs), and one run
// of KM_MD_WINDOW_FS simulated fs (1000 by default) is timed: without a thermostat (the second
// argument 0), or with the Berendsen thermostat at 300 K and a coupling time of 0.1 ps (1).
// Counters: steps per second of processor time, the list builds of the run (full, medium,
// short; a single-step run has one list, counted as full), the temperature at the start and
// the end, the potential energy at the start (for a peer's check that it runs the same
// potential), and without a thermostat the change of the total energy over the run in kT per ns
// per degree of freedom (kT at 300 K). The total energies the run's own watch takes on the way
// go to "waterN.energies" (time in fs, kcal/mol). lammps_md.py runs LAMMPS from the same state.
void BM_md_steps(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  const bool thermostat = state.range(1) != 0;
  const bool single_step = state.range(2) != 0;
  const double step_fs = static_cast<double>(state.range(3));
  const char* lammps_dir = std::getenv("KM_LAMMPS_DIR");
  if (lammps_dir) liquid(atoms);  // writes the box and its tables for LAMMPS
  const char* window_text = std::getenv("KM_MD_WINDOW_FS");
  const double window_fs = window_text ? std::atof(window_text) : 1000;
  const int steps = std::max(1, static_cast<int>(std::lround(window_fs / step_fs)));
  std::string root;
  program_tree(root);
  double edge = 0;
  std::unique_ptr<QV::Model> model = typed_water(atoms, edge);
  QV::List_interactions* lists = new QV::List_interactions(*model);
  model->kit().interactions().set_member(lists);
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*model, t);
  QV::Chemistry_link_impl::install();  // names an atom's type when its force is cut
  const double gas_constant = 0.001987191;
  const double dof = 3.0 * model->atom_count();
  {
    QV::Model_as_md_subject subject(*model);
    {
      std::unique_ptr<QV::MD_method> respa(QV::create_md_method("rRESPA_4"));
      QV::MD settling(subject, *respa);
      settling.set_time_step(settling.time_step() * 5);
      // The lattice, strained, would heat the run far above 300 K: 1 ps under the thermostat
      // settles it at 300 K first.
      QV::Berendsen_thermostat settle(*model, settling);
      settle.T0 = 300;
      settle.set_parameter(0.1);
      settling.set_thermostat(settle);
      settling.set_requested_steps(200);
      settling.execute();
      settling.set_thermostat(QV::no_thermostat());
    }
    if (lammps_dir) {
      std::ofstream start(std::string(lammps_dir) + "/water" + std::to_string(atoms) + ".start");
      for (int i = 0; i < model->atom_count(); ++i) {
        const QV::Atom& a = model->atom(i);
        const QV::Vector_3D_impl& v = a.kit().velocity();
        start << number(a.x()) << " " << number(a.y()) << " " << number(a.z()) << " " << number(v.x() / akma_fs) << " "
              << number(v.y() / akma_fs) << " " << number(v.z() / akma_fs) << "\n";
      }
    }
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(single_step ? "Velocity_verlet" : "rRESPA_4"));
    km_bench::Sampling_subject sampling(subject);
    QV::MD md(sampling, *method);
    md.set_time_step(md.time_step() * step_fs);
    QV::Berendsen_thermostat berendsen(*model, md);
    berendsen.T0 = 300;
    berendsen.set_parameter(0.1);
    if (thermostat) md.set_thermostat(berendsen);
    const double own_builds = static_cast<double>(lists->list_builds());
    const int builds[3] = {subject.list_builds(3), subject.list_builds(2), subject.list_builds(1)};
    const double t0 = 2 * subject.K() / (dof * gas_constant);
    const double u0 = subject.U();
    const double h0 = subject.H();
    md.set_requested_steps(steps);
    for (auto _ : state) md.execute();
    const double h1 = subject.H();
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["step_fs"] = step_fs;
    state.counters["full_builds"] = single_step ? static_cast<double>(lists->list_builds()) - own_builds
                                                : subject.list_builds(3) - builds[0];
    state.counters["medium_builds"] = subject.list_builds(2) - builds[1];
    state.counters["short_builds"] = subject.list_builds(1) - builds[2];
    state.counters["T_start"] = t0;
    state.counters["T_end"] = 2 * subject.K() / (dof * gas_constant);
    state.counters["U_start"] = u0;
    const double ns = steps * step_fs * 1e-6;
    state.counters["drift_kT_per_ns_dof"] = thermostat ? 0 : (h1 - h0) / ns / (gas_constant * 300 * dof);
    if (lammps_dir) {
      std::ofstream energies(std::string(lammps_dir) + "/water" + std::to_string(atoms) + ".energies");
      for (const std::pair<double, double>& s : sampling.samples())
        energies << number(s.first * akma_fs) << " " << number(s.second) << "\n";
    }
  }
  state.counters["atoms"] = atoms;
  model.reset();
  std::filesystem::remove_all(root);
}
// Each box, with and without the thermostat, in the settings lammps_md.py compares: rRESPA_4 at
// 5 fs and Velocity Verlet at 1 and 2 fs.
BENCHMARK(BM_md_steps)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int atoms : {3000, 8232, 31944})
        for (int thermostat : {0, 1})
          for (const std::pair<int, int>& setting : {std::pair<int, int>{0, 5}, {1, 1}, {1, 2}})
            b->Args({atoms, thermostat, setting.first, setting.second});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
