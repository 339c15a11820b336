/*
 * Checks that the graphical commands are registered in the prototype repository as their Qt
 * front-end classes and clone into distinct objects of the same class. It also checks that the Z
 * viewpoint command resets the camera of both views of the current model even while an unrelated
 * sub-window is active. Help Contents must report a missing page, and otherwise show the page once
 * in the program's own window with no message on the terminal. Last, the staged documentation page
 * must name each entry of every menu after all modules are installed.
 */
#include "Shell_fixture.h"
#include "support/Program_tree.h"

#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"
#include "Controller/Module.h"
#include "Graphic_configuration.h"
#include "Help_window.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_view.h"
#include "Program_entry.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Qt_show_panel.h"
#include "Render/OpenRM_scene.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <typeinfo>

using km_test::Shell;
using km_test::whole_file;

namespace {

// The registered command of the interface, as its front-end class, and a clone of the same class.
template <class Interface, class Front_end>
void expect_registered() {
  // Failures carry the interface's type name. typeid names are implementation-defined, so they
  // serve only as a label.
  SCOPED_TRACE(typeid(Interface).name());
  Interface& registered = QV::prototype<Interface>();
  EXPECT_NE(dynamic_cast<Front_end*>(&registered), nullptr);
  // The clone is owned by the unique_ptr and must be a separate object with the same front-end
  // class as the prototype.
  std::unique_ptr<QV::Cloneable_command> clone(registered.clone());
  EXPECT_NE(clone.get(), &registered);
  EXPECT_NE(dynamic_cast<Front_end*>(clone.get()), nullptr);
}

TEST_F(Shell, the_panel_information_and_viewpoint_commands_are_registered) {
  expect_registered<QV::Show_force_field, QV::Qt_show_force_field>();
  expect_registered<QV::Show_information, QV::Graphic_configuration::Qt_show_information>();
  expect_registered<QV::Set_Z_viewpoint, QV::Graphic_configuration::Set_Z_viewpoint_impl>();
}

// True only when the camera's rotation matrix equals the identity entry by entry, compared as
// exact floats, so any leftover turn makes it false.
bool looks_along_z(QV::Model_RM_widget& view) {
  RMmatrix m;
  rmNodeGetRotateMatrix(view.scene()->camera_node(), &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.f : 0.f)) return false;
  return true;
}

TEST_F(Shell, z_viewpoint_turns_the_current_models_views_also_when_another_sub_window_is_active) {
  QV::Module_view::instance().install();
  QV::Project::instance().current_model();
  auto* model_window = dynamic_cast<QV::Model_RM_window*>(window().current_window_widget());
  ASSERT_NE(model_window, nullptr);
  QV::Model_RM_widget* views[] = {model_window->first_view(), model_window->second_view()};
  for (QV::Model_RM_widget* view : views) {
    ASSERT_TRUE(view->scene());
    // Both views are turned first, so a later identity matrix can only come from the command.
    view->scene()->turn(1, 0.7);
    ASSERT_FALSE(looks_along_z(*view));
  }
  // Another sub-window is made active, so the command has to find the current model's views
  // without relying on the active window.
  QMdiSubWindow* other = window().MDI_panel->addSubWindow(new QWidget);
  other->show();
  window().MDI_panel->setActiveSubWindow(other);
  ASSERT_EQ(window().current_window_widget(), other->widget());
  // The menu action is found by its text, including the & mnemonic marker.
  QAction* entry = QV::Qt_interface::find_action("Set &Z viewpoint");
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  for (QV::Model_RM_widget* view : views) EXPECT_TRUE(looks_along_z(*view));
  EXPECT_EQ(plain(window().warn->toPlainText()), "");
}

TEST_F(Shell, help_contents_says_in_the_program_when_the_page_is_missing_or_no_browser_starts) {
  QV::Contents& contents = QV::prototype<QV::Contents>();
  contents.execute();
  const std::string page = root() + "doc/Documents.html";
  EXPECT_NE(plain(window().warn->toPlainText()).find("The documentation page " + page + " is missing."), std::string::npos)
      << plain(window().warn->toPlainText());
  // The offscreen platform of this suite starts no browser: the page is shown in the program's
  // own window, once however often it is asked for.
  write_file("doc/Documents.html", "<html><body><h1>Kestrane Morvel</h1><a href=\"#menus\">Menus</a></body></html>");
  // Qt's note that it found no browser would only alarm on the terminal: the window answers.
  static std::vector<std::string> terminal;
  // A capture-free lambda converts to QtMessageHandler, so the lambda writes to a static vector.
  // The vector is cleared first because a static keeps its contents across runs.
  terminal.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { terminal.push_back(m.toStdString()); });
  contents.execute();
  // The previous handler is restored right after the call, so only this call's messages are
  // caught.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(terminal.empty()) << terminal.front();
  QTextBrowser* shown = QV::Help_window::own_window();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->isWindow());
  EXPECT_EQ(plain(shown->windowTitle()), "Kestrane Morvel - Contents");
  EXPECT_NE(plain(shown->toPlainText()).find("Kestrane Morvel"), std::string::npos) << plain(shown->toPlainText());
  EXPECT_EQ(plain(window().status_label->text()), "No browser could be started: the program shows the page.");
  contents.execute();
  // Asking again reuses the same window rather than making a second one.
  EXPECT_EQ(QV::Help_window::own_window(), shown);
  EXPECT_EQ(window().findChildren<QTextBrowser*>("help_window").size(), 1);
}

}  // namespace

namespace {

// The page Help > Contents opens is installed with the program and names every menu entry the
// program has.
TEST_F(Shell, the_staged_documentation_page_names_every_menu_entry) {
  const std::string page = whole_file(std::string(KM_STAGE_DIR) + "/doc/Documents.html");
  ASSERT_FALSE(page.empty()) << "no staged doc/Documents.html";
  QV::install_menu_modules();
  QV::Module::install_all();
  for (QAction* menu : window().menuBar()->actions()) {
    if (!menu->menu()) continue;
    for (QAction* entry : menu->menu()->actions()) {
      if (entry->isSeparator()) continue;
      // The mnemonic & and a trailing "..." are removed, so "&Open..." is searched for as
      // ">Open<", the whole text of one element.
      QString text = entry->text();
      text.remove('&');
      if (text.endsWith("...")) text.chop(3);
      EXPECT_NE(page.find(">" + text.toStdString() + "<"), std::string::npos) << text.toStdString();
    }
  }
}

}  // namespace
