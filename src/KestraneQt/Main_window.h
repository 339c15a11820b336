#ifndef KESTRANE_MAIN_WINDOW_H
#define KESTRANE_MAIN_WINDOW_H

#include "Dynamic_singleton.h"
#include "ui_Main_window.h"

#include "Util/Text.h"

#include <QMainWindow>
#include <QMap>
#include <QList>
#include <QPointer>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace QV {

class Panel;

// The application title, a new text on each call.
Text application_title();

// The program's one main window: menus and tool bars for the modules' commands, the MDI area of
// the model windows with a tab bar naming them, four tab areas where panels dock (left, right,
// middle with the Log/Warn/Info tabs, bottom with the Run tab and its player buttons) and the
// status label. Made on first request; the same object for the whole run.
class Main_window : public QMainWindow, public Ui_Main_window, public Dynamic_singleton<Main_window> {
  Q_OBJECT

 public:
  class Main_window_log;

  Main_window();
  ~Main_window() override;

  // Puts a model window into the MDI area with a tab showing the title's file name.
  void add_window(QWidget* window, const Text& title);
  // The widget of the current sub-window, or null.
  QWidget* current_window_widget() const;
  // Closes every sub-window, in creation order; a model changed since it was read or saved is
  // asked about first, and a cancel there stops the closing.
  void close_all();
  // The menu-bar menu titled exactly so, else a new one at the end of the menu bar.
  QMenu* menu(const Text& title);
  // The tool bar titled so, else a new one in the top area.
  QToolBar* tool_bar(const Text& title);

  // Read by the panels, the user and the commands; the form's widgets (the tab areas, the MDI
  // area, the Run tab's slider and player buttons, the splitters: splitter holds left | middle |
  // right, splitter_2 the MDI area above the middle tabs, splitter_3 everything above the bottom
  // tabs) come from the form.
  QLabel* start_picture = nullptr;
  QLabel* status_label = nullptr;
  QList<QToolBar*> tool_bars;

  // The run of a calculation panel holds the Run tab from its start to its end: meanwhile no
  // other panel takes the player buttons and no other job starts. The holder names its run for
  // the refusals ("A minimisation").
  bool calculation_running() const { return !calculation_holder_.isNull(); }
  Panel* calculation_holder() const;
  void hold_calculation(Panel& panel, const Text& run_name);
  // Only the holder lets go; a panel that holds nothing changes nothing.
  void release_calculation(const Panel& panel);
  // Blank when the panel may start a run now; else why not, and what to press.
  Text calculation_refusal(const Panel& panel, const Text& what) const;
  // Whether the program may end now, on every route that leaves it (File > Exit, the window's
  // close): the user is asked about unsaved models, and on yes a running calculation is stopped,
  // since it would go on with no window to show or stop it.
  bool may_leave();
  // The panel whose slots the player buttons are connected to, or null.
  QPointer<Panel> player_owner;
  // The calculation panel brought forward last and not hidden since, or null: while a run holds
  // the buttons it waits for them, and gets them when the run ends out of sight.
  QPointer<Panel> player_claimant;

  // The seven player buttons, in their order on the Run tab.
  QList<QToolButton*> player_buttons() const;

 public slots:
  void min_left_panel();
  void min_right_panel();
  void min_middle_panel();
  void min_bottom_panel();
  void middle_panel_current_changed(int index);

 protected slots:
  void tab_bar_activated(int index);
  void sub_window_activated(QMdiSubWindow* window);
  void remove_tab(QObject* window);
  void remove_left_panel();
  void remove_right_panel();
  void remove_middle_panel();
  void remove_bottom_panel();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The commands' shortcuts reach their commands also from a panel's text field, which would
  // take some of them as editing keys (Ctrl+E moves to the end of a line).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_tool_bars();
  QWidget* close_corner_button(QTabWidget* area, const char* slot);

  QMap<QObject*, int> window_numbers;
  QMap<int, QMdiSubWindow*> windows;
  QPointer<QMdiSubWindow> last_active_;
  QPointer<Panel> calculation_holder_;
  Text calculation_name_;
};

}  // namespace QV

#endif
