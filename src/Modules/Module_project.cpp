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
  {
    Module_void_handle h = add(prototype<Show_monitor>().clone());
    h.menu = "&Analyse";
    h.item = "&Monitor";
    h.tool_bar = "Analyse";
    h.icon = "monitor.png";
  }
  add_separator("&Analyse");
}

}  // namespace QV
