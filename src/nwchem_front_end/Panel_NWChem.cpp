#include "Panel_NWChem.h"

#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Program_folders.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace QV {

namespace {

QDoubleSpinBox* spin(QWidget* page, QFormLayout* form, const char* name, const char* label, double value, double step) {
  auto* box = new QDoubleSpinBox(page);
  box->setObjectName(name);
  box->setSingleStep(step);
  box->setValue(value);
  form->addRow(label, box);
  return box;
}

QWidget* page(QStackedWidget* stack, const char* name) {
  auto* widget = new QWidget(stack);
  widget->setObjectName(name);
  stack->addWidget(widget);
  return widget;
}

}  // namespace

void Ui_Panel_NWChem::setupUi(QWidget* form) {
  if (form->objectName().isEmpty()) form->setObjectName("Panel_NWChem");
  form->resize(173, 825);
  form->setWindowTitle("Form");
  auto* layout = new QVBoxLayout(form);
  comboBox_RUNTYP = new QComboBox(form);
  comboBox_RUNTYP->setObjectName("comboBox_RUNTYP");
  comboBox_RUNTYP->setMinimumHeight(30);
  comboBox_RUNTYP->addItems({"Energy", "Electrostatics", "Optimize"});
  layout->addWidget(comboBox_RUNTYP);

  stackedWidget = new QStackedWidget(form);
  stackedWidget->setObjectName("stackedWidget");
  stackedWidget->setFrameShape(QFrame::StyledPanel);
  stackedWidget->setMinimumWidth(50);
  stackedWidget->setMaximumHeight(180);
  page(stackedWidget, "Energy");
  QWidget* esp = page(stackedWidget, "Electrostatics");
  auto* esp_form = new QFormLayout(esp);
  doubleSpinBox_probe = spin(esp, esp_form, "doubleSpinBox_probe", "probe", 0.7, 0.1);
  doubleSpinBox_range = spin(esp, esp_form, "doubleSpinBox_range", "range", 3, 0.2);
  doubleSpinBox_factor = spin(esp, esp_form, "doubleSpinBox_factor", "factor", 1, 0.2);
  doubleSpinBox_spacing = spin(esp, esp_form, "doubleSpinBox_spacing", "spacing", 0.5, 1);
  QWidget* optimize = page(stackedWidget, "Optimize");
  auto* optimize_layout = new QVBoxLayout(optimize);
  optimize_layout->addWidget(new QLabel("Gradient convergence<br>tolerance", optimize));
  lineEdit_Gradient = new QLineEdit("1e-06", optimize);
  lineEdit_Gradient->setObjectName("lineEdit_Gradient");
  optimize_layout->addWidget(lineEdit_Gradient);
  optimize_layout->addWidget(new QLabel("Hartree / Bohr", optimize));
  auto* steps = new QFormLayout;
  spinBox_NSTEP = new QSpinBox(optimize);
  spinBox_NSTEP->setObjectName("spinBox_NSTEP");
  spinBox_NSTEP->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spinBox_NSTEP->setRange(0, 999999);
  spinBox_NSTEP->setValue(2000);
  steps->addRow("maxiter", spinBox_NSTEP);
  optimize_layout->addLayout(steps);
  stackedWidget->setCurrentIndex(0);
  layout->addWidget(stackedWidget);

  auto* method_frame = new QFrame(form);
  method_frame->setFrameShape(QFrame::StyledPanel);
  method_frame->setFrameShadow(QFrame::Raised);
  auto* method_form = new QFormLayout(method_frame);
  comboBox_Task = new QComboBox(method_frame);
  comboBox_Task->setObjectName("comboBox_Task");
  comboBox_Task->setMinimumWidth(60);
  comboBox_Task->addItems({"direct_mp2", "mp2", "ccsd", "ccsd(t)", "scf"});
  method_form->addRow("Calc", comboBox_Task);
  layout->addWidget(method_frame);

  listWidget_Basis = new QListWidget(form);
  listWidget_Basis->setObjectName("listWidget_Basis");
  listWidget_Basis->addItems({"MINI_(Huzinaga)", "MINI_(Scaled)", "3-21++G*", "6-31+G*", "6-311++G(2d,2p)",
                              "6-311++G(3df,3pd)", "aug-cc-pvdz", "aug-cc-pvtz", "aug-cc-pvqz", "aug-cc-pv5z",
                              "aug-cc-pv6z", "d-aug-cc-pvdz", "d-aug-cc-pvtz", "d-aug-cc-pvqz", "d-aug-cc-pv5z",
                              "d-aug-cc-pv6z"});
  layout->addWidget(listWidget_Basis);

  auto* frame = new QFrame(form);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* frame_form = new QFormLayout(frame);
  comboBox_Calc = new QComboBox(frame);
  comboBox_Calc->setObjectName("comboBox_Calc");
  comboBox_Calc->addItems({"Normal", "Accurate", "Fast"});
  frame_form->addRow("Calc", comboBox_Calc);
  spinBox_Charge = new QSpinBox(frame);
  spinBox_Charge->setObjectName("spinBox_Charge");
  spinBox_Charge->setRange(-99, 99);
  QFont bold = spinBox_Charge->font();
  bold.setBold(true);
  spinBox_Charge->setFont(bold);
  frame_form->addRow("Charge", spinBox_Charge);
  layout->addWidget(frame);
}

namespace {

Quantum_program nwchem_program() {
  Quantum_program p;
  p.name = "NWChem";
  p.program_folder = Program_folders::nwchem_bin();
  p.program_files = QStringList{"nwchem"};
  p.output_copy = "NWChem-output";
  p.input_file = "nwchem.nw";
  p.input_generated = "NWChem input generated.";
  p.optimisation_page = "Optimize";
  p.start_failure = "Can not start NWChem.\n\nPlease check that there are \"NWChem\" in Kestrane/NWChem folder.\n";
  return p;
}

}  // namespace

Panel_NWChem::Panel_NWChem()
    : Quantum_panel("NWChem", nwchem_program()), reader_(target(), normal_end, optimisation_step) {
  setupUi(this);
  set_options_stack(stackedWidget);
  connect(comboBox_RUNTYP, &QComboBox::currentTextChanged, this, &Quantum_panel::show_options);
  listWidget_Basis->setCurrentRow(4);
}

Panel_NWChem::~Panel_NWChem() = default;

NWChem_options Panel_NWChem::options() const {
  NWChem_options o;
  o.run_type = Text(stackedWidget->currentWidget()->objectName());
  o.basis = listWidget_Basis->currentItem() ? Text(listWidget_Basis->currentItem()->text()) : Text("");
  o.method = Text(comboBox_Task->currentText());
  o.accuracy = Text(comboBox_Calc->currentText());
  o.charge = spinBox_Charge->value();
  o.probe = doubleSpinBox_probe->value();
  o.range = doubleSpinBox_range->value();
  o.factor = doubleSpinBox_factor->value();
  o.spacing = doubleSpinBox_spacing->value();
  o.gradient = Text(lineEdit_Gradient->text());
  o.max_iterations = spinBox_NSTEP->value();
  return o;
}

bool Panel_NWChem::write_input() {
  Model& model = *job_model();
  NWChem_options o = options();
  o.file_name = model.kit().file_name;
  return write_job_file("nwchem.nw", nwchem_input(o, model));
}

QProcessEnvironment Panel_NWChem::environment() const {
  // A Linux environment: the search path keeps its ':' separators; the basis libraries are the
  // NWChem folder's own when it has them, else those of the installed package.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString folder = Program_folders::nwchem().to_QString();
  environment.insert("HOME", job_folder().to_QString());
  auto library = [&](const char* name) {
    const QString own = folder + name + "/";
    return QFileInfo(own).isDir() ? own : QString("/usr/share/nwchem/") + name + "/";
  };
  environment.insert("NWCHEM_BASIS_LIBRARY", library("libraries"));
  environment.insert("NWCHEM_NWPW_LIBRARY", library("libraryps"));
  const QString path = environment.value("PATH");
  const QString bin = QDir::cleanPath(Program_folders::nwchem_bin().to_QString());
  environment.insert("PATH", path.isEmpty() ? bin : path + ":" + bin);
  return environment;
}

QStringList Panel_NWChem::scratch_files() const {
  return {"nwchem.b",      "nwchem.b^-1", "nwchem.c",    "nwchem.db",         "nwchem.drv.hess",
          "nwchem.grid",   "nwchem.movecs", "nwchem.mp2nos", "nwchem.p",       "nwchem.plt",
          "nwchem.q",      "nwchem.t2",   "nwchem.t2.numg", "nwchem.xyz",     "nwchem.zmat",
          "nwchem.cfock",  "nwchem.esp",  "nwchem.ccsdints.0"};
}

}  // namespace QV
