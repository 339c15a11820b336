/*
 * Drives the charges panel through its own widgets on small hand-built models and checks the
 * charges, selection and summary fields it leaves behind. Each test makes a fresh current model
 * with a New_model command, adds atoms with a position and charge, and joins them with single
 * bonds. It then selects atoms through the model kit before setting the panel's value and clicking
 * a button, because the panel works on the current selection. Totals are summed from the atoms to
 * check that Keep dipole conserves charge, and TearDown deletes the panel singleton so the next
 * test's instance() builds a new one.
 */
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Selection.h"
#include "Panel_charges.h"
#include "Project/Project.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using QV::Panel_charges;

class Charges_panel : public km_test::Chemistry_shell {
 protected:
  void TearDown() override {
    // The panel is deleted before the base teardown, so no panel carries one test's selection or
    // settings into the next.
    delete Panel_charges::existing();
    Chemistry_shell::TearDown();
  }
  static QV::Model& new_model() {
    QV::New_model command("Charges");
    command.execute();
    return QV::Project::instance().current_model();
  }
  static QV::Atom& atom(QV::Model& model, const char* element, double x, double y, double z, double q) {
    QV::Atom& a = QV::Default_builder().add_atom(model, QV::Element(element));
    a.set_position(x, y, z);
    a.set_charge(q);
    return a;
  }
  static void bond(QV::Model& model, QV::Atom& a, QV::Atom& b) {
    QV::Default_builder().add_bond(model, a, b, QV::Order(QV::Order::Single));
  }
  static double total(QV::Model& model) {
    double sum = 0;
    // This sums over every atom, selected or not, so moving charge between atoms leaves the total
    // equal within rounding.
    for (int i = 0; i < model.atom_count(); ++i) sum += model.atom(i).charge();
    return sum;
  }
  static double distance(const QV::Atom& a, const QV::Atom& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
  }
  // Spins the event loop for at least ms milliseconds, giving it at most 20 ms per pass, so the
  // panel's timers fire as they would in the running program.
  static void wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

TEST_F(Charges_panel, keep_dipole_on_methanols_hydroxyl_hydrogen_moves_the_compensation_onto_its_partner) {
  QV::Model& model = new_model();
  // Methanol with OPLS-like charges, bond lengths from a typical geometry.
  QV::Atom& c = atom(model, "C", 0, 0, 0, 0.145);
  QV::Atom& o = atom(model, "O", 1.41, 0, 0, -0.683);
  QV::Atom& ho = atom(model, "H", 1.73, 0.91, 0, 0.418);
  bond(model, c, o);
  bond(model, o, ho);
  const double methyl[3][3] = {{-0.36, 1.03, 0}, {-0.36, -0.51, 0.89}, {-0.36, -0.51, -0.89}};
  for (const auto& p : methyl) bond(model, c, atom(model, "H", p[0], p[1], p[2], 0.04));
  // These are captured before the panel is touched. The hydroxyl hydrogen's partner is O, whose
  // only other neighbour is C.
  const double before = total(model), q_c = c.charge(), q_o = o.charge(), q_h = ho.charge();

  Panel_charges& panel = Panel_charges::instance();
  model.kit().selection().select_atom(ho, true);
  // Keep dipole must be on by default for the compensation checked below.
  ASSERT_TRUE(panel.checkBox_keep_dipole->isChecked());
  panel.doubleSpinBox_new->setValue(0.5);
  panel.toolButton_Set->click();

  // By hand: d goes onto the hydrogen, d * l(O-H) / l(O-C) onto the carbon, the rest onto O.
  const double d = 0.5 - q_h;
  // With the coordinates above, d = 0.5 - 0.418 = 0.082, l(O-H) = hypot(0.32, 0.91) ≈ 0.9646 and
  // l(O-C) = 1.41, so x ≈ 0.0561. C rises to about 0.2011, O falls by about 0.1381, and the three
  // changes cancel.
  const double x = d * distance(o, ho) / distance(o, c);
  EXPECT_NEAR(ho.charge(), 0.5, 1e-12);
  EXPECT_NEAR(c.charge(), q_c + x, 1e-12);
  EXPECT_NEAR(o.charge(), q_o - d - x, 1e-12);
  EXPECT_NEAR(total(model), before, 1e-9);
  // Atoms 3 to 5 are the methyl hydrogens, bonded only to C, and they keep their charges exactly.
  for (int i = 3; i < 6; ++i) EXPECT_DOUBLE_EQ(model.atom(i).charge(), 0.04);
  EXPECT_TRUE(panel.doubleSpinBox_sum->isEnabled());
  // Only the hydroxyl hydrogen is selected, so the sum field shows its new charge.
  EXPECT_NEAR(panel.doubleSpinBox_sum->value(), 0.5, 1e-6);

  // Add shifts by the value the same way; an atom with two neighbours is left alone.
  model.kit().selection().select_atom(o, true);
  panel.doubleSpinBox_new->setValue(-0.1);
  panel.toolButton_Add->click();
  // The hydrogen moves from 0.5 by -0.1, and the unchanged total shows the shift was compensated
  // elsewhere.
  EXPECT_NEAR(ho.charge(), 0.4, 1e-12);
  EXPECT_NEAR(total(model), before, 1e-9);
  EXPECT_NEAR(panel.doubleSpinBox_mean->value(), (ho.charge() + o.charge()) / 2, 1e-6);

  // Without "Keep dipole" every selected atom takes the value.
  panel.checkBox_keep_dipole->setChecked(false);
  panel.doubleSpinBox_new->setValue(0.25);
  panel.toolButton_Set->click();
  EXPECT_DOUBLE_EQ(o.charge(), 0.25);
  EXPECT_DOUBLE_EQ(ho.charge(), 0.25);
}

TEST_F(Charges_panel, keep_dipole_passes_over_a_neighbour_that_sits_on_its_partner) {
  QV::Model& model = new_model();
  QV::Atom& c = atom(model, "C", 0, 0, 0, 0);
  QV::Atom& h = atom(model, "H", 1.09, 0, 0, 0.1);
  QV::Atom& ghost = atom(model, "Cl", 0, 0, 0, -0.2);  // at the carbon's very place
  QV::Atom& far = atom(model, "Cl", -1.77, 0, 0, -0.2);
  bond(model, c, h);
  bond(model, c, ghost);
  bond(model, c, far);
  const double before = total(model);
  Panel_charges& panel = Panel_charges::instance();
  model.kit().selection().select_atom(h, true);
  panel.doubleSpinBox_new->setValue(0.3);
  panel.toolButton_Set->click();
  // The ghost Cl is 0 Å from C, so the share formula of the first test would have l(C-ghost) = 0
  // as its divisor. Every charge must still come out finite.
  for (int i = 0; i < model.atom_count(); ++i) EXPECT_TRUE(std::isfinite(model.atom(i).charge())) << i;
  EXPECT_DOUBLE_EQ(ghost.charge(), -0.2);
  // Here d = 0.3 - 0.1 = 0.2 and the far share is 0.2 * 1.09 / 1.77 ≈ 0.1232, so far ends near
  // -0.0768 while the ghost keeps -0.2.
  EXPECT_NEAR(far.charge(), -0.2 + 0.2 * 1.09 / 1.77, 1e-12);
  EXPECT_NEAR(total(model), before, 1e-9);
}

TEST_F(Charges_panel, hydrogens_are_selected_by_the_pattern_of_their_carbon) {
  QV::Model& model = new_model();
  // Ethylene's CH2 (carbon with three neighbours), a methane carbon (four), a hydroxyl and a lone H.
  QV::Atom& c2 = atom(model, "C", 0, 0, 0, 0);
  QV::Atom& c2b = atom(model, "C", 1.33, 0, 0, 0);
  bond(model, c2, c2b);
  QV::Atom& h_sp2 = atom(model, "H", -0.6, 0.9, 0, 0);
  bond(model, c2, h_sp2);
  bond(model, c2, atom(model, "H", -0.6, -0.9, 0, 0));
  QV::Atom& c4 = atom(model, "C", 10, 0, 0, 0);
  QV::Atom* h_sp3 = nullptr;
  for (int k = 0; k < 4; ++k) {
    QV::Atom& h = atom(model, "H", 10 + (k == 0 ? 1.09 : -0.36), k == 1 ? 1.03 : 0, k > 1 ? 0.9 : 0, 0);
    bond(model, c4, h);
    // h_sp3 keeps the first hydrogen made, the one at (11.09, 0, 0).
    if (!h_sp3) h_sp3 = &h;
  }
  QV::Atom& o = atom(model, "O", 20, 0, 0, 0);
  QV::Atom& h_o = atom(model, "H", 20.96, 0, 0, 0);
  bond(model, o, h_o);
  QV::Atom& lone = atom(model, "H", 30, 0, 0, 0);

  Panel_charges& panel = Panel_charges::instance();
  // Each row gives the three checkbox states, then whether the ethylene, methane, hydroxyl and
  // lone hydrogens end up selected. HCR3 picks hydrogens on a four-neighbour carbon, HCR2 those on
  // a three-neighbour carbon, and H every hydrogen.
  const struct {
    bool h, hcr2, hcr3;
    bool sp2, sp3, hydroxyl, alone;
  } cases[] = {
      {false, false, true, false, true, false, false},
      {false, true, false, true, false, false, false},
      {true, false, false, true, true, true, true},
      {false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    model.kit().selection().deselect_all();
    panel.checkBox_H->setChecked(c.h);
    panel.checkBox_HCR2->setChecked(c.hcr2);
    panel.checkBox_HCR3->setChecked(c.hcr3);
    panel.toolButton_Select->click();
    EXPECT_EQ(h_sp2.kit().is_selected(), c.sp2);
    EXPECT_EQ(h_sp3->kit().is_selected(), c.sp3);
    EXPECT_EQ(h_o.kit().is_selected(), c.hydroxyl);
    EXPECT_EQ(lone.kit().is_selected(), c.alone);
    EXPECT_FALSE(c4.kit().is_selected());
    // Deselect must undo the hydrogen selection of every row, including the row where H picked
    // them all.
    panel.toolButton_Deselect->click();
    EXPECT_FALSE(h_sp2.kit().is_selected() || h_sp3->kit().is_selected() || h_o.kit().is_selected() ||
                 lone.kit().is_selected());
  }
}

TEST_F(Charges_panel, without_a_model_the_panel_waits_disabled_and_makes_none) {
  ASSERT_EQ(QV::Project::instance().model_count(), 0);
  Panel_charges& panel = Panel_charges::instance();
  wait(450);  // two renewals of the timer
  EXPECT_EQ(QV::Project::instance().model_count(), 0);
  EXPECT_FALSE(panel.doubleSpinBox_sum->isEnabled());
  EXPECT_FALSE(panel.doubleSpinBox_mean->isEnabled());
}

}  // namespace
