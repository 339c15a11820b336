#ifndef KESTRANE_PANEL_BUILD_CRYSTAL_H
#define KESTRANE_PANEL_BUILD_CRYSTAL_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "Project/Model_singleton_view.h"
#include "ui_Panel_build_crystal.h"

namespace QV {

class Crystal_builder;
class Model;

// The "Crystal" page of the right tab area: the cell of the project's current model through that
// model's crystal builder. The crystal system constrains the lattice parameters; the copies make
// a block of cells that "Apply" turns into the new cell. The panel writes the cell only when the
// user changes it (a parameter, a vector, the crystal system, Apply), at full precision: showing
// the panel, opening a model or moving atoms leaves the cell as it is, and the panel then shows
// the most symmetric system the model's own cell fits.
class Panel_build_crystal : public Panel,
                            public Model_singleton_view,
                            public Ui_Panel_build_crystal,
                            public Dynamic_singleton<Panel_build_crystal> {
  Q_OBJECT

 public:
  Panel_build_crystal();
  ~Panel_build_crystal() override;

  void renew_current_model(Model& model) override;
  void renew(Model_event::Hint hint) override;
  static Crystal_builder& crystal_builder();

 public slots:
  void renew();
  void update_panel();
  void from_fractional_to_cartesian();
  void set_FCC_Type(const QString& type);
  void set_use_PBC(int state);
  void accept_lattice_paramiters(const QString& mode);
  void accept_lattice_paramiters();
  void accept_lattice_vectors(const QString& text);
  void accept_number_of_copies();
  void set_close_packed(int state);
  void set_full_control(int state);
  void apply();
  void select();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void show_cell();
  // The user chose a crystal system: its constraints go to the cell.
  void choose_system();
  // The chosen system's constraints on the six parameters, in place; enables the fields the
  // system leaves free.
  void constrain(double p[6]);
  // Writes the chosen system's constraints into the cell when it does not fit them.
  void constrain_cell();
  // Shows the most symmetric system the cell fits, unless `keep_fitting` and the one shown fits.
  void show_system(bool keep_fitting);
  void set_field(QLineEdit* field, double value);
  // The field's value: the present full-precision value when the field still shows it as the
  // panel wrote it, else what the field holds; false when the text is no number.
  bool field_value(QLineEdit* field, double present, double& value) const;
  void fill_model_lists();
  void take_cell();

  bool busy_ = false;
  // The vector field the user is typing into: a refresh leaves its text alone.
  QLineEdit* editing_ = nullptr;
  QLineEdit* parameters_[6] = {};
  QLineEdit* vectors_[9] = {};
};

}  // namespace QV

#endif
