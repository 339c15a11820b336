#include "Graphic_configuration.h"

#include "Factory/Prototype_repository.h"
#include "Help_window.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Main_window_user.h"
#include "Modal_dialogs.h"
#include "New_model_Qt.h"
#include "Panel_about.h"
#include "Panel_force_field.h"
#include "Panel_geometry.h"
#include "Panel_monitors.h"
#include "Panel_move_model.h"
#include "Panel_performance.h"
#include "Panel_profiler.h"
#include "Panel_protocol.h"
#include "Panel_select.h"
#include "Project/Project_impl.h"
#include "Project/Protocol_view.h"
#include "Qt_interface.h"
#include "Qt_model_movement.h"
#include "Qt_show_panel.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace QV {

Graphic_configuration::Graphic_configuration(int argument_count, char** arguments)
    : Configuration(argument_count, arguments) {
  // A project makes its protocol, which takes the protocol view registered before it.
  add_adopted<Protocol_view>(new No_protocol_view);
  add_adopted<Project>(new Project_impl);
  add_adopted<User>(new Main_window_user);
  add_adopted<User_interface>(new Qt_interface);
  // Models get their windows with the 3D views; until then they are made as in the console.
  add_adopted<New_model_impl>(new New_model_Qt);
  add_adopted<Add_model_dialog>(new Qt_add_model_dialog);
  add_adopted<Exit>(new Qt_exit);
  add_adopted<Contents>(new Qt_contents);
  add_adopted<Discuss>(new Qt_discuss);
  add_adopted<Show_monitor>(new Qt_show_monitor);
  add_adopted<Show_information>(new Qt_show_information);
  add_adopted<Show_geometry>(new Qt_show_geometry);
  add_adopted<Show_model_movement>(new Qt_show_model_movement);
  add_adopted<Set_Z_viewpoint>(new Set_Z_viewpoint_impl);
  add_adopted<About>(new Qt_About);
  add_adopted<Show_force_field>(new Qt_show_force_field);
  add_adopted<Show_profiler>(new Qt_show_profiler);
  add_adopted<Show_performance>(new Qt_show_performance);
  // The selection and protocol forms.
  add_adopted<Select>(new Qt_select);
  add_adopted<Show_protocol>(new Qt_show_protocol);
}

// Changed models are asked about first, and a running calculation is stopped, as on closing the
// window; a cancel keeps the program running.
void Graphic_configuration::Qt_exit::execute() {
  if (Main_window::instance().may_leave()) QCoreApplication::quit();
}

void Graphic_configuration::Qt_contents::execute() {
  const QString page = QFileInfo((Program_folders::doc() + "Documents.html").to_QString()).absoluteFilePath();
  // What goes wrong is said in the program: Qt only tells the terminal.
  if (!QFileInfo::exists(page)) {
    User::instance().error(Text("The documentation page ") + Text(page) + " is missing.");
    return;
  }
  if (!Help_window::show(page)) User::instance().status("No browser could be started: the program shows the page.");
}

void Graphic_configuration::Qt_discuss::execute() {
  User::instance().info("No discussion page is set up for this installation.");
}

void Graphic_configuration::Qt_About::execute() { run_modal(Panel_about::instance()); }

}  // namespace QV
