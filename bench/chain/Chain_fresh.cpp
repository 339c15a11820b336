// Builds one peptide chain through the Sequence and Chain panels in a process that has done
// nothing else, as a user's first build does: a new model with its window, the amino-acid folder
// chosen, the sequence typed and "Apply" pressed. Prints the time until the window has shown the
// chain (elapsed and processor time), the resident memory and the atom count on one line:
//   km_chain_fresh SEQUENCE          (one-letter codes; run under xvfb-run)
#include "Add_builder_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "Factory/Prototype_repository.h"
#include "Graphic_configuration.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Module_base.h"
#include "Module_build.h"
#include "Panel_sequence.h"
#include "Panel_sequence_editor.h"
#include "Project/Project.h"
#include "Util/Program_folders.h"

#include "../Process_figures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary program tree with the shipped force fields, display parameters and residues.
std::string program_tree() {
  std::string pattern = (fs::temp_directory_path() / "km-chain-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "";
  const std::string root = pattern + "/";
  for (const char* d : {"bin", "Work", "doc", "Report", "data/Icon", "data/Images"}) fs::create_directories(root + d);
  for (const char* folder : {"ForceField", "Parameters", "Repository"})
    fs::copy(fs::path(KM_SOURCE_DIR) / "data" / folder, root + "data/" + folder, fs::copy_options::recursive);
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: km_chain_fresh SEQUENCE\n");
    return 2;
  }
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const std::string root = program_tree();
  if (root.empty()) return 1;
  QV::Program_folders::set_start_folder((root + "bin").c_str());
  QV::Program_folders::base() = root.c_str();
  char program[] = "kestrane";
  char* arguments[] = {program, nullptr};
  int status = 0;
  {
    QV::Graphic_configuration configuration(1, arguments);
    QV::Main_window::instance().show();
    QV::start_chemistry();
    QV::install_build_prototypes();
    QV::Module_base::instance().install();
    QV::New_model("Chain").execute();
    QV::Model& model = QV::Project::instance().current_model();
    QV::Module_build::instance().install();
    QV::Module_build::instance().chain();
    QV::Panel_sequence& sequence = QV::Panel_sequence::instance();
    QV::Panel_sequence_editor& chains = QV::Panel_sequence_editor::instance();
    const auto items = chains.listWidget_Chain_type->findItems("- Amino Acids", Qt::MatchExactly);
    if (items.size() != 1) {
      std::fprintf(stderr, "no amino-acid folder\n");
      return 1;
    }
    chains.listWidget_Chain_type->setCurrentItem(items.front());
    emit chains.listWidget_Chain_type->itemClicked(items.front());
    sequence.checkBox_Auto_apply->setChecked(false);
    sequence.textEdit->setPlainText(argv[1]);
    QApplication::processEvents();

    const double cpu = km_bench::processor_seconds();
    const auto start = std::chrono::steady_clock::now();
    sequence.pushButton_Apply->click();
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("build_s=%.4f build_cpu_s=%.4f rss_bytes=%.0f peak_bytes=%.0f atoms=%d residues=%d\n", seconds,
                km_bench::processor_seconds() - cpu, km_bench::status_bytes("VmRSS"), km_bench::status_bytes("VmHWM"), model.atom_count(),
                model.residue_count());
    if (!sequence.textEdit->toPlainText().isEmpty()) status = 1;  // the build stopped on an error
    delete QV::Main_window::existing();
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }
  fs::remove_all(root);
  return status;
}
