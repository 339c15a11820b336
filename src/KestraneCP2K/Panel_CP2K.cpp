/*
 * Binds the CP2K form to the general quantum-program run. cp2k_program describes the program to
 * Quantum_panel; options reads the form into CP2K_options; write_input either refuses the model or
 * writes CP2K.input; environment and scratch_files shape the started process and what it leaves
 * behind. The output reader works through the panel's target and reads the panel's normal_end and
 * optimisation_step, so what it finds lands in the panel's own state.
 */
#include "Panel_CP2K.h"

#include "IO/User.h"
#include "Util/Program_folders.h"

#include <QComboBox>

namespace QV {

namespace {

Quantum_program cp2k_program() {
  Quantum_program p;
  p.name = "CP2K";
  p.job = "A CP2K job";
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

// reader_ keeps references to normal_end and optimisation_step, which must outlive it as members
// of this panel.
Panel_CP2K::Panel_CP2K() : Quantum_panel("CP2K", cp2k_program()), reader_(target(), normal_end, optimisation_step) {
  setupUi(this);
  set_options_stack(stackedWidget);
  // The run-type box switches the options page; options() reads run_type from that page's object
  // name, so the page names must be the run types.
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
  // With no basis row chosen the basis is empty text.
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
  // The refusal is checked before anything is written; a refused model leaves no input file.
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
  // Only an unset or empty OMP_NUM_THREADS is set to 1; a value the user gave is kept.
  if (environment.value("OMP_NUM_THREADS").isEmpty()) environment.insert("OMP_NUM_THREADS", "1");
  return environment;
}

QStringList Panel_CP2K::scratch_files() const { return {"CP2K-1_0.resp", "CP2K-moments-1_0.dat", "~tmp-RESTART.wfn"}; }

}  // namespace QV
