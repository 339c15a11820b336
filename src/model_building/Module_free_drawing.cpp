/*
 * Adds the Build menu's free-drawing entry and two commands that rework the project's current
 * model: one redetects its bonds, the other detects its molecules. Separators go between the
 * drawing entry and the two detections, and after them.
 */
#include "Module_free_drawing.h"

#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Molecular_detector.h"
#include "Event/Command.h"
#include "Panel_free_drawing.h"
#include "Project/Project.h"

namespace QV {

Module_free_drawing& Module_free_drawing::instance() {
  static Module_free_drawing the_module;
  return the_module;
}

Module_free_drawing::Module_free_drawing() : Module("Free drawing") {}
Module_free_drawing::~Module_free_drawing() = default;

void Module_free_drawing::install() {
  using Build = Command_template<Module_free_drawing>;
  add(new Build(this, &Module_free_drawing::free_drawing),
      {"&Build", "&Free drawing", "", "Build", "free_drawing.png", "Draw molecule with mouse"});
  add_separator("&Build");
  add(new Build(this, &Module_free_drawing::detect_bonds), {"&Build", "Detect bonds"});
  add(new Build(this, &Module_free_drawing::detect_molecules), {"&Build", "Detect molecules"});
  add_separator("&Build");
}

void Module_free_drawing::free_drawing() { Panel_free_drawing::instance().show_panel(); }

// The command holds no model of its own. It works on whichever model is current when it runs, so a
// model switch between clicks changes its target.
void Module_free_drawing::detect_bonds() { Bond_detector::redetect_bonds(Project::instance().current_model()); }

void Module_free_drawing::detect_molecules() { Molecular_detector::detect(Project::instance().current_model()); }

}  // namespace QV
