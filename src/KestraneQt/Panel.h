#ifndef KESTRANE_PANEL_H
#define KESTRANE_PANEL_H

#include "Util/DbC.h"
#include "Util/Text.h"

#include <QWidget>

class QTabWidget;

namespace QV {

class Model;
class Model_RM_widget;

// The base of every tool panel: a page docked in one of the main window's four tab areas, named
// by its dock ("left", "right", "middle", "bottom"; any other name leaves it undocked), activated
// when it comes forward, deactivated when it is hidden or closed, deleted when closed.
class Panel : public QWidget, public DbC {
  Q_OBJECT

 public:
  Panel(const Text& title, const Text& dock);

  const Text& title() const { return title_; }
  const Text& dock() const { return dock_; }

  // Brings the panel's tab forward and activates the panel.
  virtual void show_panel();
  // True when the panel is shown, false when it is hidden or closed; nothing in the base.
  virtual void activate(bool on);

  // The widget of the main window's current sub-window, or null.
  static QWidget* active_window_widget();
  // The model of the active model window, else the project's current model.
  static Model& current_model();
  // The view of the active model window that has the focus, else its first view; null when no
  // model window is active.
  static Model_RM_widget* active_view_widget();

  // Ends the panel's run in progress (the main window closes meanwhile); nothing in the base.
  virtual void stop_run() {}

  // Tells the user why a request was refused or failed, in the messages and in the status line
  // (which would otherwise still show what came before).
  static void refuse(const Text& why);

 protected:
  // The player-button protocol of a calculation panel, called from its activate: false while a
  // calculation runs (the buttons stay with the panel that runs it), and on false when another
  // panel holds the buttons; otherwise every connection of the seven buttons goes and, on true,
  // the panel holds the buttons, the Run tab comes forward and the caller connects the buttons it
  // serves and sets their states (true is returned); on false all seven are disabled, and the
  // calculation panel brought forward during a run that held them, if still in front, takes them.
  bool take_player_buttons(bool on);
  // True while the player buttons are connected to this panel: only then does it set their states.
  bool owns_player_buttons() const;

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QTabWidget* area() const;

  Text title_;
  Text dock_;
};

}  // namespace QV

#endif
