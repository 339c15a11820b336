#include "Panel_profiler.h"

#include "Event/Command.h"
#include "IO/User.h"
#include "Interaction/Phase_profile.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Model_as_md_subject.h"
#include "timer/Platform_timer.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdint>

namespace QV {

namespace {

// One refresh clock for the program's life, shared by every profiler panel built.
struct Refresh_throttle {
  bool started = false;
  std::int64_t mark = 0;
  std::int64_t frequency = 0;
};
Refresh_throttle throttle;

template <class T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QSpinBox* count_box(const char* name) {
  QSpinBox* box = named(new QSpinBox, name);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setMaximum(999999999);
  return box;
}

QDoubleSpinBox* seconds_box(const char* name) {
  QDoubleSpinBox* box = named(new QDoubleSpinBox, name);
  box->setReadOnly(true);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setDecimals(6);
  return box;
}

QFrame* raised_frame(QWidget* parent, const char* name) {
  QFrame* frame = named(new QFrame(parent), name);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

}  // namespace

void Ui_Panel_profiler::setupUi(QWidget* form) {
  form->setObjectName("Panel_profiler");
  form->setWindowTitle("Form");
  verticalLayout = named(new QVBoxLayout(form), "verticalLayout");
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  frame = raised_frame(form, "frame");
  gridLayout = named(new QGridLayout(frame), "gridLayout");
  const auto cell = [this](int row, int column, const char* label_name, const char* text, QWidget* box) {
    gridLayout->addWidget(named(new QLabel(text), label_name), row, column);
    gridLayout->addWidget(box, row, column + 1);
  };
  spinBox_N = count_box("spinBox_N");
  spinBox_N->setReadOnly(true);
  cell(0, 2, "label_N", "N", spinBox_N);
  cell(1, 0, "label_N_3", "make list", doubleSpinBox_make_list = seconds_box("doubleSpinBox_make_list"));
  cell(1, 2, "label_start", "outer", doubleSpinBox_start = seconds_box("doubleSpinBox_start"));
  cell(2, 0, "label_N_9", "make sublist", doubleSpinBox_make_sublist = seconds_box("doubleSpinBox_make_sublist"));
  cell(2, 2, "label_N_10", "others", doubleSpinBox_others = seconds_box("doubleSpinBox_others"));
  cell(3, 0, "label_N_4", "calc nonbonded F",
       doubleSpinBox_calc_nonbonded_force = seconds_box("doubleSpinBox_calc_nonbonded_force"));
  cell(3, 2, "label_N_15", "kick", doubleSpinBox_kick = seconds_box("doubleSpinBox_kick"));
  cell(4, 0, "label_N_7", "add atom F", doubleSpinBox_add_atom_force = seconds_box("doubleSpinBox_add_atom_force"));
  cell(4, 2, "label_N_16", "drift", doubleSpinBox_drift = seconds_box("doubleSpinBox_drift"));
  cell(5, 0, "label_N_5", "add bond F", doubleSpinBox_add_bond_force = seconds_box("doubleSpinBox_add_bond_force"));
  cell(5, 2, "label_N_17", "lock", doubleSpinBox_lock = seconds_box("doubleSpinBox_lock"));
  cell(6, 0, "label_N_6", "add full nb F",
       doubleSpinBox_add_full_nonbonded_force = seconds_box("doubleSpinBox_add_full_nonbonded_force"));
  cell(6, 2, "label_N_18", "update", doubleSpinBox_update = seconds_box("doubleSpinBox_update"));
  cell(7, 0, "label_N_12", "add long F", doubleSpinBox_add_long_force = seconds_box("doubleSpinBox_add_long_force"));
  cell(8, 0, "label_N_13", "add switching F",
       doubleSpinBox_add_switching_force = seconds_box("doubleSpinBox_add_switching_force"));
  cell(9, 0, "label_N_8", "add water F", doubleSpinBox_add_water_force = seconds_box("doubleSpinBox_add_water_force"));
  cell(10, 0, "label_N_14", "flush F", doubleSpinBox_flush_force = seconds_box("doubleSpinBox_flush_force"));
  QFrame* line = named(new QFrame(frame), "line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 11, 0, 1, 4);
  cell(12, 2, "label_N_11", "Sum", doubleSpinBox_Sum = seconds_box("doubleSpinBox_Sum"));
  verticalLayout->addWidget(frame);

  frame_2 = raised_frame(form, "frame_2");
  horizontalLayout = named(new QHBoxLayout(frame_2), "horizontalLayout");
  const auto list = [this](const char* label_name, const char* text, QSpinBox* box) {
    QLabel* label = named(new QLabel(text), label_name);
    label->setLayoutDirection(Qt::RightToLeft);
    horizontalLayout->addWidget(label);
    horizontalLayout->addWidget(box);
  };
  list("label", "list 3", spinBox_list3 = count_box("spinBox_list3"));
  list("label_2", "2", spinBox_list2 = count_box("spinBox_list2"));
  list("label_3", "1", spinBox_list1 = count_box("spinBox_list1"));
  verticalLayout->addWidget(frame_2);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

Panel_profiler::Panel_profiler() : Panel("Profiler", "right") {
  ui.setupUi(this);
  connect(&timer_, &QTimer::timeout, this, &Panel_profiler::renew_values);
  Phase_profile& profile = Phase_profile::instance();
  profile.enabled = true;
  profile.listeners.append(new Command_template<Panel_profiler>(this, &Panel_profiler::renew_values));
  renew_values();
}

Panel_profiler::~Panel_profiler() {
  Phase_profile& profile = Phase_profile::instance();
  profile.listeners.clear();
  profile.enabled = false;
}

void Panel_profiler::renew_values() {
  std::int64_t now = 0;
  platform::query_performance_counter(now);
  if (!throttle.started) {
    if (!platform::query_performance_frequency(throttle.frequency) || throttle.frequency == 0)
      throw "Does not support a high-resolution performance counter.";
    throttle.mark = now;
    throttle.started = true;
  }
  if (static_cast<double>(now - throttle.mark) / static_cast<double>(throttle.frequency) < 0.5) return;
  throttle.mark = now;

  const Phase_profile& p = Phase_profile::instance();
  ui.spinBox_N->setValue(p.count);
  const std::pair<QDoubleSpinBox*, double> shown[] = {
      {ui.doubleSpinBox_start, p.outer},
      {ui.doubleSpinBox_others, p.other},
      {ui.doubleSpinBox_make_list, p.make_list},
      {ui.doubleSpinBox_make_sublist, p.make_sublist},
      {ui.doubleSpinBox_calc_nonbonded_force, p.calc_nonbonded_force},
      {ui.doubleSpinBox_add_atom_force, p.add_atom_force},
      {ui.doubleSpinBox_add_bond_force, p.add_bond_force},
      {ui.doubleSpinBox_add_full_nonbonded_force, p.add_full_nonbonded_force},
      {ui.doubleSpinBox_add_long_force, p.add_long_force},
      {ui.doubleSpinBox_add_switching_force, p.add_switching_force},
      {ui.doubleSpinBox_add_water_force, p.add_water_force},
      {ui.doubleSpinBox_flush_force, p.flush_force},
      {ui.doubleSpinBox_kick, p.kick},
      {ui.doubleSpinBox_drift, p.drift},
      {ui.doubleSpinBox_lock, p.lock},
      {ui.doubleSpinBox_update, p.update}};
  double sum = 0;
  for (const auto& s : shown) {
    s.first->setValue(s.second);
    sum += s.second;
  }
  ui.doubleSpinBox_Sum->setValue(sum);

  Model_kit& kit = current_model().kit();
  if (kit.has_simulators())
    if (auto* subject = dynamic_cast<Model_as_md_subject*>(kit.first_simulator().subject())) {
      ui.spinBox_list3->setValue(subject->pair_list_entries(3));
      ui.spinBox_list2->setValue(subject->pair_list_entries(2));
      ui.spinBox_list1->setValue(subject->pair_list_entries(1));
    }
  repaint();
  // Last: the window may handle a close of this panel here.
  User::instance().clock();
}

}  // namespace QV
