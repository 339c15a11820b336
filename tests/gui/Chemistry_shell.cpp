/*
 * Prepares the chemistry for GUI tests and builds two ready-made models. SetUp copies the shipped
 * ForceField and Parameters folders into the shell's tree before starting the chemistry. TearDown
 * clears the process-wide Ad hoc flag, makers, link and type-name lookup before the base shell's
 * own teardown.
 */
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "support/Shipped_data.h"

#include <QAction>
#include <gtest/gtest.h>

#include <filesystem>

namespace km_test {

void Chemistry_shell::SetUp() {
  Shell::SetUp();
  for (const char* folder : {"ForceField", "Parameters"}) copy_shipped_data(folder, root() + "data/" + folder);
  QV::start_chemistry();
}

void Chemistry_shell::TearDown() {
  QV::ad_hoc = false;
  QV::Replica::set_maker(nullptr);
  QV::Model_interaction_factory::set_maker(nullptr);
  QV::Chemistry_link::install(nullptr);
  QV::Atom_impl::set_fine_type_name_lookup(nullptr);
  Shell::TearDown();
}

QV::Model& Chemistry_shell::peptide_model() {
  namespace fs = std::filesystem;
  QV::Model& model = QV::Project::instance().current_model();
  const std::string copy = root() + "Work/pept.pdb";
  // The file is copied into Work, overwriting any earlier copy, and opened from there so nothing
  // is written beside the installed file.
  fs::copy_file("/usr/share/pymol/data/demo/pept.pdb", copy, fs::copy_options::overwrite_existing);
  model.kit().storable().open(copy.c_str(), "auto detect");
  return model;
}

QV::Model& Chemistry_shell::overlapping_waters_model() {
  QV::Model& model = QV::Project::instance().current_model();
  const std::string kernel = std::string(KM_SOURCE_DIR) + "/data/Kernels/H2O.qvl";
  model.kit().storable().open(kernel.c_str(), "auto detect");
  // Opening and then loading the same kernel gives two waters: atoms 0 to 2, and atoms 3 onward.
  model.load(kernel.c_str(), "auto detect");
  // Shifts the second water 1.2 along x and puts all of its atoms at z = 0.3.
  for (int i = 3; i < model.atom_count(); ++i)
    model.atom(i).set_position(model.atom(i).x() + 1.2, model.atom(i).y(), 0.3);
  QV::set_force_field(model.kit(), "AMBER94");
  if (!QV::ad_hoc) trigger("&Ad hoc");
  return model;
}

void Chemistry_shell::trigger(const char* item) {
  QAction* action = QV::Qt_interface::find_action(item);
  // ASSERT_NE returns from trigger at once when the entry is missing, and names it in the failure.
  ASSERT_NE(action, nullptr) << item;
  action->trigger();
}

}  // namespace km_test
