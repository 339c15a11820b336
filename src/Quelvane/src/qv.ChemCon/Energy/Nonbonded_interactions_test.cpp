#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Commonplace_interactions.h"
#include "Energy/Conventional_interactions.h"
#include "Factory/Prototype_repository.h"
#include "IO/File_text_output.h"
#include "IO/User.h"
#include "Measures/RMS_gradient.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <chrono>
#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.ChemCon/Energy/Nonbonded_interactions_test";

// References by OpenMM 7.7 (Reference platform, double precision, all pairs) on the same
// coordinates, charges and amber94 CT parameters: tools/nonbonded_reference.py prints them.
const double box_512_energy = -1775.53235735517;
const double box_512_rms_force = 0.991939122698666;
const double box_4096_energy = -14644.3133869989;
// What separates two engines that agree on the physics: the Coulomb constant's last digits
// (332.0636 here, 332.06371 in OpenMM: 5e-4 on this box) and summation order.
const double peer_tolerance = 0.01;
// The cached and the all-pairs implementations add the same terms and must agree almost to the
// bit.
const double implementations_tolerance = 1e-12;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Model* read_box(const char* name) {
  Model* model = prototype<Model>().clone();
  model->load_replacing(Program_folders::tests() + name, "auto detect");
  set_force_field(model->kit(), "AMBER94");
  return model;
}

}  // namespace

// The energy of a liquid-like box by the cached interaction and by the all-pairs one: the two
// agree to rounding, and both meet an independent engine's value.
class Nonbonded_interactions_test : public Test {
 public:
  Nonbonded_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    report_.reset();
    report_ = Own<Text_output>(new File_text_output(Program_folders::report() + "Nonbonded_interactions_test.txt", "w"));
    Own<Model> model(read_box("I512.hin"));
    Text report;
    double e1 = 0;
    {
      Conventional_interactions conventional(model());
      const auto start = std::chrono::steady_clock::now();
      e1 = conventional.energy();

      report += Text("Conventional E = ") + Text(e1) + " " + Text(seconds_since(start)) + " sec   \n";
      QV_CHECK_EQUAL(box_512_energy, e1, peer_tolerance);
    }
    {
      Commonplace_interactions commonplace(model());
      const auto start = std::chrono::steady_clock::now();
      const double e2 = commonplace.energy();
      report += Text("Commonplace  E = ") + Text(e2) + " " + Text(seconds_since(start)) + " sec   ";
      QV_CHECK_EQUAL(box_512_energy, e2, peer_tolerance);
      QV_CHECK_EQUAL(e1, e2, implementations_tolerance);
    }
    report_().print_line(report);
    mark_if_untested();
  }

 private:
  Own<Text_output> report_;
};

Nonbonded_interactions_test the_nonbonded_interactions_test;

// Repeated evaluations of the cached interaction on a small and a large box, timed; the
// energies and forces are checked against the independent engine's values.
class Nonbonded_interactions_test_performance : public Test {
 public:
  Nonbonded_interactions_test_performance() : Test("performance") {}

 protected:
  void body() override {
    Text report;
    {
      Own<Model> model(read_box("I512.hin"));
      Conventional_interactions conventional(model());
      double e = 0;
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) e = conventional.energy();
      const double t_energy = seconds_since(start) / 100;
      QV_CHECK_EQUAL(box_512_energy, e, peer_tolerance);
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) conventional.compute();
      const double t_forces = seconds_since(start) / 100;
      QV_CHECK_EQUAL(box_512_rms_force, RMS_gradient(model()).value(), 1e-4);
      report += Text("512 atoms: E ") + Text(t_energy) + " sec, E and forces " + Text(t_forces) + " sec\n";
    }
    {
      Own<Model> model(read_box("I4096.hin"));
      Conventional_interactions conventional(model());
      double e = 0;
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 4; ++i) e = conventional.energy();
      const double t_energy = seconds_since(start) / 4;
      QV_CHECK_EQUAL(box_4096_energy, e, peer_tolerance * 8);
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < 4; ++i) conventional.compute();
      const double t_forces = seconds_since(start) / 4;
      report += Text("4096 atoms: E ") + Text(t_energy) + " sec, E and forces " + Text(t_forces) + " sec";
    }
    User::instance().status(report);
    mark_if_untested();
  }
};

Nonbonded_interactions_test_performance the_nonbonded_interactions_test_performance;

}  // namespace QV
