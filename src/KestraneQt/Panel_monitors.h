#ifndef KESTRANE_PANEL_MONITORS_H
#define KESTRANE_PANEL_MONITORS_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "ui_Panel_monitors.h"

#include <cstdint>

class QTimer;

namespace QV {

class Simulator;

// The monitors of the current model's simulator in a table: on/off, the observation period
// ("each", in steps), the title, and for scalar monitors the latest value and the running
// average. Rows are rebuilt when the panel is shown and whenever a model becomes current; the
// values follow the model's change hints, at most every 0.5 s and only after a tick of the
// 200 ms ready timer, so a run that announces moves many times a second costs one time check
// per announcement.
class Panel_monitors : public Panel,
                       public Model_singleton_view,
                       public Ui_Panel_monitors,
                       public Dynamic_singleton<Panel_monitors> {
  Q_OBJECT

 public:
  // The hint of a rebuild of the rows; the model announces only 0, 1 and 2.
  static constexpr int rebuild_hint = 3;

  Panel_monitors();
  ~Panel_monitors() override;

  void renew_current_model(Model& model) override;
  // Rebuilds for the rebuild hint, else refreshes the values; never nested (a nested call only
  // leaves a log record).
  void renew(Model_event::Hint hint) override;

 public slots:
  void renew_values();
  void update_ready();
  // Adds a row for the chosen kind of the list; no monitor is made in the engine.
  void make_monitor();
  void show_plot();
  // Both take every row's state, whichever widget changed.
  void turn_on(int);
  void set_observation_period(int);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  static Simulator& simulator();

  std::int64_t last_refresh_ = 0;
  std::int64_t frequency_ = 0;
  QTimer* ready_timer_ = nullptr;
  bool ready_ = true;
  static inline bool renewing_ = false;
};

}  // namespace QV

#endif
