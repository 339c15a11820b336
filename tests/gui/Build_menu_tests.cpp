/*
 * Tests the Build menu that the free drawing and build modules install, and its two detect
 * commands. The fixture installs both modules and deletes any panel a test opened. The first test
 * checks that each of the six entries sits in the Build menu, that three also sit on the Build
 * tool bar with their tips, and that installing registers a crystal builder prototype. It then
 * checks that each panel entry opens one panel in its tab area and reuses it. The second test
 * checks that the detect commands make a model when there is none and recompute bonds and
 * molecules from the current distances.
 */
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "Failure_report.h"
#include "Factory/Prototype_repository.h"
#include "Model/Crystal_builder.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Module_build.h"
#include "Module_free_drawing.h"
#include "Panel_build_crystal.h"
#include "Panel_charges.h"
#include "Panel_free_drawing.h"
#include "Panel_sequence.h"
#include "Panel_sequence_editor.h"
#include "Project/Project.h"
#include "Qt_interface.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

class Build_menu : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    // The crystal builder prototype must be missing before install, so the check after install
    // shows that installing the build module is what registered it.
    ASSERT_TRUE(QV::Prototype_repository::instance().find(typeid(QV::Crystal_builder*)).is_empty());
    try {
      QV::Module_free_drawing::instance().install();
      QV::Module_build::instance().install();
    } catch (...) {
      // A module install that throws fails the test with the text of the failure in hand.
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  // existing() gives null for a panel that was never opened, and deleting null does nothing, so
  // each delete here is harmless.
  void TearDown() override {
    delete QV::Panel_free_drawing::existing();
    delete QV::Panel_sequence::existing();
    delete QV::Panel_sequence_editor::existing();
    delete QV::Panel_build_crystal::existing();
    delete QV::Panel_charges::existing();
    Chemistry_shell::TearDown();
  }
  static QAction* action(const char* item) { return QV::Qt_interface::find_action(item); }
  // A menu that is not found counts as not holding the action.
  bool in_menu(QAction* a, const char* menu) const {
    QMenu* m = window().menu(menu);
    return m && m->actions().contains(a);
  }
  bool on_build_bar(QAction* a) const { return window().tool_bar("Build")->actions().contains(a); }
  // Closing may only post a deferred delete, so posted deferred deletes are delivered at once;
  // otherwise existing() could still give the closed panel on the next line.
  static void close(QWidget* panel) {
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(Build_menu, every_entry_stands_in_the_build_menu_and_opens_its_one_panel) {
  const struct {
    const char* item;
    bool on_bar;
    const char* tip;
  } entries[] = {{"&Free drawing", true, "Draw molecule with mouse"},
                 {"Detect bonds", false, ""},
                 {"Detect molecules", false, ""},
                 {"&Chain", true, "Build chain"},
                 {"C&rystal", true, "Build crystal"},
                 {"&Charges", false, ""}};
  for (const auto& e : entries) {
    QAction* a = action(e.item);
    ASSERT_NE(a, nullptr) << e.item;
    EXPECT_TRUE(in_menu(a, "&Build")) << e.item;
    EXPECT_EQ(on_build_bar(a), e.on_bar) << e.item;
    // An empty tip marks an entry whose tooltip is not checked.
    if (*e.tip) {
      EXPECT_EQ(a->toolTip().toStdString(), e.tip) << e.item;
    }
  }
  EXPECT_FALSE(QV::Prototype_repository::instance().find(typeid(QV::Crystal_builder*)).is_empty());

  QV::Main_window& w = window();
  const struct {
    const char* item;
    QWidget* (*existing)();
    QTabWidget* area;
  } panels[] = {
      {"&Free drawing", [] { return static_cast<QWidget*>(QV::Panel_free_drawing::existing()); }, w.tabWidget_right},
      {"C&rystal", [] { return static_cast<QWidget*>(QV::Panel_build_crystal::existing()); }, w.tabWidget_right},
      {"&Charges", [] { return static_cast<QWidget*>(QV::Panel_charges::existing()); }, w.tabWidget_bottom},
      {"&Chain", [] { return static_cast<QWidget*>(QV::Panel_sequence_editor::existing()); }, w.tabWidget_middle},
  };
  // Each entry is triggered twice: the first opens its panel as the current tab of its area, and
  // the second must give the same panel back, not a new one.
  for (const auto& p : panels) {
    action(p.item)->trigger();
    QWidget* first = p.existing();
    ASSERT_NE(first, nullptr) << p.item;
    EXPECT_EQ(p.area->currentWidget(), first) << p.item;
    action(p.item)->trigger();
    EXPECT_EQ(p.existing(), first) << p.item << ": a second panel";
  }
  // By this point the sequence panel is also open, and it stands in the bottom tab area.
  ASSERT_NE(QV::Panel_sequence::existing(), nullptr);
  EXPECT_EQ(w.tabWidget_bottom->indexOf(QV::Panel_sequence::existing()) >= 0, true);

  // A closed drawing panel comes back with its first choices.
  QV::Panel_free_drawing::existing()->toolButton_O->click();
  // O is picked before closing so that the reopened panel, back on C, shows its choices start
  // fresh.
  close(QV::Panel_free_drawing::existing());
  ASSERT_EQ(QV::Panel_free_drawing::existing(), nullptr);
  action("&Free drawing")->trigger();
  ASSERT_NE(QV::Panel_free_drawing::existing(), nullptr);
  EXPECT_EQ(std::string(QV::Panel_free_drawing::existing()->element.symbol()), "C");
}

TEST_F(Build_menu, the_detect_commands_repair_the_current_model_and_make_one_when_there_is_none) {
  // No model exists yet, so Detect bonds must make one instead of failing.
  ASSERT_EQ(QV::Project::instance().model_count(), 0);
  action("Detect bonds")->trigger();
  EXPECT_EQ(QV::Project::instance().model_count(), 1);

  QV::Model& model = QV::Project::instance().current_model();
  QV::Default_builder builder;
  // Two hydrogen molecules far apart, without bonds.
  for (double x : {0.0, 10.0})
    for (double dz : {0.0, 0.74}) builder.add_atom(model, QV::Element("H")).set_position(x, 0, dz);
  action("Detect bonds")->trigger();
  EXPECT_EQ(model.bond_count(), 2);
  action("Detect molecules")->trigger();
  EXPECT_EQ(model.molecule_count(), 2);
  // Detecting again replaces what the distances no longer give: the pulled-apart pair loses its bond.
  model.atom(3).set_position(10, 0, 5);
  action("Detect bonds")->trigger();
  EXPECT_EQ(model.bond_count(), 1);
}

}  // namespace
