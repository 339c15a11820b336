#ifndef KESTRANE_OPTIMIZER_PANEL_OPTIMIZE_H
#define KESTRANE_OPTIMIZER_PANEL_OPTIMIZE_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_optimize.h"

namespace QV {

class Gradient_minimizer;
class Main_window;
class Model;
class Stopwatch;

// Minimises the energy of the current model with the conjugate-gradient method and the stop
// conditions chosen on the form, driven by the Run and Stop buttons of the main window's "Run"
// tab. A run processes window events between its steps, so Stop reaches it; meanwhile the panel
// does not close, its model keeps its atoms and its window, and no second minimisation starts.
// The run works on, renews and reports the model that was current when it started.
class Panel_optimize : public Panel, public Ui_Panel_optimize, public Dynamic_singleton<Panel_optimize> {
  Q_OBJECT

 public:
  Panel_optimize();
  ~Panel_optimize() override;

  // Takes the Run and Stop buttons when shown (unless a calculation runs); leaves all seven
  // disabled when hidden.
  void activate(bool on) override;
  // The minimiser of the run in progress; null between runs.
  Gradient_minimizer* running_minimizer() const { return running_; }
  // The time the display takes per frame: no minimisation shows its steps more often.
  static double display_frame_seconds();

 public slots:
  // Shows or hides the settings beyond the method, the gradient and the iterations.
  void set_advanced(bool on);
  // One minimisation; every failure is reported, none leaves the slot.
  void run();
  // Ends the run in progress at its next stop test, or before its first step while it sets up.
  void stop();

 public:
  void stop_run() override;

 protected:
  // Refused while a run is in progress; otherwise a plain close, which deletes the panel.
  void closeEvent(QCloseEvent* event) override;

 private:
  void minimise(const Stopwatch& watch);
  // The minimiser's settings from the form; a text the lists do not hold fails.
  void set_up(Gradient_minimizer& minimizer) const;
  int method_type() const;
  void set_running();
  void set_idle();

  Main_window& main_window_;
  Gradient_minimizer* running_ = nullptr;
  // From the start of a run until its minimiser is made (and has evaluated the start's energy);
  // a Stop meanwhile is kept for the minimiser.
  bool setting_up_ = false;
  bool stop_asked_ = false;
};

}  // namespace QV

#endif
