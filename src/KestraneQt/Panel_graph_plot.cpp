#include "Panel_graph_plot.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <qwt3d_surfaceplot.h>

namespace QV {

namespace {

QFrame* plain_frame(QWidget* parent, const char* name) {
  QFrame* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

QDoubleSpinBox* angle_box(QWidget* parent, const char* name) {
  QDoubleSpinBox* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setMaximum(180);
  box->setSingleStep(10);
  return box;
}

QToolButton* dots_button(QWidget* parent, const char* name) {
  QToolButton* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText("...");
  return button;
}

QPushButton* push_button(QWidget* parent, const char* name, const char* text) {
  QPushButton* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

QSpacerItem* spacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

}  // namespace

void Ui_Panel_graph_plot::setupUi(QWidget* form) {
  form->setObjectName("Panel_graph_plot");
  gridLayout = new QGridLayout(form);
  gridLayout->setObjectName("gridLayout");

  frame = plain_frame(form, "frame");
  verticalLayout = new QVBoxLayout(frame);
  verticalLayout->setObjectName("verticalLayout");
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout = new QHBoxLayout;
  horizontalLayout->setObjectName("horizontalLayout");
  toolButton = dots_button(frame, "toolButton");
  doubleSpinBox = angle_box(frame, "doubleSpinBox");
  toolButton_2 = dots_button(frame, "toolButton_2");
  doubleSpinBox_2 = angle_box(frame, "doubleSpinBox_2");
  horizontalLayout->addItem(spacer());
  horizontalLayout->addWidget(toolButton);
  horizontalLayout->addWidget(doubleSpinBox);
  horizontalLayout->addItem(spacer());
  horizontalLayout->addWidget(toolButton_2);
  horizontalLayout->addWidget(doubleSpinBox_2);
  horizontalLayout->addItem(spacer());
  verticalLayout->addLayout(horizontalLayout);
  horizontalSlider = new QSlider(Qt::Horizontal, frame);
  horizontalSlider->setObjectName("horizontalSlider");
  horizontalSlider->setInvertedAppearance(true);
  verticalLayout->addWidget(horizontalSlider);
  gridLayout->addWidget(frame, 0, 0);

  frame_2 = plain_frame(form, "frame_2");
  gridLayout->addWidget(frame_2, 0, 1);

  frame_plot = new QFrame(form);
  frame_plot->setObjectName("frame_plot");
  frame_plot->setFrameShape(QFrame::StyledPanel);
  frame_plot->setFrameShadow(QFrame::Raised);
  frame_plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  gridLayout->addWidget(frame_plot, 1, 0);

  verticalSlider = new QSlider(Qt::Vertical, form);
  verticalSlider->setObjectName("verticalSlider");
  verticalSlider->setInvertedAppearance(true);
  gridLayout->addWidget(verticalSlider, 1, 1);

  frame_7 = plain_frame(form, "frame_7");
  horizontalLayout_2 = new QHBoxLayout(frame_7);
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  pushButton_Style = push_button(frame_7, "pushButton_Style", "Style");
  pushButton_Colour = push_button(frame_7, "pushButton_Colour", "Colour");
  pushButton_Save = push_button(frame_7, "pushButton_Save", "Save");
  horizontalLayout_2->addWidget(pushButton_Style);
  horizontalLayout_2->addWidget(pushButton_Colour);
  horizontalLayout_2->addWidget(pushButton_Save);
  gridLayout->addWidget(frame_7, 2, 0);

  frame_6 = plain_frame(form, "frame_6");
  gridLayout->addWidget(frame_6, 2, 1);
}

Panel_graph_plot::Panel_graph_plot() : Panel("Plot", "left") {
  setupUi(this);
  QGridLayout* plot_layout = new QGridLayout(frame_plot);
  plot_layout->setContentsMargins(1, 1, 1, 1);
  plot_ = new Qwt3D::SurfacePlot(frame_plot, nullptr);
  plot_layout->addWidget(plot_, 0, 0);
}

}  // namespace QV
