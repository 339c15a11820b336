#ifndef KESTRANE_PANEL_CHARGES_H
#define KESTRANE_PANEL_CHARGES_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "ui_Panel_charges.h"

class QTimer;

namespace QV {

class Atom;
class Model;

// The "Charges" page of the bottom tab area: the partial charges of the selected atoms of the
// project's current model. Shows their sum and mean, selects hydrogens by pattern, and sets or
// shifts the selected atoms' charges; with "Keep dipole" a terminal atom's change is balanced on
// its partner and the partner's other neighbours, so that the total charge stays the same.
// Without any model in the project it shows nothing and makes none.
class Panel_charges : public Panel,
                      public Model_singleton_view,
                      public Ui_Panel_charges,
                      public Dynamic_singleton<Panel_charges> {
  Q_OBJECT

 public:
  Panel_charges();
  ~Panel_charges() override;

  void renew_current_model(Model& model) override;
  void renew(Model_event::Hint hint) override;

 public slots:
  void renew();
  void select();
  void deselect();
  void set();
  void add();

 private:
  void select_hydrogens(bool on);
  void change_charges(bool set);
  // The project's current model, or null when the project has none.
  static Model* model_in_hand();

  QTimer* timer_ = nullptr;
};

}  // namespace QV

#endif
