// The graphic configuration's commands that work on the current model and its views.
#include "Graphic_configuration.h"

#include "IO/User.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_summary.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Project/Project.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

void Graphic_configuration::Qt_show_information::execute() {
  Text summary;
  // The current model's summary is built as HTML text, then shown in the Info tab through the user
  // object.
  model_summary_html(summary, Project::instance().current_model());
  User::instance().info(summary);
}

void Graphic_configuration::Set_Z_viewpoint_impl::execute() {
  Project::instance().current_model().kit().views().set_z_viewpoint();
  // Only a model window has a current view whose camera needs flushing; any other active window,
  // or none, ends here after the model's views were reset.
  auto* window = dynamic_cast<Model_RM_window*>(Main_window::instance().current_window_widget());
  if (!window) return;
  Model_RM_widget* view = window->current_widget();
  // A model window with no current view is a flaw, thrown after the model's views have already
  // been reset.
  if (!view) throw Flaw("Wrong widget");
  view->flush_camera();
}

}  // namespace QV
