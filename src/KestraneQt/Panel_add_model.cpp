#include "Panel_add_model.h"

#include "Editor.h"
#include "Failure_report.h"
#include "Main_window.h"
#include "Measures/Angle_unit.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Panel_move_model.h"
#include "Project/Project.h"
#include "Util/Text.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>

#include <cmath>

namespace QV {

namespace {

// Runs a slot's work; a failure is reported, never let out into Qt.
template <class F>
void guarded(const char* doing, F&& f) {
  try {
    f();
  } catch (...) {
    report_failure_to_user(doing);
  }
}

// The width the window's two views share.
int both_views(const Model_RM_window& window) {
  int total = 0;
  for (int size : window.splitter->sizes()) total += size;
  return total;
}

}  // namespace

Panel_add_model::Panel_add_model() : Panel("Add", "middle") {
  timer = new QTimer(this);
  setupUi(this);
  connect(timer, &QTimer::timeout, this, &Panel_add_model::flush_Z_viewpoint);
  timer->start(1000);
  connect(pushButton_Cancel, &QPushButton::clicked, this, &Panel_add_model::destroy);
  connect(pushButton_OK, &QPushButton::clicked, this, &Panel_add_model::accept);
  connect(checkBox_Remove_overlaped, &QCheckBox::toggled, this, &Panel_add_model::no_overlap);
  connect(radioButton_Remove_overlap_from_current, &QRadioButton::toggled, this,
          &Panel_add_model::remove_overlap_from_current);
  connect(radioButton_Remove_overlap_from_addition, &QRadioButton::toggled, this,
          &Panel_add_model::remove_overlap_from_addition);
  connect(radioButton_Move_current, &QRadioButton::toggled, this, &Panel_add_model::move_current);
  connect(radioButton_Move_addition, &QRadioButton::toggled, this, &Panel_add_model::move_addition);
  // Radio buttons in one parent are exclusive by themselves; the frames keep the pairs apart.
  enable_file_add(false);
}

// The main window takes its pages with it when it goes; then there is nothing left to tidy.
Panel_add_model::~Panel_add_model() {
  delete timer;
  timer = nullptr;
  if (!Main_window::existing()) return;
  if (Panel_move_model* move = Panel_move_model::existing()) {
    move->close();
    delete move;
  }
  Main_window::existing()->min_right_panel();
}

void Panel_add_model::enable_file_add(bool on) {
  Main_window* main = Main_window::existing();
  if (!main) return;
  for (QAction* action : main->menu("&File")->actions())
    if (action->text() == "&Add") action->setEnabled(on);
}

Add_builder* Panel_add_model::live_builder() const {
  if (!builder || !model_) return nullptr;
  // A model leaves the project before it is deleted, and its builder goes with it.
  try {
    Project& project = Project::instance();
    for (int i = 0; i < project.model_count(); ++i)
      if (&project.model(i) == model_) return builder;
  } catch (...) {
    report_failure_to_user("Looking for the model of the addition");
  }
  return nullptr;
}

void Panel_add_model::unbind_window() {
  if (window) disconnect(window, nullptr, this, nullptr);
}

void Panel_add_model::start() {
  if (Add_builder* old = live_builder()) {
    unbind_window();
    old->cancel();
  }
  window = qobject_cast<Model_RM_window*>(active_window_widget());
  Model& model = current_model();
  model_ = &model;
  builder = &model.kit().add_builder();
  if (window) {
    const int total = both_views(*window);
    const int half = total / 2;
    window->splitter->setSizes({half, total - half});
    Angle_unit quarter;
    quarter.set_value(std::acos(-1.0) / 2, "rad");
    window->second_view()->right_Y_view(quarter);
    window->second_view()->setFocus(Qt::OtherFocusReason);
    connect(window, &QObject::destroyed, this, &Panel_add_model::window_destroyed);
  }
  remove_overlap_from_addition(true);
  move_current(true);
  // The builder keeps the overlap switch of its model's last addition; the box starts unchecked.
  no_overlap(checkBox_Remove_overlaped->isChecked());
  show_panel();
}

void Panel_add_model::destroy() { close(); }

// The window is no Model_RM_window any more: it is let go before anything looks at it, so the
// close below leaves its views alone.
void Panel_add_model::window_destroyed() {
  window = nullptr;
  destroy();
}

void Panel_add_model::accept() {
  accepted = true;
  // A refused finish ends the addition: nothing of it stays drawn or pending.
  guarded("Adding the model", [this] {
    if (Add_builder* live = live_builder()) dynamic_cast<Editor&>(*live).complete();
  });
  close();
}

void Panel_add_model::flush_Z_viewpoint() {
  if (window) window->first_view()->flush_camera();
}

void Panel_add_model::no_overlap(bool on) {
  guarded("Setting the overlap", [&] {
    if (Add_builder* live = live_builder()) live->set_overlap_allowed(!on);
  });
}

void Panel_add_model::remove_overlap_from_current(bool on) {
  guarded("Choosing the side to prune", [&] {
    if (Add_builder* live = live_builder()) live->prune_addition(!on);
  });
}

void Panel_add_model::remove_overlap_from_addition(bool on) {
  guarded("Choosing the side to prune", [&] {
    if (Add_builder* live = live_builder()) live->prune_addition(on);
  });
}

void Panel_add_model::move_current(bool on) {
  guarded("Choosing the moving model", [&] {
    if (Add_builder* live = live_builder()) live->move_current(on);
  });
}

void Panel_add_model::move_addition(bool on) {
  guarded("Choosing the moving model", [&] {
    if (Add_builder* live = live_builder()) live->move_current(!on);
  });
}

// Not the base's close: the page neither deactivates nor shrinks, it ends the addition.
void Panel_add_model::closeEvent(QCloseEvent* event) {
  timer->stop();
  unbind_window();
  guarded("Ending the addition", [this] {
    if (Add_builder* live = live_builder()) {
      live->move_current(true);
      if (!accepted) live->cancel();
    }
  });
  enable_file_add(true);
  if (window) {
    window->splitter->setSizes({both_views(*window), 0});
    window->first_view()->setFocus(Qt::OtherFocusReason);
  }
  builder = nullptr;
  model_ = nullptr;
  window = nullptr;
  QWidget::closeEvent(event);
}

}  // namespace QV
