/*
 * Builds the geometry panel into a given form as one vertical column. The column holds a raised
 * frame with four point rows, a frame with three measure radio buttons, an info label, a two-page
 * stack of value editors, a slider, a make-monitor button and a restraint frame, closed by an
 * expanding spacer. Helpers name a widget, make a raised frame, make a typed-in value box, make an
 * auto-repeating step button and assemble one value page. The header's pointers are not
 * initialised, so they hold nothing usable before setupUi runs. No signal is connected here.
 */
#include "Ui_Panel_geometry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Returns the same pointer, so creating and naming a widget fit into one expression.
template <class T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QFrame* raised_frame(QWidget* parent, const char* name) {
  QFrame* frame = named(new QFrame(parent), name);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

// A value box typed into, not stepped: no arrow buttons.
QDoubleSpinBox* value_box(QWidget* parent, const char* name, double low, double high, int decimals, double value) {
  QDoubleSpinBox* box = named(new QDoubleSpinBox(parent), name);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // Decimals are set before the range and the value, and the range before the value. Otherwise the
  // default range of 0 to 99.99 would clamp a value such as -180 or 1e15 before the real range is
  // in place.
  box->setDecimals(decimals);
  box->setRange(low, high);
  box->setValue(value);
  return box;
}

// Auto-repeat makes a held button keep clicking. The 21-pixel width and 14-pixel height let plus
// and minus stack within one row.
QToolButton* step_button(QWidget* parent, const char* name, const char* text) {
  QToolButton* button = named(new QToolButton(parent), name);
  button->setText(text);
  button->setAutoRepeat(true);
  button->setMinimumWidth(21);
  button->setMaximumHeight(14);
  return button;
}

// One value page: the value box, the plus and minus buttons and the step box.
QWidget* value_page(QWidget* parent, const char* name, QDoubleSpinBox* value, QToolButton* plus, QToolButton* minus,
                    QDoubleSpinBox* step) {
  // The parts were made with the form as their parent; they are reparented here so that the page,
  // and through it the stack, owns them.
  QWidget* page = named(new QWidget(parent), name);
  QHBoxLayout* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  value->setParent(page);
  // Stretch factor 1 gives the value box all the spare width on the row.
  row->addWidget(value, 1);
  QVBoxLayout* buttons = new QVBoxLayout;
  // No spacing, so the plus and minus buttons touch.
  buttons->setSpacing(0);
  plus->setParent(page);
  minus->setParent(page);
  buttons->addWidget(plus);
  buttons->addWidget(minus);
  row->addLayout(buttons);
  step->setParent(page);
  row->addWidget(step);
  return page;
}

}  // namespace

void Ui_Panel_geometry::setupUi(QWidget* form) {
  // A name the caller already set on the form is left alone.
  if (form->objectName().isEmpty()) form->setObjectName("Panel_geometry");
  form->setWindowTitle("Form");
  QVBoxLayout* column = new QVBoxLayout(form);

  QFrame* points = raised_frame(form, "frame");
  QGridLayout* grid = new QGridLayout(points);
  label_4 = named(new QLabel("Point", points), "label_4");
  label_4->setAlignment(Qt::AlignCenter);
  label_6 = named(new QLabel("ID", points), "label_6");
  label_6->setAlignment(Qt::AlignCenter);
  grid->addWidget(label_4, 0, 0);
  grid->addWidget(label_6, 0, 1);
  // Pointers to the members let one loop make the four point rows. Point k+1 takes its type and id
  // on grid row 1+2k and its position line on row 2+2k across both columns; point 3, for example,
  // uses rows 5 and 6. Row 0 holds the headers.
  QComboBox** types[] = {&comboBox_1, &comboBox_2, &comboBox_3, &comboBox_4};
  QSpinBox** ids[] = {&spinBox_1, &spinBox_2, &spinBox_3, &spinBox_4};
  QLineEdit** positions[] = {&lineEdit_1, &lineEdit_2, &lineEdit_3, &lineEdit_4};
  for (int k = 0; k < 4; ++k) {
    // The suffixes run from "1" to "4", so the loop names comboBox_1 to comboBox_4, and likewise
    // for the spin boxes and line edits.
    const QByteArray n = QByteArray::number(k + 1);
    *types[k] = named(new QComboBox(points), "comboBox_" + n);
    *ids[k] = named(new QSpinBox(points), "spinBox_" + n);
    (*ids[k])->setRange(0, 999999999);
    *positions[k] = named(new QLineEdit(points), "lineEdit_" + n);
    grid->addWidget(*types[k], 1 + 2 * k, 0);
    grid->addWidget(*ids[k], 1 + 2 * k, 1);
    grid->addWidget(*positions[k], 2 + 2 * k, 0, 1, 2);
  }
  // All four position lines span the same two columns, so this minimum width widens the column for
  // every row.
  lineEdit_1->setMinimumWidth(170);
  column->addWidget(points);

  QFrame* measures = raised_frame(form, "frame_2");
  QVBoxLayout* choices = new QVBoxLayout(measures);
  radioButton_Distance = named(new QRadioButton("Distance", measures), "radioButton_Distance");
  // Distance starts checked, matching stack page 0. Radio buttons that share a parent exclude one
  // another.
  radioButton_Distance->setChecked(true);
  radioButton_Angle = named(new QRadioButton("Angle", measures), "radioButton_Angle");
  radioButton_Dihedral_angle = named(new QRadioButton("Dihedral angle", measures), "radioButton_Dihedral_angle");
  choices->addWidget(radioButton_Distance);
  choices->addWidget(radioButton_Angle);
  choices->addWidget(radioButton_Dihedral_angle);
  column->addWidget(measures);

  label_Info = named(new QLabel(form), "label_Info");
  label_Info->setAlignment(Qt::AlignCenter);
  column->addWidget(label_Info);

  stackedWidget = named(new QStackedWidget(form), "stackedWidget");
  // The distance runs from 0 to 1e15 with 8 decimals, and its step defaults to 0.1 within 0 to 99.
  doubleSpinBox_Distance = value_box(form, "doubleSpinBox_Distance", 0, 1e15, 8, 0);
  toolButton_Distance_plus = step_button(form, "toolButton_Distance_plus", "+");
  toolButton_Distance_minus = step_button(form, "toolButton_Distance_minus", "-");
  doubleSpinBox_Distance_increment = value_box(form, "doubleSpinBox_Distance_increment", 0, 99, 2, 0.1);
  Distance = value_page(stackedWidget, "Distance", doubleSpinBox_Distance, toolButton_Distance_plus,
                        toolButton_Distance_minus, doubleSpinBox_Distance_increment);
  // The angle box runs from -180 to 180; its step defaults to 10.
  doubleSpinBox_Angle = value_box(form, "doubleSpinBox_Angle", -180, 180, 8, 0);
  toolButton_Angle_plus = step_button(form, "toolButton_Angle_plus", "+");
  toolButton_Angle_minus = step_button(form, "toolButton_Angle_minus", "-");
  doubleSpinBox_Angle_increment = value_box(form, "doubleSpinBox_Angle_increment", 0, 99, 2, 10);
  Angle = value_page(stackedWidget, "Angle", doubleSpinBox_Angle, toolButton_Angle_plus, toolButton_Angle_minus,
                     doubleSpinBox_Angle_increment);
  // The order of adding fixes the page indices: Distance is 0 and Angle is 1.
  stackedWidget->addWidget(Distance);
  stackedWidget->addWidget(Angle);
  stackedWidget->setCurrentIndex(0);
  column->addWidget(stackedWidget);

  horizontalSlider = named(new QSlider(Qt::Horizontal, form), "horizontalSlider");
  // The slider has the same integer span as the angle box, -180 to 180.
  horizontalSlider->setRange(-180, 180);
  column->addWidget(horizontalSlider);

  pushButton_Make_monitor = named(new QPushButton("Make monitor", form), "pushButton_Make_monitor");
  column->addWidget(pushButton_Make_monitor);

  frame_Restrain = raised_frame(form, "frame_Restrain");
  QGridLayout* restraint = new QGridLayout(frame_Restrain);
  toolButto_Fix = named(new QToolButton(frame_Restrain), "toolButto_Fix");
  toolButto_Fix->setText("Fix");
  // value_box removes the arrow buttons, so the next line puts them back for the restraint boxes.
  // R_eqv starts at 4, K_r at 5, both within 0 to 9999.99.
  doubleSpinBox_Restrain_R_eqv = value_box(frame_Restrain, "doubleSpinBox_Restrain_R_eqv", 0, 9999.99, 6, 4);
  doubleSpinBox_Restrain_R_eqv->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  label_R_eqv = named(new QLabel(QString::fromUtf8("R<sub>eqv</sub>, \xc3\x85"), frame_Restrain), "label_R_eqv");
  doubleSpinBox_Restrain_K_r = value_box(frame_Restrain, "doubleSpinBox_Restrain_K_r", 0, 9999.99, 6, 5);
  doubleSpinBox_Restrain_K_r->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  label_K_r =
      named(new QLabel(QString::fromUtf8("K<sub>R</sub>, kcal / mol \xc3\x85"), frame_Restrain), "label_K_r");
  pushButton_Restrain = named(new QPushButton("Restrain", frame_Restrain), "pushButton_Restrain");
  restraint->addWidget(toolButto_Fix, 0, 0);
  restraint->addWidget(doubleSpinBox_Restrain_R_eqv, 0, 1);
  restraint->addWidget(label_R_eqv, 0, 2);
  restraint->addWidget(doubleSpinBox_Restrain_K_r, 1, 1);
  restraint->addWidget(label_K_r, 1, 2);
  // The Restrain button spans all three columns of row 2; column 0 of row 1 stays empty.
  restraint->addWidget(pushButton_Restrain, 2, 0, 1, 3);
  column->addWidget(frame_Restrain);
  // The expanding spacer takes the spare height, keeping every frame at the top.
  column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}
