#ifndef KESTRANE_PANEL_FORCE_FIELD_H
#define KESTRANE_PANEL_FORCE_FIELD_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "ui_Panel_force_field.h"

namespace QV {

class Force_field;

// The "FF" page of the right tab area: the global settings of the current model's force field.
// The name and the two combination rules are shown; the permittivity, the 1-4 scale factors and
// Rm are edited, each edit going into the force field at once (nothing is written to a file).
// The panel keeps no values of its own: it is filled again whenever the current model changes or
// the followed model announces a change, and every edit goes to the force field of the model
// current at that moment. A model without a force field shows an empty page with its boxes off.
class Panel_force_field : public Panel,
                          public Ui_Panel_force_field,
                          public Model_singleton_view,
                          public Dynamic_singleton<Panel_force_field> {
  Q_OBJECT

 public:
  Panel_force_field();
  ~Panel_force_field() override;

  // Fills the form from the current model's force field without writing anything back.
  void renew(Model_event::Hint hint) override;
  // Whatever the new model, the form is filled from the current one.
  void renew_current_model(Model& model) override;

 public slots:
  void set_dielectric_permittivity(double value);
  void set_14_Electrostatic(double value);
  void set_14_VdW(double value);
  void set_Rm(double value);
  void set_I(double value);

 private:
  // The force field an edit goes to; null (after telling the user) when there is none.
  Force_field* edited_field(const char* doing);
};

}  // namespace QV

#endif
