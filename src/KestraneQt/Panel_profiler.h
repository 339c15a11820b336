#ifndef KESTRANE_PANEL_PROFILER_H
#define KESTRANE_PANEL_PROFILER_H

#include "Dynamic_singleton.h"
#include "Panel.h"

#include <QTimer>

class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace QV {

// The form of the profiler panel, built in code with the widgets' object names.
struct Ui_Panel_profiler {
  QVBoxLayout* verticalLayout;
  QFrame* frame;
  QGridLayout* gridLayout;
  QFrame* frame_2;
  QHBoxLayout* horizontalLayout;
  QSpinBox* spinBox_N;
  QDoubleSpinBox* doubleSpinBox_start;
  QDoubleSpinBox* doubleSpinBox_others;
  QDoubleSpinBox* doubleSpinBox_make_list;
  QDoubleSpinBox* doubleSpinBox_make_sublist;
  QDoubleSpinBox* doubleSpinBox_calc_nonbonded_force;
  QDoubleSpinBox* doubleSpinBox_add_atom_force;
  QDoubleSpinBox* doubleSpinBox_add_bond_force;
  QDoubleSpinBox* doubleSpinBox_add_full_nonbonded_force;
  QDoubleSpinBox* doubleSpinBox_add_long_force;
  QDoubleSpinBox* doubleSpinBox_add_switching_force;
  QDoubleSpinBox* doubleSpinBox_add_water_force;
  QDoubleSpinBox* doubleSpinBox_flush_force;
  QDoubleSpinBox* doubleSpinBox_kick;
  QDoubleSpinBox* doubleSpinBox_drift;
  QDoubleSpinBox* doubleSpinBox_lock;
  QDoubleSpinBox* doubleSpinBox_update;
  QDoubleSpinBox* doubleSpinBox_Sum;
  QSpinBox* spinBox_list3;
  QSpinBox* spinBox_list2;
  QSpinBox* spinBox_list1;

  void setupUi(QWidget* form);
};

// Where the time of a force evaluation or an MD step goes: the phase profile's count and seconds,
// their sum, and the sizes of the three pair lists of the current model's MD subject. Phase timing
// costs a counter read per phase, so it runs only while this panel exists: the panel switches it
// on when built and off when destroyed. The form is renewed through the profile's listeners (after
// every MD step and every timed gradient), at most once per 0.5 s of wall-clock time.
class Panel_profiler : public Panel, public Dynamic_singleton<Panel_profiler> {
  Q_OBJECT

 public:
  Panel_profiler();
  // Deletes every command of the profile's listener list (this panel's is the only one) and
  // switches timing off.
  ~Panel_profiler() override;

  Ui_Panel_profiler ui;

 public slots:
  // Shows the profile's numbers when 0.5 s or more have passed since the last time it did (on
  // the first call ever it only starts that clock), then lets the window handle its events.
  void renew_values();

 private:
  QTimer timer_;  // connected but never started: the profile's listeners renew the form
};

}  // namespace QV

#endif
