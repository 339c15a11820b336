#include "Panel_GAMESS.h"

#include "Energy_box.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Util/Program_folders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace QV {

namespace {

const char* const run_line = " $CONTRL EXETYP=RUN      $END";
const char* const check_line = " $CONTRL EXETYP=CHECK   $END";

template <class Box>
Box* named(Box* box, const char* name) {
  box->setObjectName(name);
  return box;
}

QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value, int step = 1) {
  auto* box = named(new QSpinBox(parent), name);
  box->setRange(low, high);
  box->setSingleStep(step);
  box->setValue(value);
  return box;
}

QDoubleSpinBox* decimal(QWidget* parent, const char* name, double low, double high, int decimals, double value,
                        double step = 1, bool buttons = true) {
  auto* box = named(new QDoubleSpinBox(parent), name);
  box->setDecimals(decimals);
  box->setRange(low, high);
  box->setSingleStep(step);
  box->setValue(value);
  if (!buttons) box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return box;
}

// The box of an energy read from the output: every decimal kept, the output's digits shown.
QDoubleSpinBox* energy_box(QWidget* parent, const char* name) {
  auto* box = named(new Energy_box(parent), name);
  box->setDecimals(16);
  box->setRange(-9999, 9999);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return box;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = named(new QComboBox(parent), name);
  box->addItems(items);
  return box;
}

QWidget* page(QStackedWidget* stack, const char* name) {
  auto* widget = named(new QWidget(stack), name);
  stack->addWidget(widget);
  return widget;
}

}  // namespace

void Ui_Panel_GAMESS::setupUi(QWidget* form) {
  if (form->objectName().isEmpty()) form->setObjectName("Panel_GAMESS");
  form->resize(263, 760);
  form->setWindowTitle("Form");
  auto* layout = new QVBoxLayout(form);
  auto* top = new QHBoxLayout;
  comboBox_RUNTYP = combo(form, "comboBox_RUNTYP", {"ENERGY", "Extrapolation", "Electrostatics", "OPTIMIZE"});
  comboBox_RUNTYP->setMinimumHeight(30);
  top->addWidget(comboBox_RUNTYP);
  pushButton_Check = named(new QPushButton("Check", form), "pushButton_Check");
  pushButton_Check->setCheckable(true);
  pushButton_Check->setMinimumWidth(50);
  top->addWidget(pushButton_Check);
  layout->addLayout(top);

  stackedWidget = named(new QStackedWidget(form), "stackedWidget");
  stackedWidget->setFrameShape(QFrame::StyledPanel);
  page(stackedWidget, "ENERGY");
  QWidget* extrapolation = page(stackedWidget, "Extrapolation");
  auto* e = new QFormLayout(extrapolation);
  radioButton_Ex = named(new QRadioButton("Ex", extrapolation), "radioButton_Ex");
  radioButton_Ex->setChecked(true);
  doubleSpinBox_with_BSSE_x = energy_box(extrapolation, "doubleSpinBox_with_BSSE_x");
  e->addRow(radioButton_Ex, doubleSpinBox_with_BSSE_x);
  radioButton_Ey = named(new QRadioButton("Ey", extrapolation), "radioButton_Ey");
  doubleSpinBox_with_BSSE_y = energy_box(extrapolation, "doubleSpinBox_with_BSSE_y");
  e->addRow(radioButton_Ey, doubleSpinBox_with_BSSE_y);
  auto* group = new QButtonGroup(extrapolation);
  group->addButton(radioButton_Ex);
  group->addButton(radioButton_Ey);
  auto* groupBox = named(new QGroupBox("E extrapolated", extrapolation), "groupBox");
  auto* group_layout = new QVBoxLayout(groupBox);
  doubleSpinBox_E = decimal(groupBox, "doubleSpinBox_E", -9999, 9999, 8, 0, 1, false);
  group_layout->addWidget(doubleSpinBox_E);
  e->addRow(groupBox);
  auto* formula = named(new QLabel("<b> E<font size=\"4\"><sub>X</sub></font> = E + A *X<sup><font size=\"5\">α</font></sup> </b>",
                                   extrapolation),
                        "label_Formula");
  e->addRow(formula);
  doubleSpinBox_Alpha = decimal(extrapolation, "doubleSpinBox_Alpha", -99.999, 99.999, 3, -3, 1, false);
  e->addRow(named(new QLabel("α", extrapolation), "label_Alpha"), doubleSpinBox_Alpha);
  doubleSpinBox_X = decimal(extrapolation, "doubleSpinBox_X", 0, 99.99, 2, 4, 1, false);
  e->addRow(named(new QLabel("X", extrapolation), "label_X"), doubleSpinBox_X);
  doubleSpinBox_Y = decimal(extrapolation, "doubleSpinBox_Y", 0, 99.99, 2, 3, 1, false);
  e->addRow(named(new QLabel("Y", extrapolation), "label_Y"), doubleSpinBox_Y);

  QWidget* electrostatics = page(stackedWidget, "Electrostatics");
  auto* es = new QFormLayout(electrostatics);
  comboBox_CONSTR = combo(electrostatics, "comboBox_CONSTR", {"CHARGE", "DIPOLE", "QUPOLE", "NONE"});
  es->addRow("CONSTR", comboBox_CONSTR);
  spinBox_NFREQ = spin(electrostatics, "spinBox_NFREQ", -99, 99, -99);
  es->addRow("NFREQ", spinBox_NFREQ);
  spinBox_MAXPDC = spin(electrostatics, "spinBox_MAXPDC", 0, 1000000, 100000, 10000);
  es->addRow("MAXPDC", spinBox_MAXPDC);
  doubleSpinBox_VDWSCL = decimal(electrostatics, "doubleSpinBox_VDWSCL", 0, 99.99, 2, 1.1, 0.2);
  es->addRow("VDWSCL", doubleSpinBox_VDWSCL);
  doubleSpinBox_VDWINC = decimal(electrostatics, "doubleSpinBox_VDWINC", 0, 99.99, 2, 0.2, 0.1);
  es->addRow("VDWINC", doubleSpinBox_VDWINC);
  spinBox_LAYER = spin(electrostatics, "spinBox_LAYER", 0, 99, 1);
  es->addRow("LAYER", spinBox_LAYER);
  spinBox_IEMOM = spin(electrostatics, "spinBox_IEMOM", 2, 3, 2);
  es->addRow("IEMOM", spinBox_IEMOM);

  QWidget* optimize = page(stackedWidget, "OPTIMIZE");
  auto* op = new QFormLayout(optimize);
  lineEdit_Gradient = named(new QLineEdit("1e-06", optimize), "lineEdit_Gradient");
  op->addRow(named(new QLabel("Gradient convergence tolerance", optimize), "label_Gradient"));
  op->addRow(lineEdit_Gradient, named(new QLabel("Hartree / Bohr", optimize), "label_Gradient_2"));
  comboBox_METHOD = combo(optimize, "comboBox_METHOD",
                          {"GDIIS", "Quadratic Approximation", "Newton-Raphson", "Rational Function Optimization",
                           "Schlegel quasi-NR", "CONstrained OPTimization"});
  op->addRow(comboBox_METHOD);
  spinBox_NSTEP = spin(optimize, "spinBox_NSTEP", 0, 999999, 2000);
  spinBox_NSTEP->setButtonSymbols(QAbstractSpinBox::NoButtons);
  op->addRow("NSTEP", spinBox_NSTEP);
  doubleSpinBox_DXMAX = decimal(optimize, "doubleSpinBox_DXMAX", 0, 1, 2, 0.1, 0.05);
  op->addRow("DXMAX", doubleSpinBox_DXMAX);
  doubleSpinBox_TRMAX = decimal(optimize, "doubleSpinBox_TRMAX", 0, 1, 2, 0.2, 0.05);
  op->addRow("TRMAX", doubleSpinBox_TRMAX);
  stackedWidget->setCurrentIndex(0);
  layout->addWidget(stackedWidget);

  auto* correlation = named(new QFrame(form), "frame_Correlation");
  correlation->setFrameShape(QFrame::StyledPanel);
  correlation->setFrameShadow(QFrame::Raised);
  auto* c = new QHBoxLayout(correlation);
  radioButton_No_MP = named(new QRadioButton("HF", correlation), "radioButton_No_MP");
  radioButton_MP2 = named(new QRadioButton("MP2", correlation), "radioButton_MP2");
  radioButton_MP3 = named(new QRadioButton("MP3", correlation), "radioButton_MP3");
  radioButton_MP4 = named(new QRadioButton("MP4", correlation), "radioButton_MP4");
  radioButton_DFT = named(new QRadioButton("DFT", correlation), "radioButton_DFT");
  for (QRadioButton* b : {radioButton_No_MP, radioButton_MP2, radioButton_MP3, radioButton_MP4, radioButton_DFT}) c->addWidget(b);
  radioButton_MP2->setChecked(true);
  comboBox_DFT = combo(correlation, "comboBox_DFT",
                       {"PBE0",     "SLATER", "LSDA",     "B88",    "XPW91",  "GILL96",  "XPBE96", "OPTX",   "VWN1RPA",
                        "VWN5",     "PW91LDA", "LYP",     "CPBE96", "CPW91",  "SLYP",    "BLYP",   "GLYP",   "XLYP",
                        "OLYP",     "SVWN1RPA", "BVWN1RPA", "SVWN5", "BVWN5", "PBE96",   "PBEPW91", "PW91",  "B3LYP1",
                        "B3LYP5",   "B3LYP",  "X3LYP",    "O3LYP1", "O3LYP5", "O3LYP",   "BHHLYP", "PBE1PW91", "B3PW91 "});
  c->addWidget(comboBox_DFT);
  layout->addWidget(correlation);

  tabWidget_Basis = named(new QTabWidget(form), "tabWidget_Basis");
  auto* standard = named(new QWidget(tabWidget_Basis), "Standard");
  auto* s = new QVBoxLayout(standard);
  listWidget_Basis = named(new QListWidget(standard), "listWidget_Basis");
  listWidget_Basis->addItems({"MINI", "3-21+G", "6-31+G(d)", "6-311+G(2d,p)", "6-311+G(3df,2p)", "6-311+G(3d2fg,3pd)",
                              "aug-cc-pVDZ", "aug-cc-pVTZ", "aug-cc-pVQZ", "cc-pVDZ", "cc-pVTZ", "cc-pVQZ", "sbsse-1",
                              "sbsse-2", "user"});
  s->addWidget(listWidget_Basis);
  tabWidget_Basis->addTab(standard, "Standard");
  auto* assembly = named(new QWidget(tabWidget_Basis), "Assembly");
  auto* a = new QFormLayout(assembly);
  spinBox_Gauss = spin(assembly, "spinBox_Gauss", 0, 6, 6);
  a->addRow("Gauss", spinBox_Gauss);
  comboBox_Basis = combo(assembly, "comboBox_Basis", {"RM1", "PM3", "AM1", "MNDO", "N311", "N31", "N21", "MINI", "MIDI", "STO"});
  a->addRow("Basis", comboBox_Basis);
  checkBox_diffSP = named(new QCheckBox("diffSP (+)", assembly), "checkBox_diffSP");
  checkBox_diffS = named(new QCheckBox("diffS (++)", assembly), "checkBox_diffS");
  checkBox_F = named(new QCheckBox("F", assembly), "checkBox_F");
  for (QCheckBox* box : {checkBox_diffSP, checkBox_diffS, checkBox_F}) {
    box->setLayoutDirection(Qt::RightToLeft);
    a->addRow(box);
  }
  spinBox_D = spin(assembly, "spinBox_D", 0, 3, 1);
  a->addRow("D", spinBox_D);
  spinBox_P = spin(assembly, "spinBox_P", 0, 3, 0);
  a->addRow("P", spinBox_P);
  checkBox_SPLIT3 = named(new QCheckBox("Split 3", assembly), "checkBox_SPLIT3");
  lineEdit_SPLIT3 = named(new QLineEdit(".3,.73,1.8", assembly), "lineEdit_SPLIT3");
  a->addRow(checkBox_SPLIT3, lineEdit_SPLIT3);
  checkBox_SPLIT2 = named(new QCheckBox("Split 2", assembly), "checkBox_SPLIT2");
  lineEdit_SPLIT2 = named(new QLineEdit("0.4,1.4", assembly), "lineEdit_SPLIT2");
  a->addRow(checkBox_SPLIT2, lineEdit_SPLIT2);
  tabWidget_Basis->addTab(assembly, "Assembly");
  auto* options = named(new QWidget(tabWidget_Basis), "Options");
  auto* o = new QFormLayout(options);
  spinBox_Multiplicity = spin(options, "spinBox_Multiplicity", 1, 99, 1);
  QFont bold = spinBox_Multiplicity->font();
  bold.setBold(true);
  spinBox_Multiplicity->setFont(bold);
  o->addRow("Mult", spinBox_Multiplicity);
  lineEdit_MEMORY = named(new QLineEdit("0.56E8", options), "lineEdit_MEMORY");
  o->addRow("Memory", lineEdit_MEMORY);
  comboBox_COORD = combo(options, "comboBox_COORD", {"UNIQUE", "CART"});
  o->addRow("Coord", comboBox_COORD);
  spinBox_NPRINT = spin(options, "spinBox_NPRINT", -8, 99, -2);
  o->addRow("NPrint", spinBox_NPRINT);
  tabWidget_Basis->addTab(options, "Options");
  layout->addWidget(tabWidget_Basis);

  auto* frame = named(new QFrame(form), "frame");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* f = new QHBoxLayout(frame);
  comboBox_Calc = combo(frame, "comboBox_Calc", {"Normal", "Accurate", "Fast"});
  comboBox_Calc->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  f->addWidget(new QLabel("Calc", frame));
  f->addWidget(comboBox_Calc);
  spinBox_Charge = spin(frame, "spinBox_Charge", -99, 99, 0);
  spinBox_Charge->setFont(bold);
  f->addWidget(new QLabel("Charge", frame));
  f->addWidget(spinBox_Charge);
  layout->addWidget(frame);
}

namespace {

// The Firefly folder, or the folder named on the first line of its "path.txt".
Text firefly_folder() {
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
  for (QDoubleSpinBox* box : {doubleSpinBox_with_BSSE_y, doubleSpinBox_with_BSSE_x, doubleSpinBox_Alpha, doubleSpinBox_Y, doubleSpinBox_X})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Panel_GAMESS::extrapolate);
  reader_.energy_found = [this](double energy) { take_energy(energy); };
}

Panel_GAMESS::~Panel_GAMESS() = default;

Firefly_options Panel_GAMESS::options() const {
  Firefly_options o;
  o.run_type = Text(stackedWidget->currentWidget()->objectName());
  o.correlation = radioButton_No_MP->isChecked() ? "HF"
                  : radioButton_MP3->isChecked() ? "MP3"
                  : radioButton_MP4->isChecked() ? "MP4"
                  : radioButton_DFT->isChecked() ? "DFT"
                  : radioButton_MP2->isChecked() ? "MP2"
                                                 : "";
  o.functional = Text(comboBox_DFT->currentText());
  o.basis_tab = Text(tabWidget_Basis->currentWidget()->objectName());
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
  o.method = comboBox_METHOD->currentIndex();
  o.nstep = spinBox_NSTEP->value();
  o.dxmax = doubleSpinBox_DXMAX->value();
  o.trmax = doubleSpinBox_TRMAX->value();
  return o;
}

bool Panel_GAMESS::write_input() {
  return write_job_file("input", firefly_input(options(), *job_model(), first_line_, basis_library_));
}

QStringList Panel_GAMESS::arguments() const {
  if (basis_library_.is_blank()) return {};
  // The job runs in its own folder: the library is named by its full path in the Firefly folder.
  const QString folder = program().program_folder.to_QString();
  return {"-f", "-b", QDir(folder.isEmpty() ? "." : folder).absoluteFilePath(basis_library_.to_QString() + ".lib")};
}

void Panel_GAMESS::set_own_buttons(bool running) {
  if (!running) pushButton_Check->setChecked(false);
  pushButton_Check->setEnabled(!running || pushButton_Check->isChecked());
}

void Panel_GAMESS::basis_panel() {
  const bool options_tab = tabWidget_Basis->currentWidget()->objectName() == "Options";
  pushButton_Check->setEnabled(!options_tab);
  activate(!options_tab);
}

void Panel_GAMESS::check() {
  try {
    if (!pushButton_Check->isChecked()) {
      stop();
      return;
    }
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
  if (radioButton_Ex->isChecked()) doubleSpinBox_with_BSSE_x->setValue(energy);
  if (radioButton_Ey->isChecked()) doubleSpinBox_with_BSSE_y->setValue(energy);
}

void Panel_GAMESS::extrapolate() {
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
  User::instance().status(doubleSpinBox_X->value() == doubleSpinBox_Y->value()
                              ? "No extrapolation: the levels X and Y must differ."
                              : "No extrapolation: the extrapolated energy is not a finite number.");
}

}  // namespace QV
