#include "Simulations/Simulator_frame.h"

#include "Interaction/Composite_interaction.h"
#include "Measures/Monitor/Monitor.h"
#include "Model/Model_kit.h"
#include "Model/Model_proxy.h"
#include "Simulations/MC_simulator.h"
#include "Simulations/MD_simulator_impl.h"
#include "Simulations/Run_report.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <map>
#include <new>
#include <string>

namespace QV {

Simulator_frame::Simulator_frame(Model* model) : proxy_(model ? new Model_proxy(*model) : new Model_proxy) {}

Simulator_frame::~Simulator_frame() = default;

void Simulator_frame::set_model(Model& model) { proxy_().set_target(model); }

namespace {

const char* const memory_text = "The simulation stopped: not enough memory.";

}  // namespace

// A lack of memory leaves as a reported Text, not as the library's bad_alloc, which the callers
// of a run do not expect.
int Simulator_frame::start() {
  try {
    prepare();
  } catch (const std::bad_alloc&) {
    report_run_failure(memory_text);
    throw Text(memory_text);
  }
  return run();
}

int Simulator_frame::run() {
  Model_kit& kit = proxy_().target().kit();
  const char* const previous = kit.run_name;
  ++kit.busy;
  kit.run_name = "A simulation";
  try {
    simulate();
  } catch (const std::bad_alloc&) {
    --kit.busy;
    kit.run_name = previous;
    report_run_failure(memory_text);
    throw Text(memory_text);
  } catch (...) {
    --kit.busy;
    kit.run_name = previous;
    throw;
  }
  kit.run_name = previous;
  return --kit.busy;
}

Monitor& Simulator_frame::monitor(int i) {
  if (i < 0 || i >= monitors_.size()) QV_FLAW("No such monitor.");
  return monitors_.at(i);
}

const Monitor& Simulator_frame::monitor(int i) const {
  if (i < 0 || i >= monitors_.size()) QV_FLAW("No such monitor.");
  return monitors_.at(i);
}

void Simulator_frame::reset_monitors() {
  for (int i = 0; i < monitor_count(); ++i) monitors_.at(i).reset();
}

void Simulator_frame::add_interaction(Interaction* interaction) {
  proxy_().target().kit().interactions().add(interaction);
}

namespace {

// Filled with the two prototypes on first use: a static initialiser in a static
// library is dropped when nothing else refers to its object file.
std::map<std::string, Simulator*>& simulator_prototypes() {
  static std::map<std::string, Simulator*> prototypes{{"MC", &MC_simulator::prototype()},
                                                      {"MD", &MD_simulator_impl::prototype()}};
  return prototypes;
}

}  // namespace

void register_simulator(const Text& name, Simulator& prototype) { simulator_prototypes()[name.c_str()] = &prototype; }

Simulator* create_simulator(const Text& name) {
  const auto found = simulator_prototypes().find(name.c_str());
  if (found == simulator_prototypes().end()) QV_FLAW("Prototype of \"" + name + "\" exist");
  return found->second->clone();
}

}  // namespace QV
