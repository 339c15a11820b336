#include "ChemTools/Model_force_field.h"
#include "Energy/Commonplace_interactions.h"
#include "Energy/Conventional_interactions.h"
#include "Factory/Prototype_repository.h"
#include "IO/File_text_output.h"
#include "IO/User.h"
#include "Interaction/Lock.h"
#include "Measures/RMS_gradient.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include "timer/Platform_timer.h"

#include <cstdint>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.ChemCon/Energy/Nonbonded_interactions_test";

// References by OpenMM 7.7 (Reference platform, double precision, all pairs) on the same
// coordinates, charges, CT parameters and Coulomb constant: tools/nonbonded_reference.py prints
// them.
const double box_512_energy = -1775.53186062021;
const double box_512_rms_force = 0.99193607469677;
const double box_4096_energy = -14644.309163824;
// Two engines that add the same pairs in another order.
const double peer_tolerance = 1e-8;
// The cached and the all-pairs implementations add the same terms and must agree almost to the
// bit.
const double implementations_tolerance = 1e-12;

// Seconds on the high-resolution counter from a start reading.
class Timer {
 public:
  Timer() {
    platform::query_performance_counter(start_);
    if (!platform::query_performance_frequency(frequency_) || frequency_ == 0)
      throw "Does not support a high-resolution performance counter.";
  }
  void restart() { platform::query_performance_counter(start_); }
  double seconds() const {
    std::int64_t now = 0;
    platform::query_performance_counter(now);
    return static_cast<double>(now - start_) / static_cast<double>(frequency_);
  }

 private:
  std::int64_t start_ = 0;
  std::int64_t frequency_ = 0;
};

// The shortest and the summed time of repeated evaluations.
struct Timings {
  double shortest = 1000000;
  double sum = 0;
  void add(double t) {
    sum += t;
    if (!(t > shortest)) shortest = t;
  }
};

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
    // The output of an earlier run goes only once the new one is open.
    report_ = Own<Text_output>(new File_text_output(Program_folders::report() + "Nonbonded_interactions_test.txt", "w"));
    Own<Model> model(read_box("I512.hin"));
    Text report;
    double e1 = 0;
    {
      Conventional_interactions conventional(model());
      Timer timer;
      e1 = conventional.energy();
      const double t1 = timer.seconds();
      report += Text("Conventional E = ") + Text(e1) + " " + Text(t1) + " sec   \n";
      QV_CHECK_EQUAL(e1, box_512_energy, peer_tolerance);
    }
    {
      Commonplace_interactions commonplace(model());
      Timer timer;
      const double e2 = commonplace.energy();
      const double t2 = timer.seconds();
      report += Text("Commonplace  E = ") + Text(e2) + " " + Text(t2) + " sec   ";
      QV_CHECK_EQUAL(e2, box_512_energy, peer_tolerance);
      QV_CHECK_EQUAL(e2, e1, implementations_tolerance);
    }
    report_().print_line(report);
    mark_if_untested();
  }

 private:
  Own<Text_output> report_;
};

Nonbonded_interactions_test the_nonbonded_interactions_test;

// Repeated evaluations of the cached interaction on a small and a large box, timed (shortest
// and mean); the energies and forces are checked against the independent engine's values.
class Nonbonded_interactions_test_performance : public Test {
 public:
  Nonbonded_interactions_test_performance() : Test("performance") {}

 protected:
  void body() override {
    report_ = "";
    {
      Own<Model> model(read_box("I512.hin"));
      Conventional_interactions conventional(model());
      Timings forces;
      {
        Lock<Conventional_interactions> lock(conventional);
        Timings energy;
        double e = 0;
        Timer timer;
        for (int i = 0; i < 100; ++i) {
          timer.restart();
          e = conventional.energy();
          energy.add(timer.seconds());
        }
        report_ = Text(" E = ") + Text(e) + "     " + Text(energy.shortest) + " (" + Text(energy.sum * 0.01) + ") sec   ";
        QV_CHECK_EQUAL(e, box_512_energy, peer_tolerance);
        for (int i = 0; i < 100; ++i) {
          timer.restart();
          conventional.energy();
          conventional.compute();
          forces.add(timer.seconds());
        }
      }
      const double f = RMS_gradient(model()).value();
      report_ += Text(" F = ") + Text(f) + "     " + Text(forces.shortest) + " (" + Text(forces.sum * 0.01) + ") sec   ";
      QV_CHECK_EQUAL(f, box_512_rms_force, 1e-5);
      User::instance().status(report_);
    }
    mark_if_untested();
    {
      Own<Model> model(read_box("I4096.hin"));
      Conventional_interactions conventional(model());
      Lock<Conventional_interactions> lock(conventional);
      Timings energy;
      double e = 0;
      Timer timer;
      for (int i = 0; i < 4; ++i) {
        timer.restart();
        e = conventional.energy();
        energy.add(timer.seconds());
      }
      report_ += Text("    E = ") + Text(e) + "     " + Text(energy.shortest) + " (" + Text(energy.sum * 0.25) + ") sec   ";
      QV_CHECK_EQUAL(e, box_4096_energy, peer_tolerance * 8);
      for (int i = 0; i < 4; ++i) {
        conventional.energy();
        conventional.compute();
      }
    }
    User::instance().status(report_);
    mark_if_untested();
  }

 private:
  Text report_;
};

Nonbonded_interactions_test_performance the_nonbonded_interactions_test_performance;

}  // namespace QV
