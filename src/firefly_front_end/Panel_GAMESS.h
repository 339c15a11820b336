#ifndef KESTRANE_PANEL_GAMESS_H
#define KESTRANE_PANEL_GAMESS_H

#include "Dynamic_singleton.h"
#include "Firefly_input.h"
#include "Firefly_output_reader.h"
#include "Quantum_panel.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace QV {

// The Firefly form, built in code with the widgets' object names.
struct Ui_Panel_GAMESS {
  QComboBox* comboBox_RUNTYP;
  QPushButton* pushButton_Check;
  QStackedWidget* stackedWidget;
  // Extrapolation
  QRadioButton* radioButton_Ex;
  QRadioButton* radioButton_Ey;
  QDoubleSpinBox* doubleSpinBox_with_BSSE_x;
  QDoubleSpinBox* doubleSpinBox_with_BSSE_y;
  QDoubleSpinBox* doubleSpinBox_E;
  QDoubleSpinBox* doubleSpinBox_Alpha;
  QDoubleSpinBox* doubleSpinBox_X;
  QDoubleSpinBox* doubleSpinBox_Y;
  // Electrostatics
  QComboBox* comboBox_CONSTR;
  QSpinBox* spinBox_NFREQ;
  QSpinBox* spinBox_MAXPDC;
  QDoubleSpinBox* doubleSpinBox_VDWSCL;
  QDoubleSpinBox* doubleSpinBox_VDWINC;
  QSpinBox* spinBox_LAYER;
  QSpinBox* spinBox_IEMOM;
  // OPTIMIZE
  QLineEdit* lineEdit_Gradient;
  QComboBox* comboBox_METHOD;
  QSpinBox* spinBox_NSTEP;
  QDoubleSpinBox* doubleSpinBox_DXMAX;
  QDoubleSpinBox* doubleSpinBox_TRMAX;
  // Correlation
  QRadioButton* radioButton_No_MP;
  QRadioButton* radioButton_MP2;
  QRadioButton* radioButton_MP3;
  QRadioButton* radioButton_MP4;
  QRadioButton* radioButton_DFT;
  QComboBox* comboBox_DFT;
  // Basis
  QTabWidget* tabWidget_Basis;
  QListWidget* listWidget_Basis;
  QSpinBox* spinBox_Gauss;
  QComboBox* comboBox_Basis;
  QCheckBox* checkBox_diffSP;
  QCheckBox* checkBox_diffS;
  QCheckBox* checkBox_F;
  QSpinBox* spinBox_D;
  QSpinBox* spinBox_P;
  QCheckBox* checkBox_SPLIT3;
  QLineEdit* lineEdit_SPLIT3;
  QCheckBox* checkBox_SPLIT2;
  QLineEdit* lineEdit_SPLIT2;
  QSpinBox* spinBox_Multiplicity;
  QLineEdit* lineEdit_MEMORY;
  QComboBox* comboBox_COORD;
  QSpinBox* spinBox_NPRINT;
  // Bottom
  QComboBox* comboBox_Calc;
  QSpinBox* spinBox_Charge;

  void setupUi(QWidget* form);
};

// Prepares, runs and reads Firefly (PC GAMESS) jobs for the current model, and extrapolates
// energies of two basis-set levels to the basis-set limit. The program is "firefly" (or the older
// "pcgamess") of the Firefly folder, or of the folder named on the first line of its "path.txt".
class Panel_GAMESS : public Quantum_panel, public Ui_Panel_GAMESS, public Dynamic_singleton<Panel_GAMESS> {
  Q_OBJECT

 public:
  Panel_GAMESS();
  ~Panel_GAMESS() override;

  Firefly_options options() const;
  const Firefly_output_reader& reader() const { return reader_; }
  // The external basis library the last input named; empty for built-in basis sets.
  const Text& basis_library() const { return basis_library_; }

 public slots:
  void basis_panel();
  void check();

 protected slots:
  void set_BSSE_calc(bool) {}
  void extrapolate();

 protected:
  bool write_input() override;
  QStringList arguments() const override;
  QStringList scratch_files() const override { return {"IRCDATA", "PUNCH", "AOINTS", "DICTNRY"}; }
  void reset_reader() override { reader_.reset(); }
  void read_line(const Text& line) override { reader_.read(line); }
  bool in_block() const override { return reader_.in_block(); }
  void set_own_buttons(bool running) override;

 private:
  void take_energy(double energy);
  void show_extrapolation();

  Firefly_output_reader reader_;
  Text basis_library_;
  const char* first_line_;
};

}  // namespace QV

#endif
