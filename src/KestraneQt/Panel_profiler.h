#ifndef KESTRANE_PANEL_PROFILER_H
#define KESTRANE_PANEL_PROFILER_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_profiler.h"

#include <QTimer>

namespace QV {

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
