/*
 * Adds Settings > Theme, whose command shows the preset panel.
 */
#include "Module_preset.h"

#include "Panel_preset.h"

namespace QV {

void Module_preset::Preset::execute() { Panel_preset::instance().show_panel(); }

Module_preset& Module_preset::instance() {
  static Module_preset the_module;
  return the_module;
}

Module_preset::Module_preset() : Module("Preset") {}
Module_preset::~Module_preset() = default;

void Module_preset::install() {
  add_separator("Settings");
  add(new Preset, {"Settings", "&Theme"});
  // The panel is shown during installation, not only when the menu entry is chosen.
  Panel_preset::instance().show_panel();
}

}  // namespace QV
