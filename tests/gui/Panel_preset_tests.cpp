/*
 * Tests the preset panel that the preset module installs in the left area under the tab "Theme".
 * It checks that the panel opens with Liquid chosen and that choosing another preset only moves
 * the checked button and which label is greyed. It checks that All models gives every model the
 * chosen preset's force field, temperature and ad hoc switch, and that it does nothing when there
 * is no model. The fixture installs the energy and preset modules before each test and deletes any
 * panel still open afterwards.
 */
#include "Chemistry_shell.h"

#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Failure_report.h"
#include "Measures/Temperature_unit.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Module_energy.h"
#include "Module_preset.h"
#include "Panel_preset.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Simulations/MD_simulator.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Preset_panel : public km_test::Chemistry_shell {
 protected:
  // The energy module is installed before the preset module. An exception from either becomes a
  // test failure carrying the message that failure_in_hand holds.
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_energy::instance().install();
      QV::Module_preset::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  void TearDown() override {
    // A panel left open by the test is deleted before the shell's own teardown runs, so existing()
    // is null at the start of the next test.
    if (QV::Panel_preset* panel = QV::Panel_preset::existing()) delete panel;
    Chemistry_shell::TearDown();
  }
  // The menu item is looked up by its text. The tests compare its checked state with QV::ad_hoc,
  // since the two must agree.
  static QAction* ad_hoc_action() { return QV::Qt_interface::find_action("&Ad hoc"); }
  static std::string force_field_name(QV::Model& model) { return QV::force_field(model.kit()).name.c_str(); }
  // The value is compared with the rows' kelvin figures, so it is read from the first simulator
  // only.
  static double temperature(QV::Model& model) { return model.kit().first_simulator().temperature().value; }
  std::string warnings() const { return window().warn->toPlainText().toStdString(); }
};

}  // namespace

TEST_F(Preset_panel, stands_in_the_left_area_from_installation_with_the_liquid_preset_chosen_and_comes_back_so) {
  // The second round checks that the panel rebuilt by the Theme action at the end of the first
  // round comes back in the same state.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QV::Panel_preset* panel = QV::Panel_preset::existing();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(window().tabWidget_left->currentWidget(), panel);
    EXPECT_EQ(window().tabWidget_left->tabText(window().tabWidget_left->currentIndex()).toStdString(), "Theme");
    EXPECT_TRUE(panel->toolButton_Liquid->isChecked());
    EXPECT_TRUE(panel->label_Liquid->isEnabled());
    EXPECT_FALSE(panel->label_Implicit->isEnabled());
    EXPECT_FALSE(panel->label_Quantum->isEnabled());
    EXPECT_TRUE(panel->pushButton_Current_model->isHidden());
    // Choosing another preset moves the selection and the greying, nothing else.
    QV::Project::instance().current_model();
    panel->toolButton_Quantum->click();
    EXPECT_FALSE(panel->toolButton_Liquid->isChecked());
    EXPECT_TRUE(panel->label_Quantum->isEnabled());
    EXPECT_FALSE(panel->label_Liquid->isEnabled());
    EXPECT_FALSE(QV::ad_hoc);
    EXPECT_FALSE(ad_hoc_action()->isChecked());
    // Closed, Settings > "&Theme" brings a fresh panel.
    panel->close();
    // Closing only schedules the deletion. Sending the deferred-delete events makes it happen now,
    // so existing() can be checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(QV::Panel_preset::existing(), nullptr);
    QV::Qt_interface::find_action("&Theme")->trigger();
  }
}

TEST_F(Preset_panel, all_models_get_the_force_field_temperature_and_ad_hoc_state_of_the_chosen_preset) {
  struct Row {
    const char* preset;
    const char* force_field;  // empty: the model keeps its own
    double kelvin;
    bool ad_hoc;
  };
  // The Quantum row names no force field, so each model is expected to keep the OPLS set below.
  const Row rows[] = {{"toolButton_Liquid", "AMBER94", 298.15, false},
                      {"toolButton_Implicit", "A94-A1", 50.0, false},
                      {"toolButton_Quantum", "", 50.0, true}};
  std::vector<QV::Model*> models;
  for (const char* name : {"first", "second"}) {
    QV::New_model(name).execute();
    models.push_back(&QV::Project::instance().current_model());
  }
  QV::Panel_preset& panel = QV::Panel_preset::instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.preset);
    // Every model starts elsewhere: another force field, another temperature, the switch the
    // other way.
    for (QV::Model* m : models) {
      QV::set_force_field(m->kit(), "OPLS");
      QV::Temperature_unit t;
      t.value = 123.0;
      m->kit().first_simulator().set_temperature(t);
    }
    // The switch is first put the other way from the row, so the test can see All models change
    // it. For Quantum (true), a checked item is triggered once, which leaves ad_hoc false before
    // the click.
    if (ad_hoc_action()->isChecked() == row.ad_hoc) ad_hoc_action()->trigger();
    ASSERT_NE(QV::ad_hoc, row.ad_hoc);
    panel.findChild<QToolButton*>(row.preset)->click();
    panel.pushButton_All_models->click();
    for (QV::Model* m : models) {
      EXPECT_EQ(force_field_name(*m), *row.force_field ? row.force_field : "OPLS");
      EXPECT_DOUBLE_EQ(temperature(*m), row.kelvin);
    }
    EXPECT_EQ(QV::ad_hoc, row.ad_hoc);
    EXPECT_EQ(ad_hoc_action()->isChecked(), row.ad_hoc);
  }
  // The shipped force fields were all found.
  EXPECT_EQ(warnings().find("was not found"), std::string::npos) << warnings();
}

TEST_F(Preset_panel, all_models_without_a_model_changes_nothing_not_even_the_ad_hoc_item) {
  // This test relies on starting with no model at all.
  ASSERT_EQ(QV::Project::instance().model_count(), 0);
  QV::Panel_preset& panel = QV::Panel_preset::instance();
  panel.toolButton_Quantum->click();
  panel.pushButton_All_models->click();
  // Quantum alone sets ad hoc. With no model to apply it to, both the flag and the menu item stay
  // false.
  EXPECT_FALSE(QV::ad_hoc);
  EXPECT_FALSE(ad_hoc_action()->isChecked());
  EXPECT_EQ(QV::Project::instance().model_count(), 0);
}
