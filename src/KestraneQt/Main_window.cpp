#include "Main_window.h"

#include "Failure_report.h"
#include "Gl_driver.h"
#include "Main_window_log.h"
#include "Message_view.h"
#include "Model_RM_window.h"
#include "Panel.h"
#include "Unsaved_work.h"
#include "IO/Logger.h"
#include "Model/Model_view.h"
#include "Project/Project.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace QV {

namespace {

int window_counter = 0;  // the next model window's number; numbers are never reused

QString from_folder(const Text& folder, const char* file) { return (folder + file).to_QString(); }

// Sizes of a splitter's parts: the given part gets `size`, its neighbour the rest of the pair's sum.
void resize_pair(QSplitter* splitter, int part, int neighbour, int size) {
  QList<int> sizes = splitter->sizes();
  if (sizes.size() <= part || sizes.size() <= neighbour) return;
  const int sum = sizes[part] + sizes[neighbour];
  sizes[part] = size;
  sizes[neighbour] = sum - size;
  splitter->setSizes(sizes);
}

}  // namespace

Text application_title() { return Text("Kestrane Morvel"); }

Main_window::Main_window() {
  setupUi(this);
  for (QTextBrowser* view : {log_browser, warn, info}) Message_view::bound(view);
  // When the window grows (maximised by the window manager after the first show, say) the model
  // area takes all of it: the tab areas keep the sizes their sizing slots gave them.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 0);
  splitter_2->setStretchFactor(0, 1);
  splitter_2->setStretchFactor(1, 0);
  splitter_3->setStretchFactor(0, 1);
  splitter_3->setStretchFactor(1, 0);

  // Current tabs: the first left, "Info" in the middle, "Run" at the bottom.
  tabWidget_left->setCurrentIndex(0);
  tabWidget_middle->setCurrentIndex(2);
  tabWidget_bottom->setCurrentIndex(0);

  // From now on the log goes to the file and into the Log tab; the previous output is closed.
  Logger::instance().set_output(new Main_window_log(log_browser));
  Logger::instance().write("Start at ");
  Logger::instance().write(QApplication::arguments().value(0));
  Logger::instance().write("\n");
  Logger::instance().write("Working folder ");
  Logger::instance().write(Program_folders::work());
  Logger::instance().write("\n");

  setIconSize(QSize(32, 32));
  QIcon icon;
  for (const char* file : {"icon-16.png", "icon-24.png", "icon-32.png"}) icon.addFile(from_folder(Program_folders::icon(), file));
  QApplication::setWindowIcon(icon);

  // The tab bar keeps the height it has with tabs while it has none: the first model window then
  // finds its area as it stays, and its views are laid out and drawn once, at their size, not
  // again after the area has lost a row to the tabs (or the main window grown by it).
  window_tab_bar->addTab("New");
  window_tab_bar->setMinimumHeight(window_tab_bar->sizeHint().height());
  window_tab_bar->removeTab(0);
  connect(window_tab_bar, &QTabBar::currentChanged, this, &Main_window::tab_bar_activated);
  setWindowTitle(application_title().to_QString());
  connect(MDI_panel, &QMdiArea::subWindowActivated, this, &Main_window::sub_window_activated);

  QHBoxLayout* picture_layout = new QHBoxLayout(MDI_panel);
  start_picture = new QLabel(MDI_panel);
  start_picture->setObjectName("start_picture");
  start_picture->setAlignment(Qt::AlignCenter);
  start_picture->setPixmap(QPixmap(from_folder(Program_folders::images(), "Kestranus_1_700.png")));
  picture_layout->addWidget(start_picture);

  tabWidget_left->setCornerWidget(close_corner_button(tabWidget_left, SLOT(remove_left_panel())), Qt::TopRightCorner);
  tabWidget_right->setCornerWidget(close_corner_button(tabWidget_right, SLOT(remove_right_panel())), Qt::TopRightCorner);
  tabWidget_middle->setCornerWidget(close_corner_button(tabWidget_middle, SLOT(remove_middle_panel())), Qt::TopRightCorner);
  tabWidget_bottom->setCornerWidget(close_corner_button(tabWidget_bottom, SLOT(remove_bottom_panel())), Qt::TopRightCorner);
  connect(tabWidget_middle, &QTabWidget::currentChanged, this, &Main_window::middle_panel_current_changed);

  // The form's placeholder tabs go, so both side areas start empty.
  while (tabWidget_left->count() > 0) remove_left_panel();
  while (tabWidget_right->count() > 0) remove_right_panel();

  build_tool_bars();

  status_label = new QLabel("Status");
  status_label->setObjectName("status_label");
  status_label->setAlignment(Qt::AlignHCenter);
  statusBar()->addWidget(status_label, 1);

  const char* player_icons[] = {"Player/Stop.png", "Player/Back.png",    "Player/Tune.png", "Player/Run.png",
                                "Player/Start.png", "Player/Forward.png", "Player/Pause.png"};
  const QList<QToolButton*> buttons = player_buttons();
  for (int i = 0; i < buttons.size(); ++i) {
    buttons[i]->setIcon(QIcon(from_folder(Program_folders::icon(), player_icons[i])));
    buttons[i]->setEnabled(false);
  }
  trajectory_slider->setEnabled(false);
  trajectory_slider->hide();
  qApp->installEventFilter(this);
}

bool Main_window::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !isAncestorOf(static_cast<QWidget*>(watched)))
    return false;
  const QKeySequence pressed(int(key->modifiers()) | key->key());
  for (QAction* action : findChildren<QAction*>())
    // Left unaccepted, the override lets the shortcut run its command.
    if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
  return false;
}

// The sub-windows still open die with the MDI area after this body, when this window is no
// longer a Main_window: neither their tabs nor the activations their going causes reach it.
Main_window::~Main_window() {
  for (QObject* sub : window_numbers.keys()) disconnect(sub, &QObject::destroyed, this, nullptr);
  disconnect(MDI_panel, nullptr, this, nullptr);
  disconnect(window_tab_bar, nullptr, this, nullptr);
  disconnect(tabWidget_middle, nullptr, this, nullptr);
}

void Main_window::build_tool_bars() {
  struct Row {
    const char* title;
    Qt::ToolBarArea area;
  };
  const Row rows[] = {{"Fast View", Qt::RightToolBarArea}, {"Fast Edit", Qt::RightToolBarArea},
                      {"Fast Compute", Qt::RightToolBarArea}, {"File", Qt::TopToolBarArea},
                      {"Build", Qt::TopToolBarArea},         {"Windows", Qt::TopToolBarArea},
                      {"Help", Qt::TopToolBarArea},          {"Edit", Qt::LeftToolBarArea},
                      {"Select", Qt::LeftToolBarArea},       {"User", Qt::LeftToolBarArea}};
  for (const Row& row : rows) {
    QToolBar* bar = new QToolBar(row.title, this);
    bar->setObjectName(row.title);
    addToolBar(row.area, bar);
    tool_bars.append(bar);
  }
}

QWidget* Main_window::close_corner_button(QTabWidget* area, const char* slot) {
  QToolButton* button = new QToolButton(area);
  button->setText("x");
  button->setObjectName(area->objectName() + "_close");
  connect(button, SIGNAL(pressed()), this, slot);
  return button;
}

QList<QToolButton*> Main_window::player_buttons() const {
  return {toolButton_Stop, toolButton_Back, toolButton_Tune, toolButton_Run, toolButton_Start, toolButton_Forward, toolButton_Pause};
}

void Main_window::add_window(QWidget* window, const Text& title) {
  if (start_picture) {
    delete MDI_panel->layout();
    delete start_picture;
    start_picture = nullptr;
    MDI_panel->repaint();
  }
  QMdiSubWindow* sub = MDI_panel->addSubWindow(window);
  // Focus that reaches a model window makes its model the current one: Tab (and the focus a
  // hidden panel hands on) must pass model windows by, so that moving between a panel's fields
  // never changes the model the panel works on. A click still activates the window.
  sub->setFocusPolicy(Qt::ClickFocus);
  sub->setWindowTitle(title.to_QString());
  sub->setWindowIcon(QIcon(from_folder(Program_folders::icon(), "none-16.png")));
  connect(sub, &QObject::destroyed, this, &Main_window::remove_tab);
  const int number = window_counter++;
  window_numbers.insert(sub, number);
  windows.insert(number, sub);
  {
    // The new tab must not activate anything before its number is on it.
    QSignalBlocker block(window_tab_bar);
    const int tab = window_tab_bar->addTab(QFileInfo(title.to_QString()).fileName());
    window_tab_bar->setTabData(tab, number);
  }
  sub->showMaximized();
}

QWidget* Main_window::current_window_widget() const {
  QMdiSubWindow* sub = MDI_panel->currentSubWindow();
  return sub ? sub->widget() : nullptr;
}

void Main_window::close_all() {
  for (QMdiSubWindow* sub : MDI_panel->subWindowList(QMdiArea::CreationOrder)) {
    auto* window = dynamic_cast<Model_RM_window*>(sub->widget());
    if (!window) {
      sub->close();
      continue;
    }
    // Cancelled at the question about a changed model: that window and the later ones stay.
    if (!window->close_asking()) return;
  }
}

QMenu* Main_window::menu(const Text& title) {
  const QString wanted = title.to_QString();
  for (QAction* action : menuBar()->actions())
    if (action->menu() && action->menu()->title() == wanted) return action->menu();
  QMenu* m = new QMenu(wanted, menuBar());
  menuBar()->addMenu(m);
  return m;
}

QToolBar* Main_window::tool_bar(const Text& title) {
  const QString wanted = title.to_QString();
  for (QToolBar* bar : tool_bars)
    if (bar->windowTitle() == wanted) return bar;
  QToolBar* bar = new QToolBar(wanted, this);
  bar->setObjectName(wanted);
  addToolBar(Qt::TopToolBarArea, bar);
  tool_bars.append(bar);
  return bar;
}

void Main_window::tab_bar_activated(int index) {
  QMdiSubWindow* sub = windows.value(window_tab_bar->tabData(index).toInt(), nullptr);
  if (!sub || index < 0) return;
  MDI_panel->repaint();
  MDI_panel->setActiveSubWindow(sub);
  MDI_panel->repaint();
}

void Main_window::sub_window_activated(QMdiSubWindow* sub) {
  if (!sub) return;
  try {
    // The status line told of the window that was active: it is no news about this one.
    if (sub != last_active_) status_label->setText("");
    last_active_ = sub;
    if (Model_view* view = dynamic_cast<Model_view*>(sub->widget())) Project::instance().set_current_model(view->model());
  } catch (...) {
    report_failure_to_user("Can not make the window's model the current model.");
  }
  const int number = window_numbers.value(sub, -1);
  for (int i = 0; i < window_tab_bar->count(); ++i) {
    if (window_tab_bar->tabData(i).toInt() != number) continue;
    QSignalBlocker block(window_tab_bar);
    window_tab_bar->setCurrentIndex(i);
    return;
  }
}

void Main_window::remove_tab(QObject* window) {
  if (!window) return;
  // A Qt signal must not carry a failure out: a tab that can not be found is logged.
  try {
    const auto found = window_numbers.find(window);
    const int number = found == window_numbers.end() ? -1 : found.value();
    int tab = -1;
    for (int i = 0; i < window_tab_bar->count(); ++i)
      if (number >= 0 && window_tab_bar->tabData(i).toInt() == number) tab = i;
    if (tab < 0) QV_FLAW("Can not remove tabBar.");
    window_tab_bar->removeTab(tab);
    window_numbers.erase(found);
    windows.remove(number);
  } catch (...) {
    report_failure_to_user("A closed window's tab could not be removed.");
  }
}

void Main_window::remove_left_panel() {
  QWidget* page = tabWidget_left->currentWidget();
  if (!page || !page->close()) return;
  delete page;
  if (tabWidget_left->count() == 0) min_left_panel();
}

void Main_window::remove_right_panel() {
  QWidget* page = tabWidget_right->currentWidget();
  if (!page || !page->close()) return;
  delete page;
  min_right_panel();
}

void Main_window::remove_middle_panel() {
  QWidget* page = tabWidget_middle->currentWidget();
  if (!page || page == tab_Log || page == tab_Warn || page == tab_Info) return;
  if (!page->close()) return;
  delete page;
  min_middle_panel();
}

void Main_window::remove_bottom_panel() {
  QWidget* page = tabWidget_bottom->currentWidget();
  if (!page || page == tab_Run) return;
  delete page;
  min_bottom_panel();
}

void Main_window::min_left_panel() {
  const int w = tabWidget_left->count() > 0 ? tabWidget_left->minimumSizeHint().width() : 0;
  resize_pair(splitter, 0, 1, w);
}

void Main_window::min_right_panel() {
  const int w = tabWidget_right->count() > 0 ? tabWidget_right->minimumSizeHint().width() : 0;
  resize_pair(splitter, 2, 1, w);
}

void Main_window::min_middle_panel() { resize_pair(splitter_2, 1, 0, tabWidget_middle->count() > 0 ? 175 : 0); }

void Main_window::min_bottom_panel() { resize_pair(splitter_3, 1, 0, tabWidget_bottom->count() > 0 ? 10 : 0); }

void Main_window::middle_panel_current_changed(int index) {
  if (tabWidget_middle->tabIcon(index).isNull()) return;
  QWidget* current = tabWidget_middle->currentWidget();
  if (current == tab_Info || current == tab_Warn) tabWidget_middle->setTabIcon(index, QIcon());
}

void Main_window::showEvent(QShowEvent* event) {
  showMaximized();
  QMainWindow::showEvent(event);
  load_gl_driver_soon();
  min_middle_panel();
  min_bottom_panel();
  min_left_panel();
  min_right_panel();
  for (QToolBar* bar : tool_bars)
    if (bar->actions().isEmpty()) bar->hide();
  for (QAction* action : menuBar()->actions())
    if (action->menu() && action->menu()->actions().isEmpty()) menuBar()->removeAction(action);
}

Panel* Main_window::calculation_holder() const { return calculation_holder_.data(); }

void Main_window::hold_calculation(Panel& panel, const Text& run_name) {
  calculation_holder_ = &panel;
  calculation_name_ = run_name;
}

void Main_window::release_calculation(const Panel& panel) {
  if (calculation_holder_ != &panel) return;
  calculation_holder_ = nullptr;
  calculation_name_ = "";
}

Text Main_window::calculation_refusal(const Panel& panel, const Text& what) const {
  if (!calculation_running() || calculation_holder_ == &panel) return "";
  return calculation_name_ + " is running: " + what + " can not start until it ends (Stop on the Run tab ends it).";
}

bool Main_window::may_leave() {
  // Leaving the program throws no changed model away unasked; a cancel keeps it running.
  bool may = false;
  try {
    may = may_close_all();
  } catch (...) {
    report_failure_to_user("Asking about the models' unsaved changes");
  }
  if (!may) return false;
  try {
    if (Panel* holder = calculation_holder()) holder->stop_run();
  } catch (...) {
    report_failure_to_user("Stopping the run before the program ends");
  }
  return true;
}

void Main_window::closeEvent(QCloseEvent* event) {
  if (!may_leave()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace QV
