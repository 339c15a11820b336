#ifndef KESTRANE_PANEL_PERFORMANCE_H
#define KESTRANE_PANEL_PERFORMANCE_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "ui_Panel_performance.h"

#include <QTimer>

namespace QV {

class MD_method;

// The speed settings of molecular dynamics: whether the force field uses atom pair lists, the
// period and skin of each pair list and the switch distance of the current model's integrator
// (the method of its first MD simulator), and whether the MD subject cuts large forces. Every
// field writes its value at once; the integrator is looked up anew for every edit, so an edit
// goes to the model current at that moment. The two switches are process-wide.
class Panel_performance : public Panel,
                          public Model_singleton_view,
                          public Ui_Panel_performance,
                          public Dynamic_singleton<Panel_performance> {
  Q_OBJECT

 public:
  Panel_performance();
  ~Panel_performance() override;

  // Shows the integrator of the model now current.
  void renew_current_model(Model& model) override;
  // Edits and moves of atoms do not touch the integrator.
  void renew(Model_event::Hint) override {}

 public slots:
  // Reads the integrator and the switches back into the form; the rows the integrator lacks
  // are hidden.
  void renew_values();
  void use_atom_pair_lists(int state);
  void set_list_1(int value);
  void set_list_2(int value);
  void set_list_3(int value);
  void set_Skin(double value);
  void set_Skin_2(double value);
  void set_Skin_3(double value);
  void set_Switch(double value);
  void cut_large_forces(int state);

 private:
  // The current model's integrator; none when its kit has no simulators.
  static MD_method* integrator();

  QTimer timer_;  // never started: the form is renewed by the model it follows
};

}  // namespace QV

#endif
