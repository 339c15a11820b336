#include "Panel_CP2K.h"

#include "IO/User.h"
#include "Util/Program_folders.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace QV {

namespace {

QFrame* raised_frame(QWidget* form, const char* name) {
  auto* frame = new QFrame(form);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

}  // namespace

void Ui_Panel_CP2K::setupUi(QWidget* form) {
  if (form->objectName().isEmpty()) form->setObjectName("Panel_CP2K");
  form->resize(167, 825);
  form->setWindowTitle("Form");
  auto* layout = new QVBoxLayout(form);
  comboBox_RUNTYP = new QComboBox(form);
  comboBox_RUNTYP->setObjectName("comboBox_RUNTYP");
  comboBox_RUNTYP->setMinimumHeight(30);
  comboBox_RUNTYP->addItems({"Energy", "Electrostatics"});
  layout->addWidget(comboBox_RUNTYP);

  stackedWidget = new QStackedWidget(form);
  stackedWidget->setObjectName("stackedWidget");
  stackedWidget->setFrameShape(QFrame::StyledPanel);
  stackedWidget->setMinimumWidth(50);
  auto* energy = new QWidget(stackedWidget);
  energy->setObjectName("Energy");
  stackedWidget->addWidget(energy);
  auto* resp = new QWidget(stackedWidget);
  resp->setObjectName("Electrostatics");
  stackedWidget->addWidget(resp);
  auto* resp_form = new QFormLayout(resp);
  doubleSpinBox_RMIN = new QDoubleSpinBox(resp);
  doubleSpinBox_RMIN->setObjectName("doubleSpinBox_RMIN");
  doubleSpinBox_RMIN->setSingleStep(0.2);
  doubleSpinBox_RMIN->setValue(3.0);
  resp_form->addRow("RMIN", doubleSpinBox_RMIN);
  doubleSpinBox_RMAX = new QDoubleSpinBox(resp);
  doubleSpinBox_RMAX->setObjectName("doubleSpinBox_RMAX");
  doubleSpinBox_RMAX->setSingleStep(0.2);
  doubleSpinBox_RMAX->setValue(3.5);
  resp_form->addRow("RMAX", doubleSpinBox_RMAX);
  spinBox_STRIDE = new QSpinBox(resp);
  spinBox_STRIDE->setObjectName("spinBox_STRIDE");
  spinBox_STRIDE->setMinimum(1);
  spinBox_STRIDE->setValue(2);
  resp_form->addRow("STRIDE", spinBox_STRIDE);
  stackedWidget->setCurrentIndex(0);
  layout->addWidget(stackedWidget);

  QFrame* frame_2 = raised_frame(form, "frame_2");
  auto* method = new QFormLayout(frame_2);
  comboBox_DFT = new QComboBox(frame_2);
  comboBox_DFT->setObjectName("comboBox_DFT");
  comboBox_DFT->setMinimumWidth(60);
  comboBox_DFT->addItems({"BLYP", "PADE (LDA)", "PBE"});
  method->addRow("Functional", comboBox_DFT);
  doubleSpinBox_cutof = new QDoubleSpinBox(frame_2);
  doubleSpinBox_cutof->setObjectName("doubleSpinBox_cutof");
  doubleSpinBox_cutof->setMinimumWidth(60);
  doubleSpinBox_cutof->setMaximum(10000);
  doubleSpinBox_cutof->setSingleStep(10);
  doubleSpinBox_cutof->setValue(180);
  method->addRow("MGRID cutof", doubleSpinBox_cutof);
  doubleSpinBox_cell = new QDoubleSpinBox(frame_2);
  doubleSpinBox_cell->setObjectName("doubleSpinBox_cell");
  doubleSpinBox_cell->setMinimumWidth(60);
  doubleSpinBox_cell->setValue(20);
  method->addRow("Cell", doubleSpinBox_cell);
  layout->addWidget(frame_2);

  listWidget_Basis = new QListWidget(form);
  listWidget_Basis->setObjectName("listWidget_Basis");
  listWidget_Basis->addItems({"SZV-GTH", "DZV-GTH", "DZVP-GTH", "TZVP-GTH", "TZV2P-GTH", "QZV2P-GTH", "QZV3P-GTH",
                              "aug-DZVP-GTH", "aug-TZVP-GTH", "aug-TZV2P-GTH", "aug-QZV2P-GTH", "aug-QZV3P-GTH"});
  layout->addWidget(listWidget_Basis);

  QFrame* frame = raised_frame(form, "frame");
  auto* calc = new QFormLayout(frame);
  comboBox_Calc = new QComboBox(frame);
  comboBox_Calc->setObjectName("comboBox_Calc");
  comboBox_Calc->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  comboBox_Calc->addItems({"Fast", "Accurate"});
  calc->addRow("Calc", comboBox_Calc);
  spinBox_Charge = new QSpinBox(frame);
  spinBox_Charge->setObjectName("spinBox_Charge");
  spinBox_Charge->setMinimum(-99);
  QFont bold = spinBox_Charge->font();
  bold.setBold(true);
  spinBox_Charge->setFont(bold);
  calc->addRow("Charge", spinBox_Charge);
  layout->addWidget(frame);
}

namespace {

Quantum_program cp2k_program() {
  Quantum_program p;
  p.name = "CP2K";
  p.program_folder = Program_folders::cp2k();
  p.program_files = QStringList{"cp2k"};
  p.output_copy = "CP2K-output";
  p.input_file = "CP2K.input";
  p.input_generated = "CP2K input generated.";
  p.optimisation_page = "OPTIMIZE";
  p.start_failure =
      "Can not start CP2K.\n\nPlease check that there are \"cp2k\" and dynamic library files in Kestrane/CP2K folder.\n";
  return p;
}

}  // namespace

Panel_CP2K::Panel_CP2K() : Quantum_panel("CP2K", cp2k_program()), reader_(target(), normal_end, optimisation_step) {
  setupUi(this);
  set_options_stack(stackedWidget);
  connect(comboBox_RUNTYP, &QComboBox::currentTextChanged, this, &Quantum_panel::show_options);
  listWidget_Basis->setCurrentRow(7);
}

Panel_CP2K::~Panel_CP2K() = default;

CP2K_options Panel_CP2K::options() const {
  CP2K_options o;
  o.run_type = Text(stackedWidget->currentWidget()->objectName());
  o.functional = Text(comboBox_DFT->currentText());
  o.cutoff = doubleSpinBox_cutof->value();
  o.cell = doubleSpinBox_cell->value();
  o.basis = listWidget_Basis->currentItem() ? Text(listWidget_Basis->currentItem()->text()) : Text("");
  o.accuracy = Text(comboBox_Calc->currentText());
  o.charge = spinBox_Charge->value();
  o.rmin = doubleSpinBox_RMIN->value();
  o.rmax = doubleSpinBox_RMAX->value();
  o.stride = spinBox_STRIDE->value();
  return o;
}

bool Panel_CP2K::write_input() {
  const CP2K_options o = options();
  const Text refusal = cp2k_refusal(o, *job_model());
  if (!refusal.is_blank()) {
    refuse(refusal);
    return false;
  }
  return write_job_file("CP2K.input", cp2k_input(o, *job_model()));
}

QProcessEnvironment Panel_CP2K::environment() const {
  // Without a thread count CP2K starts one thread per core, which starves a busy machine.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (environment.value("OMP_NUM_THREADS").isEmpty()) environment.insert("OMP_NUM_THREADS", "1");
  return environment;
}

QStringList Panel_CP2K::scratch_files() const { return {"CP2K-1_0.resp", "CP2K-moments-1_0.dat", "~tmp-RESTART.wfn"}; }

}  // namespace QV
