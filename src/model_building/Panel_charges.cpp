/*
 * Shows and edits the partial charges of the selected atoms of the project's current model. The
 * display is recomputed from a fresh Selected_atoms on every renew, which runs on a 200 ms timer
 * and from the model-view overrides, so only the widgets hold state between calls. The hydrogen
 * buttons add hydrogens to the model's selection, or drop them from it, by the checked pattern.
 * Set and Add rewrite the selected charges, optionally balancing a terminal atom's change on its
 * partner's side. Each action calls renew afterwards so the totals follow at once.
 */
#include "Panel_charges.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Selected_atoms.h"
#include "Guarded_call.h"
#include "Measures/Bond_length.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Project/Project.h"

#include <QTimer>
#include <QToolButton>

#include <vector>

namespace QV {

namespace {

// Compares atomic numbers, so the callers' 1 means hydrogen and 6 carbon.
bool is(const Atom& atom, int element) { return atom.element().number() == element; }

}  // namespace

Panel_charges::Panel_charges() : Panel("Charges", "bottom") {
  timer_ = new QTimer(this);
  setupUi(this);
  connect(timer_, &QTimer::timeout, this, QOverload<>::of(&Panel_charges::renew));
  // Polling lets the totals follow selection changes made by other tools within 200 ms.
  timer_->start(200);
  connect(toolButton_Select, &QToolButton::clicked, this, &Panel_charges::select);
  connect(toolButton_Deselect, &QToolButton::clicked, this, &Panel_charges::deselect);
  connect(toolButton_Set, &QToolButton::clicked, this, &Panel_charges::set);
  connect(toolButton_Add, &QToolButton::clicked, this, &Panel_charges::add);
}

Panel_charges::~Panel_charges() = default;

Model* Panel_charges::model_in_hand() {
  Project& project = Project::instance();
  // current_model() is only asked for when at least one model exists; otherwise the result is
  // null.
  return project.model_count() > 0 ? &project.current_model() : nullptr;
}

void Panel_charges::renew_current_model(Model&) { renew(Model_event::changed); }

void Panel_charges::renew() { renew(Model_event::changed); }

void Panel_charges::renew(Model_event::Hint) {
  guarded("Showing the charges", [&] {
    Model* model = model_in_hand();
    Selected_atoms* selected = nullptr;
    // The holder owns the Selected_atoms for the lambda's duration; without a model, selected
    // stays null, which yields n = 0 below.
    std::unique_ptr<Selected_atoms> holder;
    if (model) {
      holder.reset(new Selected_atoms(*model));
      selected = holder.get();
    }
    const int n = selected ? selected->atom_count() : 0;
    doubleSpinBox_sum->setEnabled(n > 0);
    doubleSpinBox_mean->setEnabled(n > 0);
    // With nothing selected the boxes are disabled and keep their last values rather than being
    // reset.
    if (n == 0) return;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += selected->atom(i).charge();
    doubleSpinBox_sum->setValue(sum);
    // Example: charges 0.4 and -0.1 give a sum of 0.3 and a mean of 0.15.
    doubleSpinBox_mean->setValue(sum / n);
  });
}

void Panel_charges::select() { select_hydrogens(true); }
void Panel_charges::deselect() { select_hydrogens(false); }

void Panel_charges::select_hydrogens(bool on) {
  guarded("Selecting hydrogens", [&] {
    Model& model = Project::instance().current_model();
    Selection& selection = model.kit().selection();
    for (int i = 0; i < model.atom_count(); ++i) {
      Atom& a = model.atom(i);
      if (!is(a, 1)) continue;
      // With "H" checked every hydrogen is (de)selected; otherwise only those whose first partner
      // matches a checked pattern.
      if (checkBox_H->isChecked()) {
        selection.select_atom(a, on);
      } else if (a.bound_count() > 0) {
        const Atom& c = a.bound(0);
        // A carbon partner with three neighbours matches HCR2, one with four matches HCR3; an
        // unbound hydrogen never matches in this mode.
        if (is(c, 6) && ((checkBox_HCR2->isChecked() && c.bound_count() == 3) ||
                         (checkBox_HCR3->isChecked() && c.bound_count() == 4)))
          selection.select_atom(a, on);
      }
    }
  });
  // Refreshes the totals at once instead of waiting for the timer.
  renew();
}

void Panel_charges::set() { change_charges(true); }
void Panel_charges::add() { change_charges(false); }

void Panel_charges::change_charges(bool set) {
  guarded(set ? "Setting charges" : "Adding charges", [&] {
    Model& model = Project::instance().current_model();
    // Set replaces each charge by v; Add adds v to it.
    const double v = doubleSpinBox_new->value();
    Selected_atoms selected(model);
    std::vector<Atom*> atoms;
    for (int i = 0; i < selected.atom_count(); ++i) atoms.push_back(&selected.atom(i));
    if (!checkBox_keep_dipole->isChecked()) {
      // Without Keep dipole, Add moves the total charge by v for each selected atom.
      for (Atom* a : atoms) a->set_charge(set ? v : a->charge() + v);
      return;
    }
    for (Atom* a : atoms) {
      // With Keep dipole only atoms with exactly one bond change; the rest of the selection stays
      // as it was.
      if (a->bound_count() != 1) continue;
      Atom& c = a->bound(0);
      const double l0 = Bond_length(a->bond(0)).value();
      // d is the change applied to a: for Set the difference to v, for Add v itself.
      const double d = set ? v - a->charge() : v;
      a->set_charge(a->charge() + d);
      int k = 0;
      // k counts c's selected neighbours, so several selected terminal atoms on one c each pass on
      // only their share.
      for (int i = 0; i < c.bound_count(); ++i) k += c.bound(i).kit().is_selected();
      double rest = -d;
      for (int i = 0; i < c.bound_count(); ++i) {
        Atom& neighbour = c.bound(i);
        if (neighbour.kit().is_selected()) continue;
        const double l = Bond_length(c.bond(i)).value();
        // A neighbour on top of its partner has no distance to share by: it takes no part.
        if (!(l > 0)) continue;
        // Each unselected neighbour takes d scaled by l0/l and split by k, so nearer neighbours
        // take more; d = 0.1, l0 = 1.0, l = 1.5, k = 1 gives x ≈ 0.067.
        const double x = d * l0 / l / k;
        neighbour.set_charge(neighbour.charge() + x);
        rest -= x;
      }
      // c takes what is left, -d minus the neighbours' shares, so the total change is zero; in the
      // example c gets -0.1 - 0.067 = -0.167.
      c.set_charge(c.charge() + rest);
    }
  });
  renew();
}

}  // namespace QV
