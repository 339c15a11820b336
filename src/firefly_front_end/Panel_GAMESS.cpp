/*
 * The Firefly panel. It reads the form's widgets into Firefly_options, refuses jobs whose charge
 * and multiplicity don't fit the model, writes the "input" job file, and passes any external basis
 * library as program arguments. Output lines go to a Firefly_output_reader that shares the panel's
 * normal_end and optimisation_step. The reader's energies fill the extrapolation page, and any
 * change to that page's inputs recomputes the extrapolated energy. The Check button runs the same
 * job with EXETYP=CHECK in place of RUN by swapping first_line_ while the input is written.
 */
#include "Panel_GAMESS.h"

#include "Energy_box.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Util/Program_folders.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

namespace QV {

namespace {

// The input's first line, which decides between a real run and a check.
const char* const run_line = " $CONTRL EXETYP=RUN      $END";
const char* const check_line = " $CONTRL EXETYP=CHECK   $END";

// The Firefly folder, or the folder named on the first line of its "path.txt".
Text firefly_folder() {
  // The stored Firefly folder is kept when path.txt can't be opened.
  Text folder = Program_folders::firefly();
  QFile path((folder + "path.txt").to_QString());
  if (path.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QByteArray first = path.readLine();
    while (first.endsWith('\n') || first.endsWith('\r')) first.chop(1);
    if (!first.isEmpty() && !first.endsWith('/')) first += '/';
    folder = Text(first.constData());
  }
  return folder;
}

Quantum_program firefly_program() {
  Quantum_program p;
  p.name = "Firefly";
  p.job = "A Firefly job";
  p.program_folder = firefly_folder();
  p.program_files = QStringList{"firefly", "pcgamess"};
  p.output_copy = "output";
  p.input_file = "input";
  p.input_generated = "GAMESS input generated.";
  p.optimisation_page = "OPTIMIZE";
  p.start_failure =
      "Can not start Firefly (PC GAMESS).\n\nPlease check that there are \"Firefly\" and dynamic library files in "
      "Kestrane/Firefly folder or in the folder written in Kestrane/Firefly/path.txt file.\n\nFirefly is not a part of "
      "Kestrane.\nIf you don't have it, take it for free from http://classic.chem.msu.su/gran/firefly/";
  p.reports_stop = false;
  return p;
}

}  // namespace

Panel_GAMESS::Panel_GAMESS()
    : Quantum_panel("Firefly", firefly_program()), reader_(target(), normal_end, optimisation_step), first_line_(run_line) {
  setupUi(this);
  set_options_stack(stackedWidget);
  listWidget_Basis->item(5)->setHidden(true);
  connect(tabWidget_Basis, &QTabWidget::currentChanged, this, &Panel_GAMESS::basis_panel);
  connect(comboBox_RUNTYP, &QComboBox::currentTextChanged, this, &Quantum_panel::show_options);
  connect(pushButton_Check, &QPushButton::clicked, this, &Panel_GAMESS::check);
  listWidget_Basis->setCurrentRow(3);
  // Any change to these five boxes recomputes the extrapolation, including changes made by
  // take_energy.
  for (QDoubleSpinBox* box : std::initializer_list<QDoubleSpinBox*>{doubleSpinBox_with_BSSE_y, doubleSpinBox_with_BSSE_x,
                                                                    doubleSpinBox_Alpha, doubleSpinBox_Y, doubleSpinBox_X})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Panel_GAMESS::extrapolate);
  // Energies the reader finds go to the extrapolation page's boxes.
  reader_.energy_found = [this](double energy) { take_energy(energy); };
}

Panel_GAMESS::~Panel_GAMESS() = default;

Firefly_options Panel_GAMESS::options() const {
  Firefly_options o;
  // The current page's object name is the run type, so the pages must be named "ENERGY",
  // "OPTIMIZE", "Electrostatics" or "Extrapolation".
  o.run_type = Text(stackedWidget->currentWidget()->objectName());
  // The first checked button wins. If none is checked the text is empty: it adds no correlation
  // line but still counts as "not HF" when the $MP2 lines are written.
  o.correlation = radioButton_No_MP->isChecked() ? "HF"
                  : radioButton_MP3->isChecked() ? "MP3"
                  : radioButton_MP4->isChecked() ? "MP4"
                  : radioButton_DFT->isChecked() ? "DFT"
                  : radioButton_MP2->isChecked() ? "MP2"
                                                 : "";
  o.functional = Text(comboBox_DFT->currentText());
  o.basis_tab = Text(tabWidget_Basis->currentWidget()->objectName());
  // With no current item the name is empty, and the input then gets no $BASIS lines.
  o.standard_basis = listWidget_Basis->currentItem() ? Text(listWidget_Basis->currentItem()->text()) : Text("");
  o.gauss = spinBox_Gauss->value();
  o.assembly_basis = Text(comboBox_Basis->currentText());
  o.diffSP = checkBox_diffSP->isChecked();
  o.diffS = checkBox_diffS->isChecked();
  o.f_functions = checkBox_F->isChecked();
  o.d_functions = spinBox_D->value();
  o.p_functions = spinBox_P->value();
  o.split3 = checkBox_SPLIT3->isChecked();
  o.split3_text = Text(lineEdit_SPLIT3->text());
  o.split2 = checkBox_SPLIT2->isChecked();
  o.split2_text = Text(lineEdit_SPLIT2->text());
  o.multiplicity = spinBox_Multiplicity->value();
  o.memory = Text(lineEdit_MEMORY->text());
  o.coordinates = Text(comboBox_COORD->currentText());
  o.nprint = spinBox_NPRINT->value();
  o.accuracy = Text(comboBox_Calc->currentText());
  o.charge = spinBox_Charge->value();
  o.constraint = Text(comboBox_CONSTR->currentText());
  o.nfreq = spinBox_NFREQ->value();
  o.maxpdc = spinBox_MAXPDC->value();
  o.vdwscl = doubleSpinBox_VDWSCL->value();
  o.vdwinc = doubleSpinBox_VDWINC->value();
  o.layer = spinBox_LAYER->value();
  o.iemom = spinBox_IEMOM->value();
  o.gradient = Text(lineEdit_Gradient->text());
  // The combo's index is the optimiser number; firefly_input falls back to GDIIS when it is out of
  // range.
  o.method = comboBox_METHOD->currentIndex();
  o.nstep = spinBox_NSTEP->value();
  o.dxmax = doubleSpinBox_DXMAX->value();
  o.trmax = doubleSpinBox_TRMAX->value();
  return o;
}

bool Panel_GAMESS::write_input() {
  const Firefly_options o = options();
  // The refusal is checked before anything is written, so a refused job leaves the input file and
  // basis_library_ as they were.
  const Text refusal = firefly_refusal(o, *job_model());
  if (!refusal.is_blank()) {
    refuse(refusal);
    return false;
  }
  // firefly_input also sets basis_library_, which arguments() reads when the program is started.
  return write_job_file("input", firefly_input(o, *job_model(), first_line_, basis_library_));
}

QStringList Panel_GAMESS::arguments() const {
  // With a library "cc-pvdz" and an empty program folder, the argument is the absolute path of
  // "./cc-pvdz.lib".
  if (basis_library_.is_blank()) return {};
  // The job runs in its own folder: the library is named by its full path in the Firefly folder.
  const QString folder = program().program_folder.to_QString();
  return {"-f", "-b", QDir(folder.isEmpty() ? "." : folder).absoluteFilePath(basis_library_.to_QString() + ".lib")};
}

void Panel_GAMESS::set_own_buttons(bool running) {
  // When no job runs, Check is unchecked and enabled. While a job runs, Check stays enabled only
  // if it is checked, which lets it stop its own check run.
  if (!running) pushButton_Check->setChecked(false);
  pushButton_Check->setEnabled(!running || pushButton_Check->isChecked());
}

void Panel_GAMESS::basis_panel() {
  // The basis Options tab disables both Check and the panel's run.
  const bool options_tab = tabWidget_Basis->currentWidget()->objectName() == "Options";
  pushButton_Check->setEnabled(!options_tab);
  activate(!options_tab);
}

void Panel_GAMESS::check() {
  try {
    // Unchecking the button stops the running check.
    if (!pushButton_Check->isChecked()) {
      stop();
      return;
    }
    // A check is a job like any other: it waits while another run holds the model or the Run tab.
    const Text refusal = start_refusal(current_model());
    if (!refusal.is_blank()) {
      pushButton_Check->setChecked(false);
      refuse(refusal);
      return;
    }
    // CHECK is in place only while tune() runs. It is restored before start() and in the catch, so
    // later runs write RUN. If tune() returns false the button is unchecked again.
    first_line_ = check_line;
    const bool written = tune();
    first_line_ = run_line;
    if (written) start();
    else pushButton_Check->setChecked(false);
  } catch (...) {
    first_line_ = run_line;
    report_failure_to_user("checking the Firefly input");
  }
}

void Panel_GAMESS::take_energy(double energy) {
  // The energy goes to the box whose radio button is checked. With neither checked it is dropped.
  if (radioButton_Ex->isChecked()) doubleSpinBox_with_BSSE_x->setValue(energy);
  if (radioButton_Ey->isChecked()) doubleSpinBox_with_BSSE_y->setValue(energy);
}

void Panel_GAMESS::extrapolate() {
  // This is a slot called by the boxes' valueChanged signals, so any failure is caught here and
  // reported to the user.
  try {
    show_extrapolation();
  } catch (...) {
    report_failure_to_user("extrapolating the energy");
  }
}

void Panel_GAMESS::show_extrapolation() {
  double energy = 0;
  if (extrapolated_energy(doubleSpinBox_with_BSSE_x->value(), doubleSpinBox_with_BSSE_y->value(), doubleSpinBox_X->value(),
                          doubleSpinBox_Y->value(), doubleSpinBox_Alpha->value(), energy)) {
    doubleSpinBox_E->setValue(energy);
    return;
  }
  // Tells apart the two cases in which extrapolated_energy fails: equal levels, or a result that
  // is not a finite number.
  User::instance().status(doubleSpinBox_X->value() == doubleSpinBox_Y->value()
                              ? "No extrapolation: the levels X and Y must differ."
                              : "No extrapolation: the extrapolated energy is not a finite number.");
}

}  // namespace QV
