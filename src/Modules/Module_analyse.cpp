/*
 * Registers the Analyse menu's commands and runs each one on the project's current model,
 * reporting through User. Each analysis is a member bound to a Command_template. rdf writes a file
 * and announces it; the others pass the text of the calculation straight to an info report.
 */
#include "Module_analyse.h"

#include "Analyse_calculations.h"
#include "Controller/Shell_commands.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Project/Project.h"
#include "Util/Program_folders.h"

namespace QV {

namespace {

// The model is looked up at each call, so a command acts on whichever model is current when it
// runs.
Model& current_model() { return Project::instance().current_model(); }

}  // namespace

Module_analyse& Module_analyse::instance() {
  static Module_analyse the_module;
  return the_module;
}

Module_analyse::Module_analyse() : Module("Analyse") {}
Module_analyse::~Module_analyse() = default;

void Module_analyse::install() {
  using Analysis = Command_template<Module_analyse>;
  struct Entry {
    const char* item;
    void (Module_analyse::*member)();
  };
  // The summary goes where the running front end shows information.
  add(prototype<Show_information>().clone(), {"&Analyse", "&Information"});
  // The table keeps the menu order: Information first, then these four, then Profiler.
  const Entry entries[] = {{"RDF", &Module_analyse::rdf},
                           {"&Temperature", &Module_analyse::temperature},
                           {"Pressure", &Module_analyse::pressure},
                           {"Dipole moment", &Module_analyse::dipole_moment}};
  for (const Entry& e : entries) add(new Analysis(this, e.member), {"&Analyse", e.item});
  add(prototype<Show_profiler>().clone(), {"&Analyse", "Profiler"});
}

void Module_analyse::rdf() {
  Model& model = current_model();
  // An earlier "RDF saved" must not stand beside a refusal.
  User::instance().status("");
  const Text refusal = rdf_refusal(model);
  if (!refusal.is_blank()) {
    // A refusal ends the command before any histogram is built or file written.
    User::instance().fatal_error(refusal);
    return;
  }
  const Text path = Program_folders::report() + "RDF.xls";
  const Rdf_histogram h = rdf_histogram(model);
  // A file that could not be written is no result to announce.
  if (!write_rdf(h, path)) {
    User::instance().error(Text("Can not write ") + path);
    return;
  }
  const Text saved = Text("RDF of ") + h.counted + " saved in Report/RDF.xls";
  User::instance().info(saved);
  // The same text goes both to the report and to the status line.
  User::instance().status(saved);
}

void Module_analyse::temperature() { User::instance().info(temperature_text(current_model())); }
void Module_analyse::pressure() { User::instance().info(pressure_text(current_model())); }
void Module_analyse::dipole_moment() { User::instance().info(dipole_moment_text(current_model())); }

}  // namespace QV
