/*
 * Wires the Move page's buttons to the current model's add builder and to the active view's
 * camera, and keeps three step edits in line with their values. Model turns and moves run inside
 * guarded calls that fetch the builder anew on each press. View turns hand viewpoint_increment to
 * the active view widget and do nothing when there is none. Each step edit is parsed when editing
 * finishes, stored, and then shown again from the stored value, so a refused entry is replaced by
 * the step in force. The rotation and translation steps live in the builder; the viewpoint step
 * lives only in this panel.
 */
#include "Panel_move_model.h"

#include "Guarded_call.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_RM_widget.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace QV {

namespace {

using Slot = void (Panel_move_model::*)();

void wire(Panel_move_model* panel, QToolButton* button, const char* icon, Slot slot) {
  // The icon name is joined to the program's icon folder.
  button->setIcon(QIcon((Program_folders::icon() + icon).to_QString()));
  QObject::connect(button, &QToolButton::clicked, panel, slot);
}

// A Length_unit keeps metres; the builder keeps angstrom.
const double metres_per_angstrom = 1e-10;

}  // namespace

Panel_move_model::Panel_move_model() : Panel("Move", "right") {
  // Display units are set before any edit is filled, so the first texts already show degrees and
  // angstrom.
  rotation_increment.set_display_unit("deg");
  translation_increment.set_display_unit("A");
  viewpoint_increment.set_display_unit("deg");
  setupUi(this);

  wire(this, toolButton_left_X, "left_X.png", &Panel_move_model::left_X);
  wire(this, toolButton_right_X, "right_X.png", &Panel_move_model::right_X);
  wire(this, toolButton_left_Y, "left_Y.png", &Panel_move_model::left_Y);
  wire(this, toolButton_right_Y, "right_Y.png", &Panel_move_model::right_Y);
  wire(this, toolButton_left_Z, "left_Z.png", &Panel_move_model::left_Z);
  wire(this, toolButton_right_Z, "right_Z.png", &Panel_move_model::right_Z);
  connect(lineEdit_Rotation, &QLineEdit::editingFinished, this, &Panel_move_model::set_rotation_increment);
  // Reads the current model's builder; a failure there is caught and reported by guarded rather
  // than stopping construction.
  renew_rotation_increment();

  wire(this, toolButton_up, "up.png", &Panel_move_model::up);
  wire(this, toolButton_in, "in.png", &Panel_move_model::in);
  wire(this, toolButton_left, "left.png", &Panel_move_model::left);
  wire(this, toolButton_right, "right.png", &Panel_move_model::right);
  wire(this, toolButton_out, "out.png", &Panel_move_model::out);
  wire(this, toolButton_down, "down.png", &Panel_move_model::down);
  connect(lineEdit_Translation, &QLineEdit::editingFinished, this, &Panel_move_model::set_translation_increment);
  renew_translation_increment();

  // The up and down arrows of the view turn about X, the left and right arrows about Y.
  wire(this, toolButton_view_up, "up.png", &Panel_move_model::right_X_view);
  wire(this, toolButton_view_left, "left.png", &Panel_move_model::left_Y_view);
  wire(this, toolButton_view_right, "right.png", &Panel_move_model::right_Y_view);
  wire(this, toolButton_view_right_Z, "right_Z.png", &Panel_move_model::right_Z_view);
  wire(this, toolButton_view_down, "down.png", &Panel_move_model::left_X_view);
  wire(this, toolButton_view_left_Z, "left_Z.png", &Panel_move_model::left_Z_view);
  connect(lineEdit_Viewpoint, &QLineEdit::editingFinished, this, &Panel_move_model::set_viewpoint_increment);
  // The viewpoint step starts at π/2, a quarter turn.
  viewpoint_increment.value = std::acos(-1.0) / 2;
  renew_viewpoint_increment();
  wire(this, toolButton_flush_camera, "flush_camera.png", &Panel_move_model::flush_camera);
}

Panel_move_model::~Panel_move_model() = default;

Add_builder& Panel_move_model::builder() { return current_model().kit().add_builder(); }

void Panel_move_model::right_X() { guarded("Turning the model", [] { builder().right_X(); }); }
void Panel_move_model::left_X() { guarded("Turning the model", [] { builder().left_X(); }); }
void Panel_move_model::right_Y() { guarded("Turning the model", [] { builder().right_Y(); }); }
void Panel_move_model::left_Y() { guarded("Turning the model", [] { builder().left_Y(); }); }
void Panel_move_model::right_Z() { guarded("Turning the model", [] { builder().right_Z(); }); }
void Panel_move_model::left_Z() { guarded("Turning the model", [] { builder().left_Z(); }); }

void Panel_move_model::left() { guarded("Moving the model", [] { builder().left(); }); }
void Panel_move_model::right() { guarded("Moving the model", [] { builder().right(); }); }
void Panel_move_model::up() { guarded("Moving the model", [] { builder().up(); }); }
void Panel_move_model::down() { guarded("Moving the model", [] { builder().down(); }); }
void Panel_move_model::out() { guarded("Moving the model", [] { builder().out(); }); }
void Panel_move_model::in() { guarded("Moving the model", [] { builder().in(); }); }

void Panel_move_model::set_rotation_increment() {
  guarded("Setting the rotation step", [this] {
    rotation_increment.parse(Text(lineEdit_Rotation->text()));
    builder().set_rotation_increment(rotation_increment.value);
  });
  // Runs even when parsing or storing failed, so the edit goes back to the builder's actual step.
  renew_rotation_increment();
}

void Panel_move_model::renew_rotation_increment() {
  guarded("Showing the rotation step", [this] {
    rotation_increment.value = builder().rotation_increment();
    // The edit's signals stay blocked only until the lambda ends and the blocker is destroyed.
    const QSignalBlocker quiet(lineEdit_Rotation);
    lineEdit_Rotation->setText(rotation_increment.text().to_QString());
  });
}

void Panel_move_model::set_translation_increment() {
  guarded("Setting the translation step", [this] {
    translation_increment.parse(Text(lineEdit_Translation->text()));
    // Example: "2 A" parses to 2e-10 m, and dividing by 1e-10 hands the builder 2 angstrom.
    builder().set_translation_increment(translation_increment.value / metres_per_angstrom);
  });
  renew_translation_increment();
}

void Panel_move_model::renew_translation_increment() {
  guarded("Showing the translation step", [this] {
    // Example: a builder step of 1.5 angstrom becomes 1.5e-10 m for the Length_unit.
    translation_increment.value = builder().translation_increment() * metres_per_angstrom;
    const QSignalBlocker quiet(lineEdit_Translation);
    lineEdit_Translation->setText(translation_increment.text().to_QString());
  });
}

namespace {

using Turn = void (Model_RM_widget::*)(const Angle_unit&);

void turn_view(Turn turn, const Angle_unit& angle) {
  guarded("Turning the view", [&] {
    // The pointer to member picks which turn the view makes; with no active view nothing happens.
    if (Model_RM_widget* view = Panel::active_view_widget()) (view->*turn)(angle);
  });
}

}  // namespace

void Panel_move_model::right_X_view() { turn_view(&Model_RM_widget::right_X_view, viewpoint_increment); }
void Panel_move_model::left_X_view() { turn_view(&Model_RM_widget::left_X_view, viewpoint_increment); }
void Panel_move_model::right_Y_view() { turn_view(&Model_RM_widget::right_Y_view, viewpoint_increment); }
void Panel_move_model::left_Y_view() { turn_view(&Model_RM_widget::left_Y_view, viewpoint_increment); }
void Panel_move_model::right_Z_view() { turn_view(&Model_RM_widget::right_Z_view, viewpoint_increment); }
void Panel_move_model::left_Z_view() { turn_view(&Model_RM_widget::left_Z_view, viewpoint_increment); }

void Panel_move_model::set_viewpoint_increment() {
  // Only stored here; each view turn reads it when it is pressed.
  guarded("Setting the viewpoint step", [this] { viewpoint_increment.parse(Text(lineEdit_Viewpoint->text())); });
  renew_viewpoint_increment();
}

void Panel_move_model::renew_viewpoint_increment() {
  guarded("Showing the viewpoint step", [this] {
    const QSignalBlocker quiet(lineEdit_Viewpoint);
    lineEdit_Viewpoint->setText(viewpoint_increment.text().to_QString());
  });
}

void Panel_move_model::flush_camera() {
  guarded("Resetting the view", [] {
    // With no active view nothing is reset.
    if (Model_RM_widget* view = Panel::active_view_widget()) view->flush_camera();
  });
}

}  // namespace QV
