/*
 * Registers the module's one menu entry: install puts a clone of the filed Show_monitor prototype
 * under "&Analyse" as "&Monitor", with a separator above and below it.
 */
#include "Module_project.h"

#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"

namespace QV {

Module_project& Module_project::instance() {
  static Module_project the_module;
  return the_module;
}

Module_project::Module_project() : Module("Compute") {}
Module_project::~Module_project() = default;

void Module_project::install() {
  add_separator("&Analyse");
  add(prototype<Show_monitor>().clone(), {"&Analyse", "&Monitor", "", "Analyse", "monitor.png"});
  add_separator("&Analyse");
}

}  // namespace QV
