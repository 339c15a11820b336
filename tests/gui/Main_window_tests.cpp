/*
 * Tests the main window: its named widgets and layout, lookup of menus and tool bars by title,
 * pruning of empty ones on show, and splitter sizes. It also covers numbered tabs for model
 * sub-windows that follow both the active window and the project's current model, and fixed
 * message tabs that refuse removal. The logger must write to the report file and to the Log tab as
 * escaped, aligned HTML, and the tests check a screenshot and the module install order.
 * Fake_model_window gives the window model views without any rendering.
 */
#include "Shell_fixture.h"

#include "Controller/Module.h"
#include "IO/Logger.h"
#include "Main_window_log.h"
#include "Model/Model.h"
#include "Model/Model_view.h"
#include "Model/New_model_console.h"
#include "Program_entry.h"
#include "Project/Project.h"
#include "Test/Test.h"
#include "Util/Text.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using km_test::Shell;
using km_test::whole_file;

namespace {

// A model window as the main window sees one: a widget that is a view of a model.
class Fake_model_window : public QWidget, public QV::Model_view {
 public:
  // Holds a reference to the model, so the model must outlive the window.
  explicit Fake_model_window(QV::Model& model) : model_(model) {}
  QV::Model_view* clone(QV::Model&, bool) const override { return nullptr; }
  // Visibility follows the Qt widget. The other overrides do nothing, so the tests see only the
  // main window's own bookkeeping.
  bool is_visible() const override { return isVisible(); }
  QV::Model& model() override { return model_; }
  void fit_to_screen() override {}
  void set_z_viewpoint() override {}
  void set_level_of_details(int) override {}
  void set_focus() override {}
  void hook() override {}
  void renew_visuals() override {}

 private:
  QV::Model& model_;
};

template <class T>
T* child(const QObject& parent, const char* name) {
  // findChild searches all descendants by object name and returns null when no child has that
  // name.
  return parent.findChild<T*>(name);
}

std::vector<std::string> tab_texts(const QTabWidget* area) {
  std::vector<std::string> texts;
  for (int i = 0; i < area->count(); ++i) texts.push_back(area->tabText(i).toStdString());
  return texts;
}

// Only actions that carry a menu are counted, and titles keep their & markers.
std::vector<std::string> menu_titles(QMenuBar* bar) {
  std::vector<std::string> titles;
  for (QAction* a : bar->actions())
    if (a->menu()) titles.push_back(a->menu()->title().toStdString());
  return titles;
}

}  // namespace

TEST_F(Shell, the_main_window_is_built_with_its_named_widgets_tab_areas_and_player_buttons) {
  QV::Main_window& w = window();
  EXPECT_EQ(w.size(), QSize(734, 502));
  EXPECT_EQ(plain(w.windowTitle()), "Kestrane Morvel");
  const struct {
    const char* name;
    const char* class_name;
  } widgets[] = {{"centralwidget", "QWidget"},     {"frame_models", "QFrame"},   {"splitter_3", "QSplitter"},
                 {"frame", "QFrame"},             {"splitter", "QSplitter"},    {"frame_4", "QFrame"},
                 {"tabWidget_left", "QTabWidget"}, {"frame_2", "QFrame"},       {"splitter_2", "QSplitter"},
                 {"MDI_frame", "QFrame"},         {"MDI_panel", "QMdiArea"},    {"layoutWidget", "QWidget"},
                 {"tabWidget_middle", "QTabWidget"}, {"tab_Log", "QWidget"},   {"log_browser", "QTextBrowser"},
                 {"tab_Warn", "QWidget"},          {"warn", "QTextBrowser"},   {"tab_Info", "QWidget"},
                 {"info", "QTextBrowser"},         {"frame_6", "QFrame"},      {"tabWidget_right", "QTabWidget"},
                 {"tabWidget_bottom", "QTabWidget"}, {"tab_Run", "QWidget"},   {"trajectory_slider", "QSlider"},
                 {"menubar", "QMenuBar"},          {"statusbar", "QStatusBar"}};
  for (const auto& row : widgets) {
    SCOPED_TRACE(row.name);
    const QWidget* found = child<QWidget>(w, row.name);
    ASSERT_NE(found, nullptr);
    // inherits() also accepts subclasses, and the actual class name is printed on failure.
    EXPECT_TRUE(found->inherits(row.class_name)) << found->metaObject()->className();
  }
  // The parts of the splitters, in order.
  EXPECT_EQ(w.splitter->widget(0)->objectName(), "frame_4");
  EXPECT_EQ(w.splitter->widget(1)->objectName(), "frame_2");
  EXPECT_EQ(w.splitter->widget(2)->objectName(), "frame_6");
  EXPECT_EQ(w.splitter_2->widget(0)->objectName(), "MDI_frame");
  EXPECT_EQ(w.splitter_3->widget(1), w.tabWidget_bottom);
  EXPECT_EQ(w.MDI_panel->background().color(), QColor(170, 166, 153));
  EXPECT_EQ(w.log_browser->minimumHeight(), 40);
  EXPECT_EQ(w.info->minimumHeight(), 45);

  // Tab areas: tabs at the bottom, the side areas empty, the fixed tabs in front as set.
  for (QTabWidget* area : {w.tabWidget_left, w.tabWidget_right, w.tabWidget_middle, w.tabWidget_bottom})
    EXPECT_EQ(area->tabPosition(), QTabWidget::South);
  EXPECT_EQ(w.tabWidget_left->count(), 0);
  EXPECT_EQ(w.tabWidget_right->count(), 0);
  EXPECT_EQ(tab_texts(w.tabWidget_middle), (std::vector<std::string>{"Log", "Warn", "Info"}));
  // The Info tab is the one in front at start.
  EXPECT_EQ(w.tabWidget_middle->currentWidget(), w.tab_Info);
  EXPECT_EQ(tab_texts(w.tabWidget_bottom), std::vector<std::string>{"Run"});

  // The player buttons, in order in their row, disabled, raised on hover, Run larger.
  const char* names[] = {"toolButton_Stop",  "toolButton_Back",    "toolButton_Tune", "toolButton_Run",
                         "toolButton_Start", "toolButton_Forward", "toolButton_Pause"};
  QHBoxLayout* row = child<QHBoxLayout>(w, "horizontalLayout");
  ASSERT_NE(row, nullptr);
  // The row holds exactly seven items, and index 3, Run, gets the 28×28 icon.
  ASSERT_EQ(row->count(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    QToolButton* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), names[i]);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->iconSize(), i == 3 ? QSize(28, 28) : QSize(16, 16));
    // player_buttons() lists the same buttons in the same order as the row.
    EXPECT_EQ(button, w.player_buttons()[i]);
  }
  EXPECT_FALSE(w.trajectory_slider->isEnabled());
  EXPECT_TRUE(w.trajectory_slider->isHidden());

  // "Settings" has no & marker, unlike the other titles.
  EXPECT_EQ(menu_titles(w.menuBar()),
            (std::vector<std::string>{"&File", "&Edit", "&View", "&Build", "&Select", "&Analyse", "&Compute", "&Tools",
                                      "Settings", "&Window", "&Help"}));
  std::vector<std::string> bars;
  for (QToolBar* bar : w.tool_bars) bars.push_back(plain(bar->windowTitle()));
  EXPECT_EQ(bars, (std::vector<std::string>{"Fast View", "Fast Edit", "Fast Compute", "File", "Build", "Windows",
                                            "Help", "Edit", "Select", "User"}));
  EXPECT_EQ(w.toolBarArea(w.tool_bars[0]), Qt::RightToolBarArea);
  EXPECT_EQ(w.toolBarArea(w.tool_bars[3]), Qt::TopToolBarArea);
  EXPECT_EQ(w.toolBarArea(w.tool_bars[9]), Qt::LeftToolBarArea);
  EXPECT_EQ(w.iconSize(), QSize(32, 32));
  EXPECT_EQ(plain(w.status_label->text()), "Status");
  EXPECT_NE(w.start_picture, nullptr);
}

TEST_F(Shell, menus_and_tool_bars_are_found_by_their_exact_title_or_made_at_the_end) {
  QV::Main_window& w = window();
  // Lookup matches the exact title, & included: "File" does not match "&File", so a new menu is
  // made at the end of the bar.
  EXPECT_EQ(w.menu("&File"), child<QMenu>(w, "menu_File"));
  QMenu* made = w.menu("File");
  EXPECT_NE(made, child<QMenu>(w, "menu_File"));
  EXPECT_EQ(menu_titles(w.menuBar()).back(), "File");
  // The Help tool bar is the seventh in the list, index 6.
  EXPECT_EQ(w.tool_bar("Help"), w.tool_bars[6]);
  QToolBar* extra = w.tool_bar("Extra");
  EXPECT_EQ(w.tool_bars.back(), extra);
  // A tool bar made on demand goes to the end of the list and into the top area.
  EXPECT_EQ(w.toolBarArea(extra), Qt::TopToolBarArea);
}

TEST_F(Shell, showing_the_window_removes_empty_menus_and_hides_empty_tool_bars) {
  QV::Main_window& w = window();
  // Only the File menu (and a menu of the tools) and the Build tool bar get something.
  w.menu("&File")->addAction("&Open");
  w.menu("&Tools")->addAction("&Sort");
  w.tool_bar("Build")->addAction("Build");
  // Showing the window maximises it, removes every menu without actions, and hides every tool bar
  // without actions.
  w.show();
  EXPECT_TRUE(w.isMaximized());
  EXPECT_EQ(menu_titles(w.menuBar()), (std::vector<std::string>{"&File", "&Tools"}));
  for (QToolBar* bar : w.tool_bars) EXPECT_EQ(bar->isVisible(), bar->windowTitle() == "Build") << plain(bar->windowTitle());
  // The panel areas take their sizes: no side panels, the middle tabs 175 pixels high.
  EXPECT_EQ(w.splitter->sizes()[0], 0);
  EXPECT_EQ(w.splitter->sizes()[2], 0);
  EXPECT_EQ(w.splitter_2->sizes()[1], 175);
  // The bottom tabs as low as they can be (10 pixels, or the least their buttons need).
  EXPECT_LE(w.splitter_3->sizes()[1], std::max(10, w.tabWidget_bottom->minimumSizeHint().height()));
  EXPECT_GT(w.splitter_3->sizes()[0], w.splitter_3->sizes()[1]);
}

TEST_F(Shell, model_windows_get_numbered_tabs_that_follow_the_active_window_and_the_current_model) {
  QV::Main_window& w = window();
  QV::New_model_console maker;
  // Four models are made; three get windows now and the fourth later.
  for (const char* name : {"one", "two", "three", "four"}) maker.do_new(name);
  QV::Project& project = QV::Project::instance();
  w.show();
  const char* titles[] = {"/data/models/first.qvl", "second", "/x/third.pdb"};
  std::vector<QMdiSubWindow*> subs;
  for (int i = 0; i < 3; ++i) {
    w.add_window(new Fake_model_window(project.model(i)), titles[i]);
    subs.push_back(w.MDI_panel->subWindowList(QMdiArea::CreationOrder).back());
  }
  EXPECT_EQ(w.start_picture, nullptr);  // the picture goes with the first window
  ASSERT_EQ(w.window_tab_bar->count(), 3);
  // A tab shows the title after its last slash, so "/x/third.pdb" becomes "third.pdb", while the
  // sub-window keeps the full title.
  EXPECT_EQ(plain(w.window_tab_bar->tabText(0)), "first.qvl");
  EXPECT_EQ(plain(w.window_tab_bar->tabText(2)), "third.pdb");
  EXPECT_EQ(plain(subs[0]->windowTitle()), "/data/models/first.qvl");
  // Each tab's data holds a running number, here first, first+1 and first+2.
  const int first = w.window_tab_bar->tabData(0).toInt();
  EXPECT_EQ(w.window_tab_bar->tabData(1).toInt(), first + 1);
  EXPECT_EQ(w.window_tab_bar->tabData(2).toInt(), first + 2);

  // Choosing a tab activates its window, which makes its model current and selects the tab.
  w.window_tab_bar->setCurrentIndex(0);
  EXPECT_EQ(w.MDI_panel->activeSubWindow(), subs[0]);
  EXPECT_EQ(&project.current_model(), &project.model(0));
  w.MDI_panel->setActiveSubWindow(subs[2]);
  EXPECT_EQ(w.window_tab_bar->currentIndex(), 2);
  EXPECT_EQ(&project.current_model(), &project.model(2));

  // Closing the second window takes exactly its tab; numbers are never used again.
  delete subs[1];
  ASSERT_EQ(w.window_tab_bar->count(), 2);
  EXPECT_EQ(plain(w.window_tab_bar->tabText(0)), "first.qvl");
  EXPECT_EQ(plain(w.window_tab_bar->tabText(1)), "third.pdb");
  w.add_window(new Fake_model_window(project.model(3)), "fourth");
  // The fourth window gets first+3 although only two tabs remained, so numbers are never reused.
  EXPECT_EQ(w.window_tab_bar->tabData(2).toInt(), first + 3);

  w.close_all();
  // Sub-windows closed by close_all are deleted later; sending the posted DeferredDelete events
  // makes the deletion happen before the check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.MDI_panel->subWindowList().isEmpty());
}

TEST_F(Shell, the_fixed_tabs_can_not_be_removed_and_a_tab_that_is_not_there_is_reported_not_thrown) {
  QV::Main_window& w = window();
  for (QWidget* fixed : {w.tab_Log, w.tab_Warn, w.tab_Info}) {
    w.tabWidget_middle->setCurrentWidget(fixed);
    // The slot is called by name through the meta-object system, and invokeMethod returns false if
    // no such slot exists. The fixed tabs stay in place.
    ASSERT_TRUE(QMetaObject::invokeMethod(&w, "remove_middle_panel"));
  }
  EXPECT_EQ(w.tabWidget_middle->count(), 3);
  ASSERT_TRUE(QMetaObject::invokeMethod(&w, "remove_bottom_panel"));
  EXPECT_EQ(w.tabWidget_bottom->count(), 1);

  QObject stranger;
  // An object that is no tab gets a warning in the Warn tab and in the log file instead of an
  // exception.
  ASSERT_TRUE(QMetaObject::invokeMethod(&w, "remove_tab", Q_ARG(QObject*, &stranger)));
  EXPECT_NE(plain(w.warn->toPlainText()).find("Can not remove tabBar."), std::string::npos) << plain(w.warn->toPlainText());
  EXPECT_NE(whole_file(root() + "Report/_log.txt").find("Can not remove tabBar."), std::string::npos);
}

TEST_F(Shell, the_log_goes_to_the_file_as_written_and_to_the_log_tab_as_escaped_html) {
  QV::Main_window& w = window();
  // html() turns newlines into <br>, escapes <, > and &, and wraps the result in a coloured font
  // and a pre-wrap span.
  EXPECT_EQ(plain(QV::Main_window::Main_window_log::html("two\nwords <b>@<TRIPOS>ATOM</b> & more\n")),
            " <font color=#316663><span style=\"white-space:pre-wrap\">two<br>words &lt;b&gt;@&lt;TRIPOS&gt;ATOM&lt;/b&gt; "
            "&amp; more<br></span></font>");

  const std::string file = root() + "Report/_log.txt";
  // The log file starts with the program path from the first argument and the working folder.
  const std::string start = "Start at " + plain(QApplication::arguments().value(0)) + "\nWorking folder " + root() + "Work/\n";
  EXPECT_EQ(whole_file(file), start);

  w.log_browser->moveCursor(QTextCursor::Start);  // as if the user clicked at the top
  QV::Logger::instance().write("two\nwords <b>");
  EXPECT_EQ(whole_file(file), start + "two\nwords <b>");
  // The cursor must end at the last position; characterCount includes a final paragraph separator,
  // hence the minus one.
  EXPECT_EQ(w.log_browser->textCursor().position(), w.log_browser->document()->characterCount() - 1);
  QV::Logger::instance().write(" end");
  // Each record at the end, whatever the user clicked; line ends shown as line breaks.
  const std::string shown = plain(w.log_browser->toPlainText());
  // The pattern allows blanks around the line breaks. " end" has no newline before it, so it joins
  // "words <b>".
  EXPECT_TRUE(std::regex_search(shown, std::regex("Working folder [^\n]*\n\\s*two\\s*\nwords <b>\\s*end$"))) << shown;
  EXPECT_NE(plain(w.log_browser->toHtml()).find("color:#316663"), std::string::npos);

  // Once the window is gone the log still reaches the file.
  delete QV::Main_window::existing();
  QV::Logger::instance().write("after");
  // Once the window is gone, writes still append to the file; "after" follows " end" directly
  // because no newline was written.
  EXPECT_EQ(whole_file(file), start + "two\nwords <b> endafter");
}

// The self-tests' summary lines are columns padded with blanks: in the Log tab every blank is
// kept and the columns start at one place on every line.
TEST_F(Shell, the_log_tab_keeps_the_columns_of_the_self_test_summaries_in_line) {
  QV::Main_window& w = window();
  w.tabWidget_middle->setCurrentWidget(w.tab_Log);
  w.show();
  const QV::Text lines[] = {
      QV::Test::summary_line(0, 2, "class QV::Anint_test", 0, false),
      QV::Test::summary_line(12, 117, "class QV::AMBER94_interactions_test", 1.25, false),
      QV::Test::summary_line(1, 0, "class QV::Pdb_test", 0.5, true),
  };
  for (const QV::Text& line : lines) {
    QV::Logger::instance().write(line);
    QV::Logger::instance().write("\n");
  }
  QApplication::processEvents();
  QTextDocument& document = *w.log_browser->document();
  // Asking for the document size forces layout, so the cursorToX values below are real positions.
  document.documentLayout()->documentSize();  // lays the document out
  const std::string shown = plain(document.toPlainText());
  // Where the type name and the duration start on each line, in pixels from the line's start.
  std::vector<double> name_x, duration_x;
  for (const QV::Text& line : lines) {
    const std::string text = line.c_str();
    ASSERT_NE(shown.find(text), std::string::npos) << "blanks lost:\n" << shown;
    const QTextCursor found = document.find(QString::fromStdString(text));
    ASSERT_FALSE(found.isNull()) << text;
    const QTextBlock block = found.block();
    const QTextLayout* layout = block.layout();
    ASSERT_NE(layout, nullptr);
    // The offset of the found line within its block; columns 22 and 59 are then measured from it.
    const int start = found.selectionStart() - block.position();
    // The visual line is taken at column 59 so both x values come from one line. Measuring from
    // the line's own start removes any indent difference.
    const QTextLine row = layout->lineForTextPosition(start + 59);
    ASSERT_TRUE(row.isValid()) << text;
    name_x.push_back(row.cursorToX(start + 22) - row.cursorToX(start));
    duration_x.push_back(row.cursorToX(start + 59) - row.cursorToX(start));
  }
  for (std::size_t k = 1; k < name_x.size(); ++k) {
    // The lines differ in text before these columns, so equal pixel offsets hold only if every
    // blank is kept and the characters before the columns take equal widths.
    EXPECT_EQ(name_x[k], name_x[0]) << lines[k].c_str();
    EXPECT_EQ(duration_x[k], duration_x[0]) << lines[k].c_str();
  }
  EXPECT_GT(duration_x[0], name_x[0]);
}

TEST_F(Shell, a_screenshot_of_the_main_window_is_not_blank) {
  QV::Main_window& w = window();
  w.show();
  QApplication::processEvents();
  // grab() renders the window into a pixmap. The file under KM_BUILD_DIR is removed first so the
  // existence check proves this run saved it.
  const QImage image = w.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const std::string path = std::string(KM_BUILD_DIR) + "/main_window.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(image.save(QString::fromStdString(path)));
  EXPECT_TRUE(std::filesystem::exists(path));
  // The window draws its frame, tabs and browsers: many different colours, not one.
  QSet<QRgb> colours;
  // Every third pixel in both directions is sampled; more than three distinct colours means the
  // window drew its parts.
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3);
  EXPECT_GT(image.width(), 700);
}

TEST_F(Shell, the_help_module_and_the_empty_module_stand_around_the_file_module_in_the_install_order) {
  // Lists the module names in install order.
  auto names = [] {
    std::vector<std::string> out;
    for (int i = 0; i < QV::Module::modules().size(); ++i) out.push_back(QV::Module::modules().at(i).name().c_str());
    return out;
  };
  const std::vector<std::string> before = names();
  // The modules are made once per process: an earlier test here may have made the File module.
  if (std::find(before.begin(), before.end(), "Base") != before.end()) GTEST_SKIP() << "modules made earlier";
  QV::install_menu_modules();
  const std::vector<std::string> listed = names();
  const auto base = std::find(listed.begin(), listed.end(), "Base");
  ASSERT_NE(base, listed.end());
  ASSERT_NE(base, listed.begin());
  ASSERT_NE(base + 1, listed.end());
  // The "!!!" module comes just before Base and Help just after it.
  EXPECT_EQ(*(base - 1), "!!!");
  EXPECT_EQ(*(base + 1), "Help");
  // They add no entry: the Help menu holds the File module's two.
  QV::Module::install_all();
  std::vector<std::string> help;
  for (QAction* a : window().menu("&Help")->actions()) help.push_back(plain(a->text()));
  // The Help menu must hold exactly Contents and About.
  EXPECT_EQ(help, (std::vector<std::string>{"&Contents", "&About"}));
}

TEST_F(Shell, once_the_window_has_its_final_size_the_message_and_run_areas_keep_theirs_and_the_models_get_the_rest) {
  QV::Main_window& w = window();
  // Shown at one size, then made larger, as a window manager maximises it after the show.
  w.resize(800, 600);
  w.show();
  QApplication::processEvents();
  const int bottom_before = w.tabWidget_bottom->height();
  for (const QSize size : {QSize(1200, 900), QSize(1280, 1000)}) {
    SCOPED_TRACE(size.height());
    w.resize(size);
    // Several event rounds let the queued layout changes settle before the sizes are read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const int middle = w.splitter_2->sizes().value(1);
    EXPECT_EQ(middle, 175) << "the message tabs";
    EXPECT_EQ(w.tabWidget_bottom->height(), bottom_before) << "the run strip";
    // The model area takes everything else of its splitter.
    EXPECT_EQ(w.splitter_2->sizes().value(0), w.splitter_2->height() - 175 - w.splitter_2->handleWidth());
  }
}
