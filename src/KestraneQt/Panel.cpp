/*
 * Tool panels are docked as tabs of the main window: the constructor adds a panel to the tab area
 * its dock names. Qt's show, hide and close events become activate calls that derived panels
 * override. Static helpers find the active model window, its model or view, and report refusals.
 * Panels share the main window's player buttons through player_owner and player_claimant: a panel
 * claims them while in front and takes them when no calculation runs.
 */
#include "Panel.h"

#include "IO/User.h"
#include "Main_window.h"
#include "Model/Model_view.h"
#include "Model_RM_window.h"
#include "Project/Project.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

namespace QV {

Panel::Panel(const Text& title, const Text& dock) : QWidget(nullptr), title_(title), dock_(dock) {
  setAttribute(Qt::WA_DeleteOnClose);
  QTabWidget* tabs = area();
  // An unknown dock name adds the panel to no tab area.
  if (!tabs) return;
  Main_window& window = Main_window::instance();
  tabs->addTab(this, title.to_QString());
  // Once the page is added, its area is kept at its minimum size. The last branch serves the
  // bottom area, the only one left after the three tested.
  if (tabs == window.tabWidget_right) window.min_right_panel();
  else if (tabs == window.tabWidget_left) window.min_left_panel();
  else if (tabs == window.tabWidget_middle) window.min_middle_panel();
  else window.min_bottom_panel();
}

QTabWidget* Panel::area() const {
  Main_window& window = Main_window::instance();
  if (dock_ == "right") return window.tabWidget_right;
  if (dock_ == "left") return window.tabWidget_left;
  if (dock_ == "middle") return window.tabWidget_middle;
  if (dock_ == "bottom") return window.tabWidget_bottom;
  return nullptr;
}

void Panel::show_panel() {
  if (QTabWidget* tabs = area()) tabs->setCurrentWidget(this);
  activate(true);
}

void Panel::activate(bool) {}

QWidget* Panel::active_window_widget() { return Main_window::instance().current_window_widget(); }

Model& Panel::current_model() {
  // A model window whose widget is a Model_view gives its own model, even when the project's
  // current model is another.
  if (Model_view* view = dynamic_cast<Model_view*>(active_window_widget())) return view->model();
  return Project::instance().current_model();
}

Model_RM_widget* Panel::active_view_widget() {
  auto* window = qobject_cast<Model_RM_window*>(active_window_widget());
  return window ? window->current_widget() : nullptr;
}

void Panel::refuse(const Text& why) {
  User::instance().error(why);
  // The status line shows one line: the first of a longer message.
  const int end = why.to_QString().indexOf('\n');
  User::instance().status(end < 0 ? why : Text(why.to_QString().left(end)));
}

bool Panel::owns_player_buttons() const { return Main_window::instance().player_owner == this; }

bool Panel::take_player_buttons(bool on) {
  Main_window& window = Main_window::instance();
  // The claim is recorded before the checks, so a panel brought forward during a run is remembered
  // for when the run ends.
  if (on) window.player_claimant = this;
  else if (window.player_claimant == this) window.player_claimant = nullptr;
  if (window.calculation_running()) return false;
  if (!on && window.player_owner != this) return false;
  for (QToolButton* button : window.player_buttons()) {
    // Null receiver and slot cut every connection of these signals, whoever made them.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::disconnect(button, &QAbstractButton::pressed, nullptr, nullptr);
    QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
    QObject::disconnect(button, &QAbstractButton::toggled, nullptr, nullptr);
  }
  if (on) {
    window.player_owner = this;
    window.tabWidget_bottom->setCurrentWidget(window.tab_Run);
    return true;
  }
  window.player_owner = nullptr;
  for (QToolButton* button : window.player_buttons()) button->setEnabled(false);
  // A run that ended behind another calculation panel leaves the buttons to the panel in front:
  // disabled, they would do nothing for it until it was brought forward once more.
  if (Panel* front = window.player_claimant) front->activate(true);
  return false;
}

void Panel::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system; only the application's own showing and hiding
  // changes activation.
  if (!event->spontaneous()) activate(true);
  QWidget::showEvent(event);
}

void Panel::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) activate(false);
  QWidget::hideEvent(event);
}

void Panel::closeEvent(QCloseEvent* event) {
  // A close that was ignored leaves the panel active.
  if (event->isAccepted()) activate(false);
  // Shrinks at once, so the tab area can shrink with it.
  resize(10, 10);
  setMinimumSize(10, 10);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  QWidget::closeEvent(event);
}

}  // namespace QV
