#include "Panel_move_model.h"

#include "Guarded_call.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_RM_widget.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QSpacerItem* spacer() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

QToolButton* step_button(QWidget* group, QGridLayout* grid, const char* name, int row, int column) {
  auto* button = new QToolButton(group);
  button->setObjectName(name);
  button->setIconSize(QSize(24, 24));
  // Holding a button down repeats its step.
  button->setAutoRepeat(true);
  grid->addWidget(button, row, column);
  return button;
}

QGroupBox* group(QWidget* panel, QVBoxLayout* outer, const char* name, QVBoxLayout*& inner, const char* inner_name,
                 QGridLayout*& grid, const char* grid_name) {
  auto* box = new QGroupBox(panel);
  box->setObjectName(name);
  inner = new QVBoxLayout(box);
  inner->setObjectName(inner_name);
  grid = new QGridLayout();
  grid->setObjectName(grid_name);
  inner->addLayout(grid);
  outer->addWidget(box);
  return box;
}

QLineEdit* step_field(QGroupBox* box, QVBoxLayout* inner, const char* name) {
  auto* field = new QLineEdit(box);
  field->setObjectName(name);
  inner->addWidget(field);
  return field;
}

}  // namespace

void Ui_Panel_move_model::setupUi(QWidget* panel) {
  if (panel->objectName().isEmpty()) panel->setObjectName("Panel_move_model");
  vboxLayout = new QVBoxLayout(panel);
  vboxLayout->setObjectName("vboxLayout");
  // Spacers above, between and below keep the three groups in the middle.
  vboxLayout->addItem(spacer());
  vboxLayout->addItem(spacer());

  groupBox_Rotation = group(panel, vboxLayout, "groupBox_Rotation", vboxLayout1, "vboxLayout1", gridLayout, "gridLayout");
  toolButton_left_X = step_button(groupBox_Rotation, gridLayout, "toolButton_left_X", 0, 0);
  toolButton_right_X = step_button(groupBox_Rotation, gridLayout, "toolButton_right_X", 0, 1);
  toolButton_left_Y = step_button(groupBox_Rotation, gridLayout, "toolButton_left_Y", 1, 0);
  toolButton_right_Y = step_button(groupBox_Rotation, gridLayout, "toolButton_right_Y", 1, 1);
  toolButton_left_Z = step_button(groupBox_Rotation, gridLayout, "toolButton_left_Z", 2, 0);
  toolButton_right_Z = step_button(groupBox_Rotation, gridLayout, "toolButton_right_Z", 2, 1);
  lineEdit_Rotation = step_field(groupBox_Rotation, vboxLayout1, "lineEdit_Rotation");
  vboxLayout->addItem(spacer());

  groupBox_Translation =
      group(panel, vboxLayout, "groupBox_Translation", vboxLayout2, "vboxLayout2", gridLayout1, "gridLayout1");
  toolButton_up = step_button(groupBox_Translation, gridLayout1, "toolButton_up", 0, 1);
  toolButton_in = step_button(groupBox_Translation, gridLayout1, "toolButton_in", 0, 2);
  toolButton_left = step_button(groupBox_Translation, gridLayout1, "toolButton_left", 1, 0);
  toolButton_right = step_button(groupBox_Translation, gridLayout1, "toolButton_right", 1, 2);
  toolButton_out = step_button(groupBox_Translation, gridLayout1, "toolButton_out", 2, 0);
  toolButton_down = step_button(groupBox_Translation, gridLayout1, "toolButton_down", 2, 1);
  lineEdit_Translation = step_field(groupBox_Translation, vboxLayout2, "lineEdit_Translation");
  vboxLayout->addItem(spacer());

  groupBox_Viewpoint = group(panel, vboxLayout, "groupBox_Viewpoint", vboxLayout3, "vboxLayout3", gridLayout2, "gridLayout2");
  toolButton_view_up = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_up", 0, 1);
  toolButton_view_left = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_left", 1, 0);
  toolButton_flush_camera = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_flush_camera", 1, 1);
  toolButton_view_right = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_right", 1, 2);
  toolButton_view_right_Z = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_right_Z", 2, 0);
  toolButton_view_down = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_down", 2, 1);
  toolButton_view_left_Z = step_button(groupBox_Viewpoint, gridLayout2, "toolButton_view_left_Z", 2, 2);
  lineEdit_Viewpoint = step_field(groupBox_Viewpoint, vboxLayout3, "lineEdit_Viewpoint");

  vboxLayout->addItem(spacer());
  vboxLayout->addItem(spacer());
  retranslateUi(panel);
}

void Ui_Panel_move_model::retranslateUi(QWidget* panel) {
  panel->setWindowTitle(QApplication::translate("Panel_move_model", "Form", nullptr));
  groupBox_Rotation->setTitle(QApplication::translate("Panel_move_model", "Model Rotation", nullptr));
  groupBox_Translation->setTitle(QApplication::translate("Panel_move_model", "Model Translation", nullptr));
  groupBox_Viewpoint->setTitle(QApplication::translate("Panel_move_model", "Viewpoint", nullptr));
  for (QToolButton* button : panel->findChildren<QToolButton*>()) button->setText("...");
  for (QLineEdit* field : {lineEdit_Rotation, lineEdit_Translation, lineEdit_Viewpoint}) field->setText("0");
}

namespace QV {

namespace {

using Slot = void (Panel_move_model::*)();

void wire(Panel_move_model* panel, QToolButton* button, const char* icon, Slot slot) {
  button->setIcon(QIcon((Program_folders::icon() + icon).to_QString()));
  QObject::connect(button, &QToolButton::clicked, panel, slot);
}

// A Length_unit keeps metres; the builder keeps angstrom.
const double metres_per_angstrom = 1e-10;

}  // namespace

Panel_move_model::Panel_move_model() : Panel("Move", "right") {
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
  renew_rotation_increment();

  wire(this, toolButton_up, "up.png", &Panel_move_model::up);
  wire(this, toolButton_in, "in.png", &Panel_move_model::in);
  wire(this, toolButton_left, "left.png", &Panel_move_model::left);
  wire(this, toolButton_right, "right.png", &Panel_move_model::right);
  wire(this, toolButton_out, "out.png", &Panel_move_model::out);
  wire(this, toolButton_down, "down.png", &Panel_move_model::down);
  connect(lineEdit_Translation, &QLineEdit::editingFinished, this, &Panel_move_model::set_translation_increment);
  renew_translation_increment();

  wire(this, toolButton_view_up, "up.png", &Panel_move_model::right_X_view);
  wire(this, toolButton_view_left, "left.png", &Panel_move_model::left_Y_view);
  wire(this, toolButton_view_right, "right.png", &Panel_move_model::right_Y_view);
  wire(this, toolButton_view_right_Z, "right_Z.png", &Panel_move_model::right_Z_view);
  wire(this, toolButton_view_down, "down.png", &Panel_move_model::left_X_view);
  wire(this, toolButton_view_left_Z, "left_Z.png", &Panel_move_model::left_Z_view);
  connect(lineEdit_Viewpoint, &QLineEdit::editingFinished, this, &Panel_move_model::set_viewpoint_increment);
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
  renew_rotation_increment();
}

void Panel_move_model::renew_rotation_increment() {
  guarded("Showing the rotation step", [this] {
    rotation_increment.value = builder().rotation_increment();
    const QSignalBlocker quiet(lineEdit_Rotation);
    lineEdit_Rotation->setText(rotation_increment.text().to_QString());
  });
}

void Panel_move_model::set_translation_increment() {
  guarded("Setting the translation step", [this] {
    translation_increment.parse(Text(lineEdit_Translation->text()));
    builder().set_translation_increment(translation_increment.value / metres_per_angstrom);
  });
  renew_translation_increment();
}

void Panel_move_model::renew_translation_increment() {
  guarded("Showing the translation step", [this] {
    translation_increment.value = builder().translation_increment() * metres_per_angstrom;
    const QSignalBlocker quiet(lineEdit_Translation);
    lineEdit_Translation->setText(translation_increment.text().to_QString());
  });
}

namespace {

using Turn = void (Model_RM_widget::*)(const Angle_unit&);

void turn_view(Turn turn, const Angle_unit& angle) {
  guarded("Turning the view", [&] {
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
    if (Model_RM_widget* view = Panel::active_view_widget()) view->flush_camera();
  });
}

}  // namespace QV
