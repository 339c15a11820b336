#include "New_model_Qt.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Factory/Prototype_repository.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Project/Project.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Util/Flaw.h"
#include "View_memory.h"

#include <memory>

namespace QV {

void New_model_Qt::do_new(const Text& name) {
  // Refused before anything is made: the open, new or build that asked leaves the project as it was.
  Text short_of_memory;
  if (memory_short_for_views(short_of_memory)) QV_FLAW(short_of_memory);
  Project& project = Project::instance();
  Model* model = prototype<Model>().clone();
  if (model == nullptr) QV_FLAW("The model prototype made no model.");
  project.add_model(model);
  Main_window& main_window = Main_window::instance();
  std::unique_ptr<Model_RM_window> window(new Model_RM_window(*model));
  Model_RM_window* shown = window.get();
  main_window.add_window(window.release(), name);
  model->kit().add_view(shown);
  // One visual per view, in view order: index 0 is the first view. The second view's sleeps
  // until the view is opened; it gets its widget then.
  Model_RM_widget* first = shown->first_view();
  Model_RM_widget* second = shown->has_second_view() ? shown->second_view() : nullptr;
  Atom& atom = model->atom_prototype();
  atom.kit().add_visual(new OpenRM_atom(atom.kit(), first->scene(), first));
  atom.kit().add_visual(new OpenRM_atom(atom.kit(), shown->second_scene(), second));
  Bond& bond = model->bond_prototype();
  bond.kit().add_visual(new OpenRM_bond(bond.kit(), first->scene(), first));
  bond.kit().add_visual(new OpenRM_bond(bond.kit(), shown->second_scene(), second));
}

}  // namespace QV
