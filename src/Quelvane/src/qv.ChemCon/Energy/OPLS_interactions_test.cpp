#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Conventional_interactions.h"
#include "Energy/List_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Energy/Residue_terms.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/OPLS_interactions_test";

// The numeric step: the square root of ten machine epsilons, in angstrom.
const double h = std::sqrt(10 * DBL_EPSILON);

// The terms each amino-acid file compares.
enum : unsigned { bond = 1, angle = 2, torsion = 4, van_der_Waals = 8, electrostatic = 16, all = 31 };
const unsigned compared[residue_file_count] = {
    all, all & ~torsion, all, all, all, all, all, all, torsion, all,
    all, all, all, angle | torsion, all, all & ~bond, all & ~bond, torsion, angle | torsion, all};

// The force on every atom of "HNCCO.hin" under OPLS (kcal/(mol A)), by OpenMM with the same
// coordinates, charges, parameter tables and Coulomb constant: tools/HNCCO_reference.py prints
// them. Atom 0, an amide hydrogen, feels no Van der Waals or torsion term of its own; the other
// atoms carry the torsion across CA-C (turned off its flat extremum) and the scaled 1-4 pairs.
constexpr int hnccO_atoms = 9;
const double hnccO_force[hnccO_atoms][3] = {
    {-2.9687485643693323, 11.262082906203695, 6.9781711527328243},
    {24.468241090213709, -6.1711537750057488, -17.558307262325943},
    {-23.76651019426011, -1.3821204458733236, 9.1425452442309574},
    {10.947824482860971, -13.477952909939024, -2.4569520341751625},
    {-5.6131152331192533, -1.1152955766666908, -1.7203316202006707},
    {-6.9647453548362579, -0.32940627570269071, 5.3416942375946279},
    {1.0529959351917086, -0.43115106448875834, -1.7517598662113945},
    {0.36399650378062509, -1.9393295752305895, 1.7273044190023881},
    {2.4800613345379339, 13.584326716703137, 0.29763572935236893}};

// The fragment's energy terms and forces under the model's own term, by OpenMM with that term's
// cut-off and reaction field (Tests/HNCCO_list_terms.txt, written by
// tools/list_terms_reference.py): "name value" lines and "force i x y z" lines.
struct List_reference {
  std::map<std::string, double> terms;
  std::vector<std::vector<double>> forces;
};

bool read_list_reference(List_reference& out) {
  std::ifstream in((Program_folders::tests() + "HNCCO_list_terms.txt").c_str());
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    if (name == "force") {
      int i = 0;
      std::vector<double> f(3);
      words >> i >> f[0] >> f[1] >> f[2];
      if (words && i == static_cast<int>(out.forces.size())) out.forces.push_back(f);
    } else {
      double value = 0;
      if (words >> value) out.terms[name] = value;
    }
  }
  return out.forces.size() == static_cast<std::size_t>(hnccO_atoms) && out.terms.count("total") != 0;
}

}  // namespace

// The energy terms of the amino-acid files under OPLS against OpenMM's on GROMACS's typing of
// the same atoms (Tests/residue_terms.txt), then the forces on the atoms of a small fragment
// against OpenMM's, and one against a finite difference of the energy.
class OPLS_interactions_test : public Test {
 public:
  OPLS_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    amino_acids();
    mark_if_untested();
    force();
    mark_if_untested();
    model_term();
    mark_if_untested();
  }

 private:
  void amino_acids() {
    // The residue files name their atoms by fine types, which the console modes do not read.
    if (!Fine_type::read_shipped_table()) throw Text("The fine atom types \"FineType.qvl\" are missing.");
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), "OPLS");
    Conventional_interactions interaction(model());
    for (int i = 0; i < residue_file_count; ++i) {
      const Residue_terms reference = residue_terms("OPLS", residue_files[i]);
      model().load_replacing(Program_folders::amino_acids() + residue_files[i], "auto detect");
      set_force_field(model().kit(), "OPLS");
      interaction.energy();
      const unsigned c = compared[i];
      const Text file(residue_files[i]);
      if (c & bond) QV_CHECK_EQUAL_OF(file + ", bond", interaction.bond_energy(), reference.bond, 1e-4);
      if (c & angle) QV_CHECK_EQUAL_OF(file + ", angle", interaction.angle_energy(), reference.angle, 1e-4);
      if (c & torsion) QV_CHECK_EQUAL_OF(file + ", torsion", interaction.torsion_energy(), reference.torsion, 1e-4);
      if (c & van_der_Waals)
        QV_CHECK_EQUAL_OF(file + ", van der Waals", interaction.van_der_Waals_energy(), reference.van_der_Waals, 1e-4);
      if (c & electrostatic)
        QV_CHECK_EQUAL_OF(file + ", electrostatic", interaction.electrostatic_energy(), reference.electrostatic, 0.1);
    }
  }

  void force() {
    Own<Model> model(prototype<Model>().clone());
    Conventional_interactions interaction(model());
    model().load_replacing(Program_folders::tests() + "HNCCO.hin", "auto detect");
    set_force_field(model().kit(), "OPLS");
    interaction.energy();
    interaction.compute();
    if (model().atom_count() != hnccO_atoms) {
      QV_CHECK("The fragment has nine atoms.", model().atom_count() == hnccO_atoms);
      return;
    }
    for (int i = 0; i < hnccO_atoms; ++i) {
      const auto& f = model().atom(i).kit().force();
      const Text atom = Text("force on atom ") + Text(i);
      QV_CHECK_EQUAL_OF(atom + ", x", hnccO_force[i][0], f.x(), 1e-6);
      QV_CHECK_EQUAL_OF(atom + ", y", hnccO_force[i][1], f.y(), 1e-6);
      QV_CHECK_EQUAL_OF(atom + ", z", hnccO_force[i][2], f.z(), 1e-6);
    }
    const double e0 = interaction.energy();
    const double x0 = model().atom(0).x();
    model().atom(0).set_x(x0 + h);
    interaction.rebuild();
    const double e1 = interaction.energy();
    model().atom(0).set_x(x0);
    QV_CHECK_EQUAL(hnccO_force[0][0], (e0 - e1) / h, 1e-4);
  }

  // The same fragment through the model's own energy term, the one its commands, minimiser and
  // dynamics use: the pair-list terms, with their own torsion loop and pair kernels, the force
  // field's cut-off and the reaction field. Energy terms and forces against OpenMM's.
  void model_term() {
    List_reference reference;
    QV_CHECK("The reference Tests/HNCCO_list_terms.txt is there and whole.", read_list_reference(reference));
    if (reference.forces.size() != static_cast<std::size_t>(hnccO_atoms)) return;
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "HNCCO.hin", "auto detect");
    set_force_field(model().kit(), "OPLS");
    Composite_interaction& terms = model().kit().interactions();
    List_interactions* lists = dynamic_cast<List_interactions*>(terms.member());
    QV_CHECK("The model's energy term is the pair-list terms.", lists != nullptr);
    if (!lists || model().atom_count() != hnccO_atoms) return;
    QV_CHECK_EQUAL_OF("cut-off", model().kit().replica().force_field().nonbonded_cut_off(), reference.terms["cut_off"], 1e-12);
    QV_CHECK_EQUAL_OF("energy", terms.energy(), reference.terms["total"], 1e-6);
    QV_CHECK_EQUAL_OF("bond", lists->bond_energy(), reference.terms["bond"], 1e-6);
    QV_CHECK_EQUAL_OF("angle", lists->angle_energy(), reference.terms["angle"], 1e-6);
    QV_CHECK_EQUAL_OF("torsion", lists->torsion_energy(), reference.terms["torsion"], 1e-6);
    QV_CHECK_EQUAL_OF("improper", lists->improper_energy(), reference.terms["improper"], 1e-6);
    QV_CHECK_EQUAL_OF("van der Waals", lists->van_der_Waals_energy(), reference.terms["van_der_Waals"], 1e-6);
    QV_CHECK_EQUAL_OF("electrostatic", lists->electrostatic_energy(), reference.terms["electrostatic"], 1e-6);
    terms.compute();
    for (int i = 0; i < hnccO_atoms; ++i) {
      const auto& f = model().atom(i).kit().force();
      const Text atom = Text("model term, force on atom ") + Text(i);
      QV_CHECK_EQUAL_OF(atom + ", x", f.x(), reference.forces[i][0], 1e-5);
      QV_CHECK_EQUAL_OF(atom + ", y", f.y(), reference.forces[i][1], 1e-5);
      QV_CHECK_EQUAL_OF(atom + ", z", f.z(), reference.forces[i][2], 1e-5);
    }
  }
};

OPLS_interactions_test the_opls_interactions_test;

}  // namespace QV
