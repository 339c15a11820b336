#ifndef KESTRANE_PANEL_PRESET_H
#define KESTRANE_PANEL_PRESET_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_preset.h"

namespace QV {

class Model;

// Three ready-made set-ups for three kinds of work, applied to models: the Ad hoc switch, the
// force field and the target temperature of the model's MD simulator.
//
// | preset                   | force field    | temperature | Ad hoc |
// | "Liquid in periodic box" | "AMBER94"      | 298.15 K    | off    |
// | "DNA with implicit water"| "A94-A1"       | 50 K        | off    |
// | "Quantum calculations"   | left as it is  | 50 K        | on     |
//
// Choosing a preset only selects it; "All models" applies it.
class Panel_preset : public Panel, public Ui_Panel_preset, public Dynamic_singleton<Panel_preset> {
  Q_OBJECT

 public:
  Panel_preset();
  ~Panel_preset() override;

  // The chosen preset on one model: the switch (through the Compute menu's "&Ad hoc" action, so
  // its check follows), then the force field, then the temperature. Fails, before anything
  // changes, while a run holds any model.
  void apply_to_model(Model& model);

 public slots:
  // Each enables its preset's label (greys it when off).
  void liquid(bool on);
  void implicit(bool on);
  void quantum(bool on);
  // A failure ends applying at the model where it arose and is reported; models handled before
  // keep the preset.
  void apply_to_current_model();
  void apply_to_all();

 private:
  // Blank, or why no preset may be applied now (a run holds a model).
  static Text run_refusal();
};

}  // namespace QV

#endif
