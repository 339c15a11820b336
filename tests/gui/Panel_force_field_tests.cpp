/*
 * Runs the force-field panel against real models. SetUp copies two residue files into Work and
 * installs the base and energy modules. typed_model then opens a residue in a new model window and
 * types it through "Assign &FF types", with a dialog callback that picks the named scheme. The
 * panel is reached through its "&Force field" menu entry. The tests check that the panel shows and
 * edits the current model's force field and that its edits change the energies. They also check
 * that renewing it never writes back, that it follows the active window and that a closed panel is
 * rebuilt fresh. TearDown deletes any panel left over, so each test starts without one.
 */
#include "Chemistry_shell.h"

#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Dialog_choose.h"
#include "Failure_report.h"
#include "Interaction/Common_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Model_view.h"
#include "Model/New_model.h"
#include "Model/Replica.h"
#include "Module_base.h"
#include "Module_energy.h"
#include "Panel_force_field.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using km_test::Shell;
using QV::Panel_force_field;

// The shell with the File and Compute menus installed (the File menu's install reads the fine
// types), the shipped force fields and two capped amino acids of the residue repository.
class Force_field_panel : public km_test::Chemistry_shell {
 protected:
  // The residues are copied into Work with overwrite, so a rerun replaces an earlier copy and
  // opening a model reads only the working copy. Any exception from installing the modules becomes
  // a fatal failure carrying the failure text, and gtest then skips the test body.
  void SetUp() override {
    Chemistry_shell::SetUp();
    for (const char* residue : {"Alanine.qvl", "Glycine.qvl"})
      fs::copy_file(fs::path(KM_SOURCE_DIR) / "data/Repository/- Amino Acids" / residue, root() + "Work/" + residue,
                    fs::copy_options::overwrite_existing);
    try {
      QV::Module_base::instance().install();
      QV::Module_energy::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  // Deleting the panel first means the next test's menu entry must build a new one instead of
  // finding this one.
  void TearDown() override {
    delete Panel_force_field::existing();
    Chemistry_shell::TearDown();
  }

  // A new model in its own window, read from the working copy of a residue file and typed with
  // the named force field through "Assign &FF types".
  QV::Model& typed_model(const char* residue, const char* scheme) {
    // Executing New_model makes the new model current, and the reference taken on the next line
    // depends on that order.
    QV::New_model make(QV::Text("New"));
    make.execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open((root() + "Work/" + residue).c_str(), "auto detect");
    assign(scheme);
    return model;
  }
  // Chooses the scheme in the dialog of "Assign &FF types".
  void assign(const char* scheme) {
    // The callback chooses the item that matches the scheme exactly. If there is none it rejects
    // the dialog and leaves found false, so the assertion names the scheme. A fatal ASSERT here
    // returns only from assign, not from the calling test.
    bool found = false;
    answer_dialogs([&](QDialog& d) {
      auto& choose = dynamic_cast<QV::Dialog_choose&>(d);
      const auto items = choose.listWidget->findItems(scheme, Qt::MatchExactly);
      if (items.isEmpty()) return int(QDialog::Rejected);
      found = true;
      choose.listWidget->setCurrentItem(items.front());
      return int(QDialog::Accepted);
    });
    trigger("Assign &FF types");
    ASSERT_TRUE(found) << scheme << " is not among the schemes";
  }
  // The model's current force field. Assigning a new scheme replaces this object, so a reference
  // taken before a reassignment points at the old one.
  static QV::Force_field& field(QV::Model& model) { return QV::force_field(model.kit()); }
  // The panel the menu entry brings forward.
  Panel_force_field& opened_panel() {
    // Throws rather than asserting because it must return a reference; a gtest fatal assertion
    // cannot be used in a function that returns a value.
    trigger("&Force field");
    Panel_force_field* panel = Panel_force_field::existing();
    if (!panel) throw std::runtime_error("the menu entry made no panel");
    return *panel;
  }
  // The model's force-field term after an energy-only evaluation.
  static const QV::Common_interactions& evaluated(QV::Model& model) {
    // Finds the model's Common_interactions member and runs an energy-only evaluation, so the
    // component energies read afterwards match the force field's current values.
    auto* common = dynamic_cast<QV::Common_interactions*>(model.kit().interactions().member());
    if (!common) throw std::runtime_error("no force-field term");
    common->energy();
    return *common;
  }
  // The total energy that Ctrl+E reports last.
  double reported_energy() {
    // Triggers the Energy command and reads the number after the last "Energy " in the info pane,
    // since earlier reports stay in the pane. If parsing fails, the result is NaN with a non-fatal
    // failure, so any comparison the caller makes with it fails too.
    QAction* energy = QV::Qt_interface::find_action("&Energy");
    if (!energy) throw std::runtime_error("no energy command");
    energy->trigger();
    const std::string shown = plain(window().info->toPlainText());
    const auto at = shown.rfind("Energy ");
    double e = NAN;
    if (at == std::string::npos || std::sscanf(shown.c_str() + at, "Energy %lg", &e) != 1)
      ADD_FAILURE() << "no energy reported: " << shown;
    return e;
  }
  std::string warnings() const { return plain(window().warn->toPlainText()); }
  // Closing a panel deletes it through a deferred delete. Sending the posted deferred-delete
  // events makes that happen now instead of at a later turn of the event loop.
  static void delete_closed_widgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// The spin-box tolerances are half a step of each box's last decimal: 0.005 for the two-decimal
// permittivity, 5e-4 for the three-decimal Rm, and 5e-7 for the six-decimal scales and I.
TEST_F(Force_field_panel, shows_the_current_force_field_and_follows_its_replacement) {
  QV::Model& model = typed_model("Alanine.qvl", "AMBER94");
  QV::Force_field& f = field(model);
  ASSERT_EQ(f.missing_count, 0);
  // AMBER94 as published: 1-4 electrostatics scaled by 1/1.2, 1-4 Van der Waals by 1/2.
  EXPECT_NEAR(f.scale_14_electrostatic, 1 / 1.2, 1e-4);
  EXPECT_DOUBLE_EQ(f.scale_14_van_der_Waals, 0.5);

  Panel_force_field& panel = opened_panel();
  QV::Main_window& w = window();
  ASSERT_EQ(w.tabWidget_right->currentWidget(), &panel);
  EXPECT_EQ(plain(w.tabWidget_right->tabText(w.tabWidget_right->indexOf(&panel))), "FF");
  EXPECT_EQ(plain(panel.label_Name->text()),
            "<span style=\" font-size:13pt; font-style:italic;\">" + std::string(f.name.c_str()) + "</span>");
  EXPECT_EQ(std::string(f.name.c_str()), "AMBER94");
  EXPECT_NEAR(panel.doubleSpinBox_eps->value(), f.dielectric, 0.005);
  EXPECT_NEAR(panel.doubleSpinBox_14_Electrostatic->value(), f.scale_14_electrostatic, 5e-7);
  EXPECT_NEAR(panel.doubleSpinBox_14_VdW->value(), f.scale_14_van_der_Waals, 5e-7);
  EXPECT_NEAR(panel.doubleSpinBox_Rm->value(), f.rough_hydrophobic[0], 5e-4);
  EXPECT_NEAR(panel.doubleSpinBox_I->value(), f.I_values[0], 5e-7);
  EXPECT_EQ(plain(panel.label_sigma->text()), "Sigma   is " + std::string(f.sigma_rule.c_str()));
  EXPECT_EQ(plain(panel.label_epsilon->text()), "Epsilon is " + std::string(f.epsilon_rule.c_str()));
  EXPECT_EQ(std::string(f.sigma_rule.c_str()), "arithmetical");
  EXPECT_EQ(std::string(f.epsilon_rule.c_str()), "geometrical");
  // The rules are only shown; I is kept but not shown.
  for (QWidget* hidden : {static_cast<QWidget*>(panel.comboBox_sigma), static_cast<QWidget*>(panel.comboBox_epsilon),
                          static_cast<QWidget*>(panel.label_I), static_cast<QWidget*>(panel.doubleSpinBox_I)})
    EXPECT_TRUE(panel.isHidden() || hidden->isHidden()) << plain(hidden->objectName());
  EXPECT_FALSE(panel.doubleSpinBox_Rm->isHidden());

  // A new force field for the model (hint 2) is shown at once, with its own values.
  assign("OPLS");
  QV::Force_field& opls = field(model);
  ASSERT_NE(&opls, &f);
  EXPECT_EQ(std::string(opls.name.c_str()), "OPLS");
  ASSERT_NE(opls.scale_14_electrostatic, 1 / 1.2);
  EXPECT_NE(plain(panel.label_Name->text()).find(">OPLS<"), std::string::npos) << plain(panel.label_Name->text());
  EXPECT_NEAR(panel.doubleSpinBox_14_Electrostatic->value(), opls.scale_14_electrostatic, 5e-7);
  EXPECT_NEAR(panel.doubleSpinBox_14_VdW->value(), opls.scale_14_van_der_Waals, 5e-7);
  EXPECT_EQ(warnings(), "");
}

// With no model at all, opening the panel must make one (count 0 to 1) and show that model's force
// field.
TEST_F(Force_field_panel, with_no_model_the_panel_shows_the_force_field_of_a_new_one) {
  QV::Project& project = QV::Project::instance();
  ASSERT_EQ(project.model_count(), 0);
  Panel_force_field& panel = opened_panel();
  ASSERT_EQ(project.model_count(), 1);
  QV::Model& made = project.current_model();
  const QV::Force_field& f = field(made);
  EXPECT_EQ(plain(panel.label_Name->text()),
            "<span style=\" font-size:13pt; font-style:italic;\">" + std::string(f.name.c_str()) + "</span>");
  EXPECT_NEAR(panel.doubleSpinBox_Rm->value(), f.rough_hydrophobic[0], 5e-4);
  EXPECT_EQ(warnings(), "");
}

// Expected bounds per box: permittivity 1 to 99.99 with 2 decimals, the 1-4 scales 0 to 99 with 6
// decimals, Rm 0 to 1e9 with 3 decimals, and I 0 to 1e9 with 6 decimals.
TEST_F(Force_field_panel, the_boxes_keep_the_ranges_and_decimals_of_their_fields) {
  Panel_force_field& panel = opened_panel();
  const struct {
    QDoubleSpinBox* box;
    double maximum;
    int decimals;
  } cases[] = {{panel.doubleSpinBox_eps, 99.99, 2},
               {panel.doubleSpinBox_14_Electrostatic, 99, 6},
               {panel.doubleSpinBox_14_VdW, 99, 6},
               {panel.doubleSpinBox_Rm, 1e9, 3},
               {panel.doubleSpinBox_I, 1e9, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(plain(c.box->objectName()));
    // No medium has a permittivity below the vacuum's.
    EXPECT_EQ(c.box->minimum(), c.box == panel.doubleSpinBox_eps ? 1 : 0);
    EXPECT_EQ(c.box->maximum(), c.maximum);
    EXPECT_EQ(c.box->decimals(), c.decimals);
  }
}

// Going from permittivity 1 to 4 must make the electrostatic energy exactly a quarter, within
// 1e-12 relative. The reported total must then move by the same difference as the electrostatic
// energy.
TEST_F(Force_field_panel, each_edit_goes_into_the_force_field_and_changes_the_energy) {
  QV::Model& model = typed_model("Alanine.qvl", "AMBER94");
  QV::Force_field& f = field(model);
  Panel_force_field& panel = opened_panel();

  // The electrostatic energy goes with 1 / permittivity, and Ctrl+E's total with it.
  ASSERT_EQ(f.dielectric, 1);
  const double e1 = evaluated(model).electrostatic_energy();
  ASSERT_GT(std::fabs(e1), 0.01) << "the residue's charges give an electrostatic energy";
  const double total1 = reported_energy();
  panel.doubleSpinBox_eps->setValue(4);
  EXPECT_EQ(f.dielectric, 4);
  const double e4 = evaluated(model).electrostatic_energy();
  EXPECT_NEAR(e4 / e1, 0.25, 1e-12);
  // Ctrl+E shows six significant digits.
  const double total4 = reported_energy();
  // The tolerance of 1e-5 times the summed magnitudes covers rounding both totals to the displayed
  // precision.
  EXPECT_NEAR(total4 - total1, e4 - e1, 1e-5 * (std::fabs(total1) + std::fabs(total4)));

  // Each 1-4 scale enters its component linearly through the 1-4 pairs only.
  const struct {
    QDoubleSpinBox* box;
    double QV::Force_field::*scale;
    double (QV::Common_interactions::*energy)() const;
  } scales[] = {
      {panel.doubleSpinBox_14_Electrostatic, &QV::Force_field::scale_14_electrostatic,
       &QV::Common_interactions::electrostatic_energy},
      {panel.doubleSpinBox_14_VdW, &QV::Force_field::scale_14_van_der_Waals, &QV::Common_interactions::van_der_Waals_energy},
  };
  for (const auto& c : scales) {
    SCOPED_TRACE(plain(c.box->objectName()));
    double e[3];
    for (int k : {0, 1, 2}) {
      // The scale takes the values 0, 0.5 and 1.0. Equal steps in energy between them show a
      // linear dependence, and a step above 1e-3 shows the scale is actually used.
      c.box->setValue(0.5 * k);
      ASSERT_EQ(f.*c.scale, 0.5 * k);
      e[k] = (evaluated(model).*c.energy)();
    }
    EXPECT_GT(std::fabs(e[1] - e[0]), 1e-3) << "the residue has 1-4 pairs";
    // The relative 1e-9 bound has an absolute floor of 1e-12 so that a very small step still gets
    // a usable tolerance.
    EXPECT_NEAR(e[2] - e[1], e[1] - e[0], 1e-9 * std::fabs(e[1] - e[0]) + 1e-12);
  }

  // Rm is the reach of the electrostatics: below every nonbonded distance, with the 1-4 pairs
  // scaled to nothing, no electrostatic energy is left.
  panel.doubleSpinBox_14_Electrostatic->setValue(0);
  ASSERT_GT(f.rough_hydrophobic[0], 8);
  const double reaching = evaluated(model).electrostatic_energy();
  ASSERT_GT(std::fabs(reaching), 1e-3);
  panel.doubleSpinBox_Rm->setValue(0.5);
  EXPECT_EQ(f.rough_hydrophobic[0], 0.5);
  EXPECT_EQ(evaluated(model).electrostatic_energy(), 0);
  panel.doubleSpinBox_Rm->setValue(12);
  EXPECT_DOUBLE_EQ(evaluated(model).electrostatic_energy(), reaching);
  EXPECT_EQ(warnings(), "");
}

// A permittivity of 0 makes the Coulomb terms no numbers: the box refuses it, and an energy that
// is not a finite number (a force field read with such a value) is an error, never a result.
TEST_F(Force_field_panel, a_permittivity_that_makes_no_sense_is_refused_and_a_non_finite_energy_is_an_error) {
  QV::Model& model = typed_model("Alanine.qvl", "AMBER94");
  QV::Force_field& f = field(model);
  Panel_force_field& panel = opened_panel();
  panel.doubleSpinBox_eps->setValue(4);
  ASSERT_EQ(f.dielectric, 4);
  // The box clamps a typed 0 to its minimum of 1. That is an ordinary change from 4 to 1, so it
  // reaches the field without a warning.
  panel.doubleSpinBox_eps->setValue(0);  // as typed: the box holds at its minimum
  EXPECT_EQ(f.dielectric, 1);
  EXPECT_EQ(warnings(), "");
  // Calling the setter directly gets past the box. The setter refuses 0 with a warning, leaves the
  // field at 1 and keeps the box at 1.
  panel.set_dielectric_permittivity(0);  // past the box
  EXPECT_EQ(f.dielectric, 1);
  EXPECT_NE(warnings().find("A dielectric permittivity of 0 makes no physical sense"), std::string::npos) << warnings();
  EXPECT_EQ(panel.doubleSpinBox_eps->value(), 1);

  // Written straight into the force field, as a file read with such a value would leave it. The
  // Energy command must then warn about a non-finite result and its cause, without naming a source
  // file.
  f.dielectric = 0;
  const std::string info_before = plain(window().info->toPlainText());
  QV::Qt_interface::find_action("&Energy")->trigger();
  const std::string w = warnings();
  EXPECT_NE(w.find("not a finite number"), std::string::npos) << w;
  EXPECT_NE(w.find("dielectric permittivity of 0"), std::string::npos) << w;
  EXPECT_EQ(w.find(".cpp"), std::string::npos) << "the user reads the cause, not a source file: " << w;
  const std::string info_after = plain(window().info->toPlainText());
  // Searching from the old text's length looks only at what this command added. No new "Energy "
  // report and no "nan" may appear there or in the status line.
  EXPECT_EQ(info_after.find("Energy ", info_before.size()), std::string::npos) << info_after;
  EXPECT_EQ(info_after.find("nan"), std::string::npos) << info_after;
  EXPECT_EQ(plain(window().status_label->text()).find("nan"), std::string::npos);
}

TEST_F(Force_field_panel, renewing_writes_nothing_back_and_shows_a_large_value_clamped) {
  QV::Model& model = typed_model("Alanine.qvl", "AMBER94");
  QV::Force_field& f = field(model);
  Panel_force_field& panel = opened_panel();
  f.dielectric = 150;
  f.rough_hydrophobic[0] = 7.25;
  // Renewing loads the field's values into the boxes. The permittivity box clamps 150 to its
  // maximum of 99.99, but that clamped value must not flow back, so the field keeps 150.
  panel.renew(QV::Model_event::moved);
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_eps->value(), 99.99);
  EXPECT_EQ(f.dielectric, 150) << "the box's clamped value went back into the force field";
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Rm->value(), 7.25);
  // An edit then sets what the box shows.
  panel.doubleSpinBox_eps->setValue(80);
  EXPECT_EQ(f.dielectric, 80);
}

// The two models get different scheme names and different Rm values (11 and 9), so what the panel
// shows reveals which model it follows. The third case returns to alanine to check switching back.
TEST_F(Force_field_panel, follows_the_active_model_window_and_edits_its_force_field_only) {
  QV::Model& alanine = typed_model("Alanine.qvl", "AMBER94");
  QV::Model& glycine = typed_model("Glycine.qvl", "OPLS");
  QV::Force_field& amber = field(alanine);
  QV::Force_field& opls = field(glycine);
  amber.rough_hydrophobic[0] = 11;
  opls.rough_hydrophobic[0] = 9;
  Panel_force_field& panel = opened_panel();

  // Each model window is matched through its Model_view's model, so the loop does not depend on
  // the order of the sub-windows.
  QMdiSubWindow* windows[2] = {nullptr, nullptr};
  for (QMdiSubWindow* sub : window().MDI_panel->subWindowList()) {
    auto* view = dynamic_cast<QV::Model_view*>(sub->widget());
    if (view && &view->model() == &alanine) windows[0] = sub;
    if (view && &view->model() == &glycine) windows[1] = sub;
  }
  ASSERT_TRUE(windows[0] && windows[1]);
  const struct {
    QMdiSubWindow* window;
    QV::Force_field* shown;
    QV::Force_field* other;
  } cases[] = {{windows[0], &amber, &opls}, {windows[1], &opls, &amber}, {windows[0], &amber, &opls}};
  // The permittivity rises to 3, 4 and 5, so each setValue really changes the box. An unchanged
  // value would emit no change signal and would write nothing.
  double permittivity = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown->name.c_str());
    window().MDI_panel->setActiveSubWindow(c.window);
    // Activating a sub-window must make its model current, and has_force_field is checked before
    // the current model's force field is read.
    ASSERT_EQ(QV::Project::instance().current_model().kit().replica().has_force_field() &&
                  &field(QV::Project::instance().current_model()) == c.shown,
              true);
    EXPECT_NE(plain(panel.label_Name->text()).find(">" + std::string(c.shown->name.c_str()) + "<"), std::string::npos);
    EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Rm->value(), c.shown->rough_hydrophobic[0]);
    EXPECT_NEAR(panel.doubleSpinBox_14_Electrostatic->value(), c.shown->scale_14_electrostatic, 5e-7);
    const double kept = c.other->dielectric;
    permittivity += 1;
    panel.doubleSpinBox_eps->setValue(permittivity);
    EXPECT_EQ(c.shown->dielectric, permittivity);
    EXPECT_EQ(c.other->dielectric, kept);
  }
}

TEST_F(Force_field_panel, the_menu_entry_opens_one_panel_and_a_closed_one_comes_back_fresh) {
  QV::Model& model = typed_model("Alanine.qvl", "AMBER94");
  // The entry stands in the Settings menu right after "Assign &FF types".
  QAction* entry = QV::Qt_interface::find_action("&Force field");
  ASSERT_NE(entry, nullptr);
  QMenu* settings = nullptr;
  for (QAction* top : window().menuBar()->actions())
    if (top->menu() && top->text() == "Settings") settings = top->menu();
  ASSERT_NE(settings, nullptr);
  const auto items = settings->actions();
  const int at = items.indexOf(entry);
  ASSERT_GT(at, 0);
  EXPECT_EQ(plain(items[at - 1]->text()), "Assign &FF types");

  QTabWidget* right = window().tabWidget_right;
  const int tabs_before = right->count();
  Panel_force_field& first = opened_panel();
  // A second trigger must bring forward the same panel, and it adds only one tab.
  EXPECT_EQ(&opened_panel(), &first);
  EXPECT_EQ(right->count(), tabs_before + 1);
  EXPECT_EQ(right->currentWidget(), &first);

  // A closed panel is deleted with its tab; the entry then builds a new one from the force field.
  first.doubleSpinBox_Rm->setValue(6);
  QPointer<Panel_force_field> old(&first);
  first.close();
  delete_closed_widgets();
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(Panel_force_field::existing(), nullptr);
  EXPECT_EQ(right->count(), tabs_before);
  field(model).rough_hydrophobic[0] = 7.5;
  Panel_force_field& second = opened_panel();
  EXPECT_EQ(right->count(), tabs_before + 1);
  EXPECT_EQ(right->currentWidget(), &second);
  EXPECT_DOUBLE_EQ(second.doubleSpinBox_Rm->value(), 7.5);
  // The closed panel's listeners went with it: a change of the model reaches only the new one.
  field(model).rough_hydrophobic[0] = 8.5;
  // If the closed panel's listeners had stayed attached, this notification would reach widgets
  // that were already deleted. Only the new panel may update, to 8.5.
  model.kit().notify(QV::Model_event::moved);
  EXPECT_DOUBLE_EQ(second.doubleSpinBox_Rm->value(), 8.5);
  EXPECT_EQ(warnings(), "");
}

// Without the chemistry started, models are made without a force field.
TEST_F(Shell, a_model_without_a_force_field_shows_an_empty_panel_that_edits_nothing) {
  QV::Model& model = QV::Project::instance().current_model();
  ASSERT_FALSE(model.kit().replica().has_force_field());
  // The fixture here is the plain Shell, so the panel comes from instance() and is deleted at the
  // end of this test, with no TearDown of Force_field_panel to do it.
  Panel_force_field& panel = Panel_force_field::instance();
  EXPECT_EQ(plain(panel.label_Name->text()), "<span style=\" font-size:13pt; font-style:italic;\"></span>");
  EXPECT_EQ(plain(panel.label_sigma->text()), "Sigma   is ");
  EXPECT_EQ(plain(panel.label_epsilon->text()), "Epsilon is ");
  // All five boxes are disabled when the model has no force field.
  for (QDoubleSpinBox* box : {panel.doubleSpinBox_eps, panel.doubleSpinBox_14_Electrostatic, panel.doubleSpinBox_14_VdW,
                              panel.doubleSpinBox_Rm, panel.doubleSpinBox_I})
    EXPECT_FALSE(box->isEnabled()) << plain(box->objectName());
  // A change of the model renews the panel without a failure; an edit forced through is refused.
  model.kit().notify(QV::Model_event::moved);
  // Calling the setter directly gets past the disabled box. With no force field it must refuse the
  // edit and report it in the warnings.
  panel.set_Rm(5);
  EXPECT_NE(plain(window().warn->toPlainText()).find("no force field"), std::string::npos)
      << plain(window().warn->toPlainText());
  delete &panel;
}

}  // namespace
