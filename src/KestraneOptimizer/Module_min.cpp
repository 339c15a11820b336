/*
 * Installs the module's two menu commands and runs the short clash-removal minimisation. optimize
 * only opens the optimise panel; remove_clashes checks for a refusal, then, over an adapter of the
 * current model and under a Minimisation_mark, runs at most 20 fixed conjugate-gradient
 * iterations, shows the final positions and reports the run or its failure.
 */
#include "Module_min.h"

#include "Event/Command.h"
#include "IO/User.h"
#include "Minimisation_mark.h"
#include "Panel.h"
#include "Minimisation_report.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "Panel_optimize.h"
#include "Project/Project.h"
#include "Util/Stopwatch.h"
#include "Util/Text.h"

#include <memory>

namespace QV {

Module_min& Module_min::instance() {
  static Module_min the_module;
  return the_module;
}

Module_min::Module_min() : Module("Compute") {}
Module_min::~Module_min() = default;

void Module_min::install() {
  using Tool = Command_template<Module_min>;
  add(new Tool(this, &Module_min::optimize),
      {"&Compute", "&Optimize", "Ctrl+P", "Compute", "optimize.png", "Optimize"});
  add(new Tool(this, &Module_min::remove_clashes),
      {"&Build", "&Remove clashes", "", "Build", "clash.png",
       "Short optimization to remove atoms clashes (20 iterations)"});
}

void Module_min::optimize() { Panel_optimize::instance().show_panel(); }

void Module_min::remove_clashes() {
  try {
    const Stopwatch watch;
    Model& model = Project::instance().current_model();
    const Text refusal = Minimisation_mark::refusal(model);
    if (!refusal.is_blank()) {
      Panel::refuse(refusal);
      return;
    }
    Model_adapter adapter(model);
    adapter.set_frame_seconds(Panel_optimize::display_frame_seconds());
    const Minimisation_mark mark(model);
    User::instance().status("20 iterations of optimization started");
    Text failure;
    std::unique_ptr<Gradient_minimizer> made;
    try {
      // Made in the run: it evaluates the start's energy, which may fail as any other.
      made = std::make_unique<Gradient_minimizer>(adapter, adapter, 1.0, 1.0, 1.0, 2.0, 100, 1, 0.0001, 0.0002, 0.0001);
      Gradient_minimizer& minimizer = *made;
      // Same codes as the optimise panel: stop logic 0 is its And, line search 0 its Brent.
      minimizer.stop_logic = 0;
      minimizer.line_search = 0;
      minimizer.set_bracketing_factor(1.618034);
      // The panel derives the step and function tolerances as a tenth and a hundredth of the
      // gradient tolerance; for 0.1 that gives the 0.01 and 0.001 set below.
      minimizer.set_gradient_tolerance(0.1);
      minimizer.scale = 1.0;
      minimizer.set_step_tolerance(0.01);
      minimizer.set_function_tolerance(0.001);
      minimizer.conjugate_gradient(Minimizer::hybrid_LS_CD, 20);
    } catch (...) {
      report_minimisation_failure();
      failure = minimisation_failure_text();
      // The failure text is kept so that the report after show_final names it rather than an
      // energy.
      put_back_checkpoint(adapter);
    }
    adapter.show_final();
    if (failure.is_blank()) report_minimisation(*made, watch, model);
    else report_minimisation_error(failure, watch, model);
  } catch (...) {
    report_minimisation_failure();
  }
}

}  // namespace QV
