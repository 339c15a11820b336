/*
 * Tests the Panel base class. It checks docking by dock name into one of four tab areas, and the
 * single instance given by Dynamic_singleton, which comes forward when shown and is built anew
 * after closing. It checks how the Run tab's player buttons pass between panels through activate
 * and take_player_buttons, and how a held calculation keeps them. It checks the fallback to the
 * project's current model, and the about dialog's text and reuse. Two small calculation panels
 * record activations, Run clicks and stop_run calls, so the tests can see which panel the buttons
 * served.
 */
#include "Shell_fixture.h"

#include "Dynamic_singleton.h"
#include "Graphic_configuration.h"
#include "Model/Model.h"
#include "Panel.h"
#include "Panel_about.h"
#include "Project/Project.h"
#include "Util/Text.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

using km_test::Shell;

namespace {

// A calculation panel as the optimise panel is one: Run starts, Stop ends.
class Calculation_panel : public QV::Panel, public QV::Dynamic_singleton<Calculation_panel> {
 public:
  // The panel docks in the right area under the tab text "Optimize".
  Calculation_panel() : Panel("Optimize", "right") {}
  void activate(bool on) override {
    activations.push_back(on);
    // When take_player_buttons returns false, the panel neither connects Run nor enables it. The
    // call is still recorded in activations.
    if (!take_player_buttons(on)) return;
    QV::Main_window& w = QV::Main_window::instance();
    // Each Run click that reaches this panel adds one to runs. After the panel is deactivated,
    // clicks no longer count, as the second test checks.
    connect(w.toolButton_Run, &QToolButton::clicked, this, [this] { ++runs; });
    w.toolButton_Run->setEnabled(true);
  }
  // Counts stop requests. Closing the main window during a held run must call this exactly once.
  void stop_run() override { ++stops; }
  std::vector<bool> activations;
  int runs = 0;
  int stops = 0;
};

class Other_calculation_panel : public QV::Panel, public QV::Dynamic_singleton<Other_calculation_panel> {
 public:
  Other_calculation_panel() : Panel("CP2K", "right") {}
  void activate(bool on) override {
    if (!take_player_buttons(on)) return;
    connect(QV::Main_window::instance().toolButton_Run, &QToolButton::clicked, this, [this] { ++runs; });
    QV::Main_window::instance().toolButton_Run->setEnabled(true);
  }
  void stop_run() override { ++stops; }
  int runs = 0;
  int stops = 0;
};

class Plain_panel : public QV::Panel {
 public:
  explicit Plain_panel(const char* dock) : Panel("Plain", dock) {}
};

}  // namespace

TEST_F(Shell, a_panel_docks_by_its_dock_name_without_coming_forward) {
  QV::Main_window& w = window();
  const struct {
    const char* dock;
    QTabWidget* area;
  } cases[] = {{"right", w.tabWidget_right},
               {"left", w.tabWidget_left},
               {"middle", w.tabWidget_middle},
               {"bottom", w.tabWidget_bottom},
               {"Right", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dock);
    Plain_panel* panel = new Plain_panel(c.dock);
    if (!c.area) {
      EXPECT_EQ(panel->parentWidget(), nullptr);
      // No tab area owns this panel, so it must be deleted by hand.
      delete panel;
      continue;
    }
    const int index = c.area->indexOf(panel);
    ASSERT_GE(index, 0);
    EXPECT_EQ(plain(c.area->tabText(index)), "Plain");
    // A first tab becomes current anyway. Only with another tab already present can the test see
    // that docking does not bring the panel forward.
    if (c.area->count() > 1) {
      EXPECT_NE(c.area->currentWidget(), panel);
    }
    EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
  }
}

TEST_F(Shell, a_panel_exists_once_comes_forward_when_shown_and_is_made_anew_after_closing) {
  QV::Main_window& w = window();
  w.show();
  Calculation_panel& panel = Calculation_panel::instance();
  // Asking for the instance and showing it twice must not add a second tab, so the count stays 1.
  panel.show_panel();
  Calculation_panel::instance().show_panel();
  EXPECT_EQ(&Calculation_panel::instance(), &panel);
  EXPECT_EQ(w.tabWidget_right->count(), 1);
  EXPECT_EQ(w.tabWidget_right->currentWidget(), &panel);
  // Showing a calculation panel also brings the Run tab forward in the bottom area.
  EXPECT_EQ(w.tabWidget_bottom->currentWidget(), w.tab_Run);
  ASSERT_FALSE(panel.activations.empty());
  EXPECT_TRUE(panel.activations.back());

  // The Run button serves the panel; hiding the panel behind another tab disables all seven.
  w.toolButton_Run->click();
  EXPECT_EQ(panel.runs, 1);
  Plain_panel* other = new Plain_panel("right");
  // Putting another tab in front deactivates the panel through activate(false).
  w.tabWidget_right->setCurrentWidget(other);
  EXPECT_FALSE(panel.activations.back());
  for (QToolButton* b : w.player_buttons()) EXPECT_FALSE(b->isEnabled()) << plain(b->objectName());
  w.toolButton_Run->click();
  EXPECT_EQ(panel.runs, 1);

  // Closing deletes it; asking again makes a new panel in a new tab.
  w.tabWidget_right->setCurrentWidget(&panel);
  // The slot is called by name through the meta-object. It closes the panel in front, which
  // deletes it.
  ASSERT_TRUE(QMetaObject::invokeMethod(&w, "remove_right_panel"));
  EXPECT_EQ(Calculation_panel::existing(), nullptr);
  EXPECT_EQ(w.tabWidget_right->count(), 1);
  Calculation_panel::instance().show_panel();
  // Only the Plain panel remained, so the new instance makes the count 2.
  EXPECT_EQ(w.tabWidget_right->count(), 2);
  // A zero count shows that this is a new object and not the deleted one.
  EXPECT_EQ(Calculation_panel::instance().runs, 0);
}

TEST_F(Shell, while_a_calculation_runs_the_player_buttons_stay_with_its_panel) {
  QV::Main_window& w = window();
  w.show();
  Calculation_panel& running = Calculation_panel::instance();
  running.show_panel();
  // The held calculation keeps the buttons. The other panel shown afterwards must not take Run,
  // even with the button enabled again.
  w.hold_calculation(running, "A minimisation");
  Other_calculation_panel& other = Other_calculation_panel::instance();
  other.show_panel();
  w.toolButton_Run->setEnabled(true);
  w.toolButton_Run->click();
  EXPECT_EQ(running.runs, 1);
  EXPECT_EQ(other.runs, 0);

  // Closing the main window while it runs stops the run first.
  w.close();
  EXPECT_EQ(running.stops, 1);
  EXPECT_EQ(other.stops, 0);
  // The run is released before the panels are deleted by hand, because closing the window deletes
  // neither of them.
  w.release_calculation(running);
  delete &other;
  delete &running;
}

TEST_F(Shell, without_a_model_window_a_panel_works_on_the_projects_current_model) {
  EXPECT_EQ(QV::Panel::active_window_widget(), nullptr);
  QV::Model& model = QV::Panel::current_model();
  EXPECT_EQ(&model, &QV::Project::instance().current_model());
}

TEST_F(Shell, the_about_dialog_shows_the_title_version_and_credits_through_the_dialog_seam) {
  const std::string text = QV::Panel_about::about_text().c_str();
  EXPECT_EQ(text.rfind("<table border=\"0\" style=\"border: 3px; border-style: double; border-color: #f4f5ef;\"", 0), 0u);
  EXPECT_NE(text.find("<b><u>Kestrane Morvel</u></b></font></h1>\n<h3><font color=\"#ac7620\" face=\"Verdana\">\n"
                      "Molecular Modelling Suite</font></h3>\n<h4><font color=\"#3a7874\" face=\"Verdana\">\n"
                      "Version 1.7.12</font></h4>\n<p align=\"center\"><font color=\"#316663\">\n<br>\n<br>\n"),
            std::string::npos);
  const std::string end = "</font></p>\n</td>\n<td>&nbsp;</td>\n</tr>\n</table>\n</td>\n</tr>\n</tbody>\n</table>\n";
  // This guard keeps substr from being handed a start past the end, which would throw.
  ASSERT_GT(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;

  const QV::Panel_about* shown = nullptr;
  // Every dialog opened is answered at once as Accepted, and the shown dialog is caught here
  // instead of waiting for a person.
  answer_dialogs([&](QDialog& d) {
    shown = qobject_cast<QV::Panel_about*>(&d);
    return int(QDialog::Accepted);
  });
  QV::Graphic_configuration::Qt_About about;
  about.execute();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, QV::Panel_about::existing());
  EXPECT_EQ(plain(shown->objectName()), "Panel_about");
  EXPECT_EQ(shown->size(), QSize(761, 318));
  EXPECT_EQ(plain(shown->windowTitle()), "About");
  EXPECT_EQ(shown->parentWidget(), &window());
  const std::string plain_text = plain(shown->textBrowser->toPlainText());
  EXPECT_NE(plain_text.find("Kestrane Morvel"), std::string::npos);
  EXPECT_NE(plain_text.find("Version 1.7.12"), std::string::npos);
  // The same dialog next time.
  about.execute();
  EXPECT_EQ(shown, QV::Panel_about::existing());
}
