#include "Module_energy.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Collections/Array_of.h"
#include "Controller/Shell_commands.h"
#include "Energy_reports.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Project/Project.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QWidget>

namespace QV {

namespace {

Model& current_model() { return Project::instance().current_model(); }

}  // namespace

// The switch follows the menu's tick, with or without a model, so the tick always shows it.
// It decides how every model's energy is evaluated: while a run holds a model it stays as it is
// (the tick is put back), as the model's atoms do.
void Module_energy::Ad_hoc::execute(bool on) {
  if (Model* held = Project::instance().model_in_run()) {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QAction* action : top->findChildren<QAction*>())
        if (action->text() == "&Ad hoc") action->setChecked(ad_hoc);
    User::instance().error(held->kit().running() +
                           " is running: the Ad hoc switch can not be changed until it ends.");
    return;
  }
  ad_hoc = on;
}

Module_energy& Module_energy::instance() {
  static Module_energy the_module;
  return the_module;
}

Module_energy::Module_energy() : Module("Compute") {}
Module_energy::~Module_energy() = default;

void Module_energy::install() {
  using Tool = Command_template<Module_energy>;
  add_separator("&Compute");
  add(new Tool(this, &Module_energy::stop), {"&Compute", "Stop"});
  add_separator("&Analyse");
  add(new Tool(this, &Module_energy::intermolecular_energy),
      {"&Analyse", "Intermolecular energy", "", "Analyse", "intermolecular.png",
       "Calculate intermolecular energy"});
  add(new Tool(this, &Module_energy::energy),
      {"&Analyse", "&Energy", "Ctrl+E", "Analyse", "energy.png", "Calculate Energy"});
  add(new Tool(this, &Module_energy::gradient),
      {"&Analyse", "&Gradient", "Ctrl+G", "", "", "Calculate relative gradient"});
  add_separator("&Compute");
  add(new Ad_hoc, {"&Compute", "&Ad hoc"}, false);
  add_separator("&Compute");
  add(new Tool(this, &Module_energy::strip), {"&Build", "&Strip"});
  add(new Tool(this, &Module_energy::assign_ff_types), {"Settings", "Assign &FF types"});
  add(prototype<Show_force_field>().clone(), {"Settings", "&Force field"});
  add(prototype<Show_performance>().clone(), {"Settings", "&Performance"});
}

void Module_energy::stop() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* button = top->findChild<QAbstractButton*>("toolButton_Stop")) {
      button->animateClick(100);
      return;
    }
}

void Module_energy::energy() {
  const Energy_report r = energy_report(current_model());
  User::instance().info(r.terms);
  User::instance().info(r.units);
}

void Module_energy::intermolecular_energy() {
  const Energy_report r = intermolecular_energy_report(current_model());
  User::instance().info(r.terms);
  User::instance().info(r.units);
}

void Module_energy::gradient() {
  const Text text = gradient_text(current_model());
  User::instance().info(text);
  User::instance().status(text);
}

void Module_energy::strip() { current_model().kit().strip(false); }

void Module_energy::assign_ff_types() {
  Array_of_obj<Text> names;
  Fine_type::schemes(names);
  Text chosen;
  if (!User::instance().choose("Assign Force Field types for atoms.", names, chosen)) return;
  Model& model = current_model();
  set_force_field(model.kit(), chosen);
  // Types and charges come from the atoms' fine types; a model read from PDB, XYZ or Mol2 has
  // none. The count of atoms whose fine type gives a charge under the force field: they got it.
  bool any_fine_type = false;
  int charged = 0;
  Chemistry_link& chemistry = Chemistry_link::installed();
  for (int i = 0; i < model.atom_count(); ++i) {
    const int fine_type = model.atom(i).kit().fine_type_id();
    if (fine_type == 0) continue;
    any_fine_type = true;
    double charge = 0;
    if (chemistry.fine_type_number(chemistry.fine_type_name(fine_type), chosen, charge)) ++charged;
  }
  const int untyped = untyped_atom_count(model);
  const int atoms = model.atom_count();
  // A HyperChem file names the force-field type and the charge of each atom, not always its fine
  // type: such atoms keep the types and charges their file named, and the force field now gives
  // the types its parameters.
  if (atoms > 0 && !any_fine_type && untyped < atoms)
    User::instance().info(Text("No atom of this model has a fine type: ") + Text(atoms - untyped) + " of " +
                          Text(atoms) + " atoms keep the force-field types and charges their file named, now under " +
                          chosen + (untyped > 0 ? Text("; ") + Text(untyped) + " atoms have no type." : Text(".")));
  else if (atoms > 0 && !any_fine_type)
    User::instance().warning(
        "No atom of this model has a fine type; no force-field type was assigned. Models read from PDB, XYZ "
        "or Mol2 files carry no fine types: their energy has no bond, angle or torsion terms.");
  else if (untyped > 0)
    User::instance().warning(Text(untyped) + " of " + Text(model.atom_count()) +
                             " atoms got no force-field type (no fine type, or none in " + chosen + "); " +
                             Text(charged) + " got their charge from " + chosen + ".");
  else if (atoms > 0 && charged == atoms)
    User::instance().info(Text("Every atom of ") + Text(atoms) + " got its force-field type and charge under " + chosen +
                          ".");
  else if (atoms > 0)
    User::instance().info(Text("Every atom of ") + Text(atoms) + " got its force-field type under " + chosen + "; " +
                          Text(charged) + " got their charge from it, the others keep theirs.");
}

}  // namespace QV
