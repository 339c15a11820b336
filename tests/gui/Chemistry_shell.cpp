#include "Chemistry_shell.h"

#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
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
  fs::copy_file("/usr/share/pymol/data/demo/pept.pdb", copy, fs::copy_options::overwrite_existing);
  model.kit().storable().open(copy.c_str(), "auto detect");
  return model;
}

void Chemistry_shell::trigger(const char* item) {
  QAction* action = QV::Qt_interface::find_action(item);
  ASSERT_NE(action, nullptr) << item;
  action->trigger();
}

}  // namespace km_test
