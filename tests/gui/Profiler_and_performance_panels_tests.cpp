#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/List_interactions.h"
#include "Failure_report.h"
#include "Atom/Point_3D.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Phase_profile.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Module_analyse.h"
#include "Module_energy.h"
#include "Panel_performance.h"
#include "Panel_profiler.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/Multiple_time_step.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "support/Hand_clock.h"
#include "support/Installed.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

// The profiler renews its form at most once per 0.5 s of the performance counter: a test moves
// its hand clock past that before it expects the next notification to show.
constexpr double past_the_refresh_pause = 0.6;

// The shell with the Analyse and Compute menus, the shipped force fields and the display
// parameters of the model windows.
class Speed_panels : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_analyse::instance().install();
      QV::Module_energy::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  void TearDown() override {
    QV::use_pair_lists = true;
    QV::cut_large_forces_on = true;
    Chemistry_shell::TearDown();
  }
  // The current model, read from a copy of the peptide of Debian's pymol-data, evaluated with
  // the AMBER94 force field and Ad hoc defaults for the types a PDB file does not give.
  QV::Model& peptide_model() {
    QV::Model& model = QV::Project::instance().current_model();
    const std::string copy = root() + "Work/pept.pdb";
    fs::copy_file(peptide, copy, fs::copy_options::overwrite_existing);
    model.kit().storable().open(copy.c_str(), "auto detect");
    QV::set_force_field(model.kit(), "AMBER94");
    trigger("&Ad hoc");
    return model;
  }
  int right_tabs_titled(const char* title) const {
    int n = 0;
    for (int i = 0; i < window().tabWidget_right->count(); ++i) n += window().tabWidget_right->tabText(i) == title;
    return n;
  }
  void close_right_tab_of(QWidget* panel) {
    window().tabWidget_right->setCurrentWidget(panel);
    ASSERT_TRUE(QMetaObject::invokeMethod(&window(), "remove_right_panel"));
  }
};

// ---- the menu entries ----

TEST_F(Speed_panels, each_menu_entry_opens_its_panel_once_in_the_right_area_and_brings_it_forward) {
  struct Row {
    const char* item;
    const char* title;
    std::function<QWidget*()> existing;
  };
  const std::vector<Row> rows = {{"Profiler", "Profiler", [] { return QV::Panel_profiler::existing(); }},
                                 {"&Performance", "Performance", [] { return QV::Panel_performance::existing(); }}};
  for (const Row& row : rows) {
    ASSERT_EQ(row.existing(), nullptr) << row.item;
    trigger(row.item);
    QWidget* first = row.existing();
    ASSERT_NE(first, nullptr) << row.item;
    EXPECT_EQ(window().tabWidget_right->currentWidget(), first) << row.item;
    trigger(row.item);
    EXPECT_EQ(row.existing(), first) << row.item;
    EXPECT_EQ(right_tabs_titled(row.title), 1) << row.item;
  }
  // The Profiler item comes after "Dipole moment" in the Analyse menu, "&Performance" after
  // "Assign &FF types" in Settings.
  const auto after = [](const char* item, const char* before) {
    QAction* a = QV::Qt_interface::find_action(item);
    QAction* b = QV::Qt_interface::find_action(before);
    if (!a || !b || a->associatedWidgets().isEmpty()) return false;
    const QList<QAction*> actions = a->associatedWidgets().front()->actions();
    return actions.indexOf(b) >= 0 && actions.indexOf(b) < actions.indexOf(a);
  };
  EXPECT_TRUE(after("Profiler", "Dipole moment"));
  EXPECT_TRUE(after("&Performance", "Assign &FF types"));
}

// ---- the profiler ----

TEST_F(Speed_panels, phase_timing_runs_only_while_the_profiler_exists) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  const auto charged = [&profile] {
    return profile.other + profile.make_list + profile.calc_nonbonded_force + profile.add_atom_force +
           profile.add_bond_force + profile.add_full_nonbonded_force + profile.flush_force;
  };
  ASSERT_FALSE(profile.enabled);
  trigger("&Gradient");
  EXPECT_EQ(charged(), 0.0) << "no panel, no timing";

  trigger("Profiler");
  EXPECT_TRUE(profile.enabled);
  EXPECT_EQ(profile.listeners.size(), 1);
  // The first gradient's list is kept while no atom has moved far: move one, so that the pairs
  // are listed again under the profiler.
  const QV::Point_3D& p = model.atom(0).position();
  model.atom(0).set_position(p.x() + 2.0, p.y(), p.z());
  trigger("&Gradient");
  EXPECT_GT(charged(), 0.0);
  EXPECT_GT(profile.make_list, 0.0) << "the pair-list interactions list their pairs";

  close_right_tab_of(QV::Panel_profiler::existing());
  EXPECT_EQ(QV::Panel_profiler::existing(), nullptr);
  EXPECT_FALSE(profile.enabled);
  EXPECT_EQ(profile.listeners.size(), 0) << "no command is left pointing at the closed panel";
  trigger("&Gradient");
  EXPECT_EQ(charged(), 0.0);

  // A new panel switches it on again.
  trigger("Profiler");
  EXPECT_TRUE(profile.enabled);
}

// Every box of the form with the profile value it shows.
std::vector<std::pair<QDoubleSpinBox*, double>> shown_values(const QV::Ui_Panel_profiler& ui,
                                                             const QV::Phase_profile& p) {
  return {{ui.doubleSpinBox_start, p.outer},
          {ui.doubleSpinBox_others, p.other},
          {ui.doubleSpinBox_make_list, p.make_list},
          {ui.doubleSpinBox_make_sublist, p.make_sublist},
          {ui.doubleSpinBox_calc_nonbonded_force, p.calc_nonbonded_force},
          {ui.doubleSpinBox_add_atom_force, p.add_atom_force},
          {ui.doubleSpinBox_add_bond_force, p.add_bond_force},
          {ui.doubleSpinBox_add_full_nonbonded_force, p.add_full_nonbonded_force},
          {ui.doubleSpinBox_add_long_force, p.add_long_force},
          {ui.doubleSpinBox_add_switching_force, p.add_switching_force},
          {ui.doubleSpinBox_add_water_force, p.add_water_force},
          {ui.doubleSpinBox_flush_force, p.flush_force},
          {ui.doubleSpinBox_kick, p.kick},
          {ui.doubleSpinBox_drift, p.drift},
          {ui.doubleSpinBox_lock, p.lock},
          {ui.doubleSpinBox_update, p.update}};
}

void expect_form_shows_profile(const QV::Ui_Panel_profiler& ui, const QV::Phase_profile& p) {
  EXPECT_EQ(ui.spinBox_N->value(), p.count);
  // Six decimals, and nothing beyond the box's 99.99: off by half the last decimal at most (a
  // value ending in 5 may round either way), with room for the binary fractions.
  const double rounding = 5e-7 * (1 + 1e-9);
  double sum = 0;
  for (const auto& box : shown_values(ui, p)) {
    EXPECT_NEAR(box.first->value(), std::min(box.second, 99.99), rounding) << box.first->objectName().toStdString();
    sum += box.second;
  }
  EXPECT_NEAR(ui.doubleSpinBox_Sum->value(), std::min(sum, 99.99), rounding);
}

TEST_F(Speed_panels, after_a_gradient_the_profiler_shows_the_profiles_count_times_and_sum) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // Ten microseconds a read: every timed phase takes some time.
  km_test::Hand_clock clock(100);
  peptide_model();
  trigger("Profiler");
  QV::Panel_profiler& panel = *QV::Panel_profiler::existing();
  const QV::Ui_Panel_profiler& ui = panel.ui;
  for (QDoubleSpinBox* box : {ui.doubleSpinBox_kick, ui.doubleSpinBox_Sum}) {
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->decimals(), 6);
  }
  clock.advance(past_the_refresh_pause);
  trigger("&Gradient");
  const QV::Phase_profile& profile = QV::Phase_profile::instance();
  EXPECT_EQ(profile.count, 1);
  EXPECT_GT(profile.other + profile.add_atom_force, 0.0);
  expect_form_shows_profile(ui, profile);
  EXPECT_GT(ui.doubleSpinBox_Sum->value(), 0.0);
}

TEST_F(Speed_panels, the_profiler_renews_at_most_once_per_half_second_and_caps_at_99_99) {
  km_test::Hand_clock clock;
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  profile.reset();
  QV::Project::instance().current_model();
  trigger("Profiler");
  const QV::Ui_Panel_profiler& ui = QV::Panel_profiler::existing()->ui;
  clock.advance(past_the_refresh_pause);
  profile.count = 7;
  profile.kick = 1.25;
  profile.run_listeners();
  expect_form_shows_profile(ui, profile);

  // Notifications within 0.5 s of that renewal leave the form.
  profile.count = 8;
  profile.kick = 100;
  profile.drift = 2.5;
  profile.run_listeners();
  clock.advance(0.49);
  profile.run_listeners();
  EXPECT_EQ(ui.spinBox_N->value(), 7);
  EXPECT_EQ(ui.doubleSpinBox_kick->value(), 1.25);

  clock.advance(0.02);
  profile.run_listeners();
  expect_form_shows_profile(ui, profile);
  EXPECT_EQ(ui.doubleSpinBox_kick->value(), 99.99);
  EXPECT_EQ(ui.doubleSpinBox_Sum->value(), 99.99);

  // A model with no MD subject leaves the list boxes as they were.
  EXPECT_EQ(QV::Project::instance().current_model().kit().first_simulator().subject(), nullptr);
  ui.spinBox_list1->setValue(5);
  clock.advance(past_the_refresh_pause);
  profile.count = 9;
  profile.run_listeners();
  EXPECT_EQ(ui.spinBox_N->value(), 9);
  EXPECT_EQ(ui.spinBox_list1->value(), 5);
  profile.reset();
}

TEST_F(Speed_panels, during_dynamics_the_profiler_shows_the_steps_and_the_pair_lists_of_the_subject) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  km_test::Hand_clock clock;
  QV::Model& model = peptide_model();
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  trigger("Profiler");
  const QV::Ui_Panel_profiler& ui = QV::Panel_profiler::existing()->ui;
  profile.reset();
  QV::MD_simulator& md = model.kit().first_simulator();
  md.set_steps(3);
  md.start();
  EXPECT_EQ(profile.count, 3) << "one count per step";
  EXPECT_GT(profile.kick + profile.drift, 0.0);
  auto* subject = dynamic_cast<QV::Model_as_md_subject*>(md.subject());
  ASSERT_NE(subject, nullptr);
  clock.advance(past_the_refresh_pause);
  profile.run_listeners();
  expect_form_shows_profile(ui, profile);
  EXPECT_GT(subject->pair_list_entries(3), 0);
  EXPECT_EQ(ui.spinBox_list3->value(), subject->pair_list_entries(3));
  EXPECT_EQ(ui.spinBox_list2->value(), subject->pair_list_entries(2));
  EXPECT_EQ(ui.spinBox_list1->value(), subject->pair_list_entries(1));
  // The lists nest: every pair of a shorter list is in the longer one.
  EXPECT_LE(ui.spinBox_list1->value(), ui.spinBox_list2->value());
  EXPECT_LE(ui.spinBox_list2->value(), ui.spinBox_list3->value());
}

// ---- the performance panel ----

TEST_F(Speed_panels, for_a_new_model_the_performance_panel_shows_the_rrespa_settings_and_locks_the_lists_on) {
  trigger("&Performance");
  QV::Panel_performance& p = *QV::Panel_performance::existing();
  EXPECT_EQ(p.spinBox_list->value(), 4);
  EXPECT_EQ(p.spinBox_list_2->value(), 8);
  EXPECT_EQ(p.spinBox_list_3->value(), 16);
  EXPECT_EQ(p.doubleSpinBox_Skin->value(), 0.5);
  EXPECT_EQ(p.doubleSpinBox_Skin_2->value(), 0.7);
  EXPECT_EQ(p.doubleSpinBox_Skin_3->value(), 1.0);
  EXPECT_EQ(p.doubleSpinBox_Switch->value(), 3.5);
  for (QWidget* w : std::initializer_list<QWidget*>{p.label_1, p.label_2, p.label_3, p.spinBox_list_2, p.spinBox_list_3,
                                                    p.doubleSpinBox_Skin_3, p.doubleSpinBox_Switch, p.label_Switch})
    EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_TRUE(p.checkBox_use_atom_pair_lists->isChecked());
  EXPECT_FALSE(p.checkBox_use_atom_pair_lists->isEnabled());
  EXPECT_TRUE(p.checkBox_cut_large_forces->isChecked());
  EXPECT_EQ(p.checkBox_use_atom_pair_lists->text().toStdString(), "Use atom pair lists");
  EXPECT_EQ(p.checkBox_cut_large_forces->text().toStdString(), "Cut large forces");
}

TEST_F(Speed_panels, every_performance_field_writes_its_integrator_value_at_once) {
  trigger("&Performance");
  QV::Panel_performance& p = *QV::Panel_performance::existing();
  auto& method = dynamic_cast<QV::rRESPA_4&>(QV::Project::instance().current_model().kit().first_simulator().method());
  p.spinBox_list->setValue(6);
  p.spinBox_list_2->setValue(12);
  p.spinBox_list_3->setValue(24);
  p.doubleSpinBox_Skin->setValue(0.3);
  p.doubleSpinBox_Skin_2->setValue(0.9);
  p.doubleSpinBox_Skin_3->setValue(1.4);
  p.doubleSpinBox_Switch->setValue(2.75);
  EXPECT_EQ(method.list_period, 6);
  EXPECT_EQ(method.list_period_2, 12);
  EXPECT_EQ(method.list_period_3, 24);
  EXPECT_DOUBLE_EQ(method.skin, 0.3);
  EXPECT_DOUBLE_EQ(method.skin_2, 0.9);
  EXPECT_DOUBLE_EQ(method.skin_3, 1.4);
  EXPECT_DOUBLE_EQ(method.switch_distance, 2.75);
  // Reading back loads the integrator's values without writing them again.
  method.list_period_2 = 10;
  p.renew_values();
  EXPECT_EQ(p.spinBox_list_2->value(), 10);
  EXPECT_EQ(method.list_period_2, 10);
}

TEST_F(Speed_panels, a_single_step_integrator_shows_row_one_and_lets_the_pair_lists_be_switched_off) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  model.kit().first_simulator().set_method("Velocity_verlet");
  trigger("&Performance");
  QV::Panel_performance& p = *QV::Panel_performance::existing();
  EXPECT_TRUE(QV::use_pair_lists) << "opening the panel keeps the switch as it was";
  EXPECT_TRUE(p.checkBox_use_atom_pair_lists->isChecked());
  EXPECT_TRUE(p.checkBox_use_atom_pair_lists->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{p.label_1, p.label_2, p.label_3, p.spinBox_list_2, p.spinBox_list_3,
                                                    p.doubleSpinBox_Skin_2, p.doubleSpinBox_Skin_3,
                                                    p.doubleSpinBox_Switch, p.label_Switch})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(p.spinBox_list->isHidden());
  p.spinBox_list->setValue(9);
  EXPECT_EQ(model.kit().first_simulator().method().list_period, 9);
  p.doubleSpinBox_Switch->setValue(1.5);  // hidden and of no integrator: nothing happens

  // With the lists off the force field evaluates pair by pair: no list is made any more.
  trigger("Profiler");
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  trigger("&Gradient");
  const std::string with_lists = window().status_label->text().toStdString();
  EXPECT_GT(profile.make_list, 0.0);
  p.checkBox_use_atom_pair_lists->setChecked(false);
  EXPECT_FALSE(QV::use_pair_lists);
  trigger("&Gradient");
  EXPECT_EQ(profile.make_list, 0.0);
  // The same gradient either way.
  double g_lists = 0, g_pairs = 0;
  ASSERT_EQ(std::sscanf(with_lists.c_str(), "gradient %lg", &g_lists), 1) << with_lists;
  const std::string without = window().status_label->text().toStdString();
  ASSERT_EQ(std::sscanf(without.c_str(), "gradient %lg", &g_pairs), 1) << without;
  EXPECT_NEAR(g_pairs, g_lists, 1e-3 * std::abs(g_lists));
}

TEST_F(Speed_panels, a_multiple_time_step_integrator_switches_the_pair_lists_back_on) {
  QV::Model& model = QV::Project::instance().current_model();
  model.kit().first_simulator().set_method("Velocity_verlet");
  trigger("&Performance");
  QV::Panel_performance& p = *QV::Panel_performance::existing();
  p.checkBox_use_atom_pair_lists->setChecked(false);
  ASSERT_FALSE(QV::use_pair_lists);
  // Activated again with a multiple-time-step integrator, the model shows the switch row beside
  // row 1, and the lists are on and locked.
  model.kit().first_simulator().set_method("MTS_VV");
  QV::Project::instance().set_current_model(model);
  EXPECT_TRUE(QV::use_pair_lists);
  EXPECT_FALSE(p.checkBox_use_atom_pair_lists->isEnabled());
  EXPECT_FALSE(p.doubleSpinBox_Switch->isHidden());
  EXPECT_TRUE(p.spinBox_list_2->isHidden());
  p.doubleSpinBox_Switch->setValue(2.25);
  EXPECT_DOUBLE_EQ(dynamic_cast<QV::Multiple_time_step&>(model.kit().first_simulator().method()).switch_distance, 2.25);
  p.spinBox_list_2->setValue(30);  // no second list in this integrator: nothing to write
}

TEST_F(Speed_panels, unchecking_cut_large_forces_lets_the_md_subject_keep_a_large_force) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  // Two atoms pressed 0.5 A apart repel with far more than the cap.
  const QV::Point_3D& a = model.atom(0).position();
  model.atom(5).set_position(a.x() + 0.5, a.y(), a.z());
  trigger("&Performance");
  QV::Panel_performance& p = *QV::Panel_performance::existing();
  const auto largest_force = [&model] {
    QV::Model_as_md_subject subject(model);
    subject.F(QV::MD_subject::all);
    double largest = 0;
    for (int i = 0; i < model.atom_count(); ++i) {
      const QV::Vector_3D_impl& f = model.atom(i).kit().force();
      largest = std::max(largest, std::sqrt(f.x() * f.x() + f.y() * f.y() + f.z() * f.z()));
    }
    return largest;
  };
  EXPECT_LE(largest_force(), QV::Model_as_md_subject::force_cap);
  p.checkBox_cut_large_forces->setChecked(false);
  EXPECT_FALSE(QV::cut_large_forces_on);
  EXPECT_GT(largest_force(), QV::Model_as_md_subject::force_cap);
  p.checkBox_cut_large_forces->setChecked(true);
  EXPECT_TRUE(QV::cut_large_forces_on);
}

}  // namespace

namespace {

// Closing the last model window leaves the project without a model; the panel, told of the
// null model, must not make a new one while the project is still removing the old.
TEST_F(Speed_panels, the_performance_panel_makes_no_model_when_the_last_one_is_closed) {
  trigger("&Performance");
  QV::Project& project = QV::Project::instance();
  ASSERT_EQ(project.model_count(), 1);
  ASSERT_EQ(window().MDI_panel->subWindowList().size(), 1);
  window().MDI_panel->closeAllSubWindows();
  QCoreApplication::processEvents();
  EXPECT_EQ(project.model_count(), 0);
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 0);
  EXPECT_NE(QV::Panel_performance::existing(), nullptr);
}

}  // namespace
