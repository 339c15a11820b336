/*
 * Binds the NWChem form to the shared quantum-job machinery. A program description tells the base
 * panel which executable and which input and output names to use. options reads the widgets into
 * NWChem_options, and write_input adds the job model's file name and writes nwchem.nw from them.
 * environment prepares the process variables. Output lines go to the reader, which is built on the
 * panel's target, normal-end flag and optimisation step, so the base panel and the reader share
 * that state.
 */
#include "Panel_NWChem.h"

#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Program_folders.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace QV {

namespace {

Quantum_program nwchem_program() {
  Quantum_program p;
  p.name = "NWChem";
  p.job = "An NWChem job";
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
  // Changing the run type switches the options page. options() later takes the run type from the
  // current page's object name, so the page names must match the run types.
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
  // The folder and the library name are joined with no separator, so the folder is expected to end
  // in '/'. If there is no libraries/ folder inside it, the basis path becomes
  // /usr/share/nwchem/libraries/.
  auto library = [&](const char* name) {
    const QString own = folder + name + "/";
    return QFileInfo(own).isDir() ? own : QString("/usr/share/nwchem/") + name + "/";
  };
  environment.insert("NWCHEM_BASIS_LIBRARY", library("libraries"));
  environment.insert("NWCHEM_NWPW_LIBRARY", library("libraryps"));
  const QString path = environment.value("PATH");
  const QString bin = QDir::cleanPath(Program_folders::nwchem_bin().to_QString());
  // An empty PATH becomes just the bin folder. This avoids a leading ':', which would put the
  // current directory on the search path.
  environment.insert("PATH", path.isEmpty() ? bin : path + ":" + bin);
  return environment;
}

// Files named with the nwchem prefix that the input's "start nwchem" line sets, which the base
// panel treats as scratch.
QStringList Panel_NWChem::scratch_files() const {
  return {"nwchem.b",      "nwchem.b^-1", "nwchem.c",    "nwchem.db",         "nwchem.drv.hess",
          "nwchem.grid",   "nwchem.movecs", "nwchem.mp2nos", "nwchem.p",       "nwchem.plt",
          "nwchem.q",      "nwchem.t2",   "nwchem.t2.numg", "nwchem.xyz",     "nwchem.zmat",
          "nwchem.cfock",  "nwchem.esp",  "nwchem.ccsdints.0"};
}

}  // namespace QV
