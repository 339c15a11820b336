// The conjugate-gradient minimiser on a solvated peptide of 2000 atoms under the shipped AMBER94
// with its pair lists: the peptide of Debian's pymol-data (Ad hoc fills the parameters a PDB file
// leaves open) in a periodic cube of water (AMBER94's water types, TIP3P charges). Each
// repetition starts from the same place and runs a fixed number of iterations with every
// tolerance at 0. With KM_LAMMPS_DIR set, the model is also written there for LAMMPS
// (see lammps_minimize.py): the same atoms, places, charges, bonds (harmonic at their present
// lengths), Lennard-Jones pairs of the force field's parameters and the same cut-off.

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "ChemTools/Model_force_field.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Minimizer.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Model_adapter.h"
#include "Storable/Storable.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"
#include "Water_box.h"

#include "Silent_user.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Cap on the model's size: water molecules are added only while the atom count plus 3 stays within
// 2000.
const int total_atoms = 2000;
const int lattice_side = 10;  // 1000 water sites, 31.0 A
// Lattice spacing in Angstrom; 10 × 3.104 gives the cube edge of 31.04.
const double spacing = 3.104;
// A water molecule is neutral: -0.834 + 2 × 0.417 = 0.
const double tip3p_oxygen = -0.834, tip3p_hydrogen = 0.417;

// "%.17g" prints enough digits for a double to read back unchanged, so LAMMPS gets the same
// values.
std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// Squared distance, so the overlap test compares against 2.6² and needs no square root.
double squared_distance(const QV::Atom& a, double x, double y, double z) {
  return (a.x() - x) * (a.x() - x) + (a.y() - y) * (a.y() - y) + (a.z() - z) * (a.z() - z);
}

// Builds the solvated model once in a temporary program tree, keeps each atom's starting position
// and tears the tree down on destruction.
class Solvated_peptide {
 public:
  Solvated_peptide() {
    namespace fs = std::filesystem;
    // mkdtemp fills in the X's with a fresh folder; without one the benchmark cannot run, so it
    // aborts.
    char folder[] = "/tmp/km_minimiser_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    root_ = std::string(folder) + "/";
    for (const char* sub : {"bin", "Report", "Work", "data"}) fs::create_directories(root_ + sub);
    for (const char* sub : {"ForceField", "Parameters"})
      fs::copy(fs::path(KM_SOURCE_DIR) / "data" / sub, root_ + "data/" + sub, fs::copy_options::recursive);
    // Points the program's folders at the temporary tree, so anything the force field writes lands
    // there and is removed with it.
    QV::Program_folders::base() = root_.c_str();
    QV::Prototype_repository& repository = QV::Prototype_repository::instance();
    // Prototypes and the silent user are registered only when absent, so they are never added
    // twice in one process.
    if (repository.find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
    if (repository.find(typeid(QV::User*)).is_empty()) repository.add(QV::Any(static_cast<QV::User*>(new km_bench::Silent_user)));
    QV::start_chemistry();
    QV::ad_hoc = true;

    const std::string copy = root_ + "Work/pept.pdb";
    // copy_file throws if the demo file is missing; the fresh folder means the copy never exists
    // already.
    fs::copy_file("/usr/share/pymol/data/demo/pept.pdb", copy);
    model_.reset(QV::prototype<QV::Model>().clone());
    model_->kit().storable().open(copy.c_str(), "auto detect");
    QV::set_force_field(model_->kit(), "AMBER94");
    // Counted before any water is added; centring and the overlap test use only these peptide
    // atoms.
    const int peptide_atoms = model_->atom_count();

    // The peptide in the middle of the cube, the water sites that do not touch it around it.
    const double edge = lattice_side * spacing;
    // Centroid, accumulated by adding each coordinate already divided by the atom count.
    double centre[3] = {0, 0, 0};
    for (int i = 0; i < peptide_atoms; ++i) {
      centre[0] += model_->atom(i).x() / peptide_atoms;
      centre[1] += model_->atom(i).y() / peptide_atoms;
      centre[2] += model_->atom(i).z() / peptide_atoms;
    }
    // Shifts the peptide so that its centroid sits at edge / 2 on each axis, the cube's centre.
    for (int i = 0; i < peptide_atoms; ++i) {
      QV::Atom& a = model_->atom(i);
      a.set_position(a.x() - centre[0] + edge / 2, a.y() - centre[1] + edge / 2, a.z() - centre[2] + edge / 2);
    }
    const int ow = Micro_object_type::instance().index_of("OW"), hw = Micro_object_type::instance().index_of("HW");
    // Asks for 3 × 1000 atoms; each molecule takes three consecutive atoms, the first being the
    // oxygen.
    km_bench::Water_box& water = km_bench::water(3 * lattice_side * lattice_side * lattice_side);
    QV::Default_builder builder;
    // Stops when the water group runs out or when one more molecule would pass 2000 atoms.
    for (int m = 0; 3 * m + 2 < water.group().atom_count() && model_->atom_count() + 3 <= total_atoms; ++m) {
      bool clear = true;
      for (int k = 0; k < 3 && clear; ++k) {
        const QV::Atom& w = water.group().atom(3 * m + k);
        // A molecule is dropped if any of its three atoms lies within 2.6 A of any peptide atom.
        for (int i = 0; i < peptide_atoms && clear; ++i) clear = squared_distance(model_->atom(i), w.x(), w.y(), w.z()) > 2.6 * 2.6;
      }
      if (!clear) continue;
      QV::Atom* o = nullptr;
      for (int k = 0; k < 3; ++k) {
        const QV::Atom& w = water.group().atom(3 * m + k);
        QV::Atom& a = builder.add_atom(*model_, w.element());
        a.set_position(w.x(), w.y(), w.z());
        // The oxygen comes first, so o is set before either hydrogen is bonded to it.
        a.kit().set_mot_type_index(k == 0 ? ow : hw);
        a.set_charge(k == 0 ? tip3p_oxygen : tip3p_hydrogen);
        if (k == 0) o = &a;
        else builder.add_bond(*model_, *o, a, QV::Order::Single);
      }
    }
    model_->detect_molecules();
    // Periodic box the size of the lattice, so the water tiles across the faces.
    model_->kit().boundary_conditions().use_model_box();
    model_->kit().boundary_conditions().box().set_lengths(edge, edge, edge);
    edge_ = edge;
    // Recorded after every atom is in, so back_to_start can restore all of them.
    for (int i = 0; i < model_->atom_count(); ++i) start_.push_back({model_->atom(i).x(), model_->atom(i).y(), model_->atom(i).z()});
    // One evaluation fills the parameters Ad hoc supplies, which LAMMPS is then given too.
    QV::Model_adapter(*model_).value();
    if (const char* out = std::getenv("KM_LAMMPS_DIR")) write_lammps(out);
  }
  // The model is released before its folder is removed.
  ~Solvated_peptide() {
    model_.reset();
    std::filesystem::remove_all(root_);
  }

  QV::Model& model() { return *model_; }
  // Restores positions only and relies on the atom count being unchanged since construction.
  void back_to_start() {
    for (int i = 0; i < model_->atom_count(); ++i) model_->atom(i).set_position(start_[i][0], start_[i][1], start_[i][2]);
  }

 private:
  void write_lammps(const std::string& folder) {
    QV::Force_field& field = model_->kit().replica().force_field();
    // A LAMMPS type per force-field type and element, so that each keeps its mass.
    std::map<std::pair<int, std::string>, int> types;
    std::vector<int> type_of;
    std::vector<double> mass_of;
    // A LAMMPS type is keyed by the force-field type index and the element symbol.
    auto key = [](const QV::Atom& a) { return std::make_pair(a.kit().mot_type_index(), std::string(a.element().symbol())); };
    for (int i = 0; i < model_->atom_count(); ++i) {
      const QV::Atom& a = model_->atom(i);
      // Ids start at 1 in first-seen order; type_of and mass_of hold id 1 at index 0.
      if (!types.count(key(a))) {
        const int id = static_cast<int>(types.size()) + 1;
        types[key(a)] = id;
        type_of.push_back(a.kit().mot_type_index());
        mass_of.push_back(a.element().mass());
      }
    }
    const std::string name = folder + "/solvated_peptide";
    std::ofstream data(name + ".data");
    // One bond type per bond, so that each bond keeps its own rest length.
    data << "solvated peptide\n\n" << model_->atom_count() << " atoms\n" << model_->bond_count() << " bonds\n\n"
         << types.size() << " atom types\n" << model_->bond_count() << " bond types\n\n";
    for (const char* axis : {"x", "y", "z"}) data << "0 " << number(edge_) << " " << axis << "lo " << axis << "hi\n";
    data << "\nMasses\n\n";
    for (std::size_t t = 0; t < mass_of.size(); ++t) data << t + 1 << " " << number(mass_of[t]) << "\n";
    data << "\nAtoms # full\n\n";
    for (int i = 0; i < model_->atom_count(); ++i) {
      const QV::Atom& a = model_->atom(i);
      // Follows the full style: atom id, molecule id (1 for every atom), type, charge, x, y, z.
      data << i + 1 << " 1 " << types[key(a)] << " " << number(a.charge()) << " " << number(a.x())
           << " " << number(a.y()) << " " << number(a.z()) << "\n";
    }
    std::map<const QV::Atom*, int> number_of;
    for (int i = 0; i < model_->atom_count(); ++i) number_of[&model_->atom(i)] = i + 1;
    data << "\nBonds\n\n";
    std::ofstream coefficients(name + ".coefficients");
    for (int b = 0; b < model_->bond_count(); ++b) {
      const QV::Bond& bond = model_->bond(b);
      const QV::Atom& a1 = bond.atom(0);
      const QV::Atom& a2 = bond.atom(1);
      data << b + 1 << " " << b + 1 << " " << number_of[&a1] << " " << number_of[&a2] << "\n";
      // The force constant is 340 for every bond, and the rest length is the bond's present
      // length.
      coefficients << "bond_coeff " << b + 1 << " 340 " << number(std::sqrt(squared_distance(a1, a2.x(), a2.y(), a2.z())))
                   << "\n";
    }
    for (std::size_t i = 0; i < type_of.size(); ++i)
      for (std::size_t j = i; j < type_of.size(); ++j) {
        const QV::Van_der_Waals_pair p = field.pair_table[type_of[i]][type_of[j]];
        // With a/r¹² − b/r⁶ = 4ε((σ/r)¹² − (σ/r)⁶), ε = b²/(4a) and σ = (a/b)^(1/6). A pair
        // without positive a and b is written with ε 0 and σ 1, so it has no attraction.
        const double epsilon = p.a > 0 && p.b > 0 ? p.b * p.b / (4 * p.a) : 0;
        const double sigma = p.a > 0 && p.b > 0 ? std::pow(p.a / p.b, 1.0 / 6) : 1;
        coefficients << "pair_coeff " << i + 1 << " " << j + 1 << " " << number(epsilon) << " " << number(sigma) << "\n";
      }
    std::ofstream settings(name + ".settings");
    settings << "cut " << number(field.nonbonded_cut_off()) << "\ndielectric " << number(field.dielectric) << "\n";
  }

  std::string root_;
  std::unique_ptr<QV::Model> model_;
  std::vector<std::vector<double>> start_;
  double edge_ = 0;
};

Solvated_peptide& solvated_peptide() {
  // Built on first call and shared by every repetition and argument.
  static Solvated_peptide made;
  return made;
}

// Iterations of the hybrid Liu-Storey and conjugate-descent method with the cubic line search;
// no tolerance ends a run early.
void BM_minimiser_iterations(benchmark::State& state) {
  Solvated_peptide& s = solvated_peptide();
  const int iterations = static_cast<int>(state.range(0));
  long long done = 0, evaluations = 0;
  for (auto _ : state) {
    // Restoring positions is not timed, so each repetition starts from the same place.
    state.PauseTiming();
    s.back_to_start();
    state.ResumeTiming();
    QV::Model_adapter adapter(s.model());
    // The adapter and minimiser are made inside the timed region, so their setup counts in each
    // repetition.
    QV::Gradient_minimizer m(adapter, adapter, 1.0, 1.0, 1.0, 2.0, iterations, 0, 0, 0, 0);
    m.line_search = 1;
    m.conjugate_gradient(QV::Minimizer::hybrid_LS_CD, iterations);
    done += m.iterations();
    evaluations += m.gradient_calls() + m.function_calls();
  }
  state.SetItemsProcessed(done);
  state.counters["atoms"] = s.model().atom_count();
  // Average count of function and gradient evaluations per completed iteration.
  state.counters["evaluations_per_iteration"] = done > 0 ? static_cast<double>(evaluations) / done : 0;
}
// Twenty iterations per repetition, timed as whole-process CPU time.
BENCHMARK(BM_minimiser_iterations)->Arg(20)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
