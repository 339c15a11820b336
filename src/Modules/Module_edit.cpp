/*
 * Holds two menu modules. Edit opens the geometry panel and lists the selected atoms or bonds of
 * the current model into a Cleaner. Select shows or hides items in the focused view, toggles
 * freezing, and grows the selection to whole residues or molecules. The focused view comes from a
 * rule that the window side registers in a file-level pointer; the commands that need it throw a
 * Flaw when no rule is set. Expansion collects every group before it selects any atom, so atoms
 * selected along the way never widen the same pass.
 */
#include "Module_edit.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Controller/Shell_commands.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Project/Project.h"
#include "Util/Flaw.h"

#include <set>
#include <string>
#include <tuple>

namespace QV {

namespace {

Model& current_model() { return Project::instance().current_model(); }

// Null until set_view_index is called.
Module_select::View_index view_index_rule = nullptr;

}  // namespace

Module_edit& Module_edit::instance() {
  static Module_edit the_module;
  return the_module;
}

Module_edit::Module_edit() : Module("Edit") {}
Module_edit::~Module_edit() = default;

void Module_edit::install() {
  using Edit = Command_template<Module_edit>;
  add(prototype<Show_geometry>().clone(),
      {"&Edit", "&Geometry", "", "Edit", "geometry.png", "Geometry: distances, angles, dihedrals."});
  // A second clone, so each menu holds its own command.
  add(prototype<Show_geometry>().clone(), {"&Analyse", "&Geometry"});
  add_separator("&Edit");
  add(new Edit(this, &Module_edit::delete_atoms), {"&Edit", "&Delete atoms", "Delete"});
  add(new Edit(this, &Module_edit::delete_bonds),
      {"&Edit", "Delete selected &bonds", "", "Edit", "delete_bonds.png"});
  add_separator("&Edit");
  add(prototype<Show_model_movement>().clone(), {"&Edit", "&Move model", "", "Edit", "out.png"});
}

void Module_edit::delete_atoms() {
  Model& model = current_model();
  Cleaner cleaner(model);
  // The loop only lists the atoms and removes nothing itself, so the indices stay valid while it
  // scans.
  for (int i = 0; i < model.atom_count(); ++i)
    if (model.atom(i).kit().is_selected()) cleaner.atoms.append(&model.atom(i));
}

void Module_edit::delete_bonds() {
  Model& model = current_model();
  Cleaner cleaner(model);
  for (int i = 0; i < model.bond_count(); ++i)
    if (model.bond(i).kit().is_selected()) cleaner.bonds.append(&model.bond(i));
}

Module_select& Module_select::instance() {
  static Module_select the_module;
  return the_module;
}

Module_select::Module_select() : Module("Select") {}
Module_select::~Module_select() = default;

void Module_select::install() {
  using Select = Command_template<Module_select>;
  add_separator("&Select");
  add(new Select(this, &Module_select::show_all),
      {"&Select", "&Show all", "", "Select", "show.png", "Show all atoms"});
  add(new Select(this, &Module_select::hide_selected),
      {"&Select", "&Hide selected", "", "Select", "hide.png", "Hide selected"});
  add(new Select(this, &Module_select::freeze),
      {"&Select", "&Freeze", "", "Select", "freeze.png", "Freeze atom movement"});
  add_separator("&Select");
  add(new Select(this, &Module_select::expand_to_residue),
      {"&Select", "Expand to &Residue", "", "", "", "Expand selection to full Residues."});
  add(new Select(this, &Module_select::expand_to_molecule),
      {"&Select", "Expand to &Molecule", "", "", "", "Expand selection to full Molecules."});
}

void Module_select::set_view_index(View_index rule) { view_index_rule = rule; }

int Module_select::view_index(Model& model) {
  // The throw comes before any visual changes.
  if (!view_index_rule) throw Flaw("@ Module_view::view_index");
  return view_index_rule(model);
}

void Module_select::show_all() {
  Model& model = current_model();
  // An empty model returns before the view rule is asked, so it needs no rule.
  if (model.atom_count() == 0) return;
  const int v = view_index(model);
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().at(v).show(true);
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().at(v).show(true);
}

void Module_select::hide_selected() {
  Model& model = current_model();
  if (model.atom_count() == 0) return;
  const int v = view_index(model);
  for (int i = 0; i < model.atom_count(); ++i)
    if (model.atom(i).kit().is_selected()) model.atom(i).kit().visuals().at(v).show(false);
  for (int i = 0; i < model.bond_count(); ++i)
    if (model.bond(i).kit().is_selected()) model.bond(i).kit().visuals().at(v).show(false);
}

void Module_select::freeze() {
  Model& model = current_model();
  if (model.atom_count() == 0) return;
  bool froze = false;
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom_kit& kit = model.atom(i).kit();
    if (kit.is_selected() && !kit.is_frozen()) {
      kit.set_frozen(true);
      froze = true;
    }
  }
  // Example: every selected atom is already frozen, so froze stays false and every atom, selected
  // or not, is unfrozen.
  if (!froze)
    for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().set_frozen(false);
  // Every bond's visuals are renewed after either branch.
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().renew();
}

void Module_select::expand_to_residue() { expand(true); }
void Module_select::expand_to_molecule() { expand(false); }

namespace {

// The residue a PDB file named for an atom: its chain, number, insertion code and name. Atoms of
// different molecules are never of one residue, so that two copies of one file stay apart.
struct File_residue {
  const Molecule* molecule;
  int chain;
  int number;
  int insertion;
  std::string name;
  // The molecule pointer is compared first, so residues with the same chain, number and name in
  // two molecules stay distinct keys.
  bool operator<(const File_residue& o) const {
    return std::tie(molecule, chain, number, insertion, name) <
           std::tie(o.molecule, o.chain, o.number, o.insertion, o.name);
  }
};

// False when the atom's file named no residue for it.
bool file_residue(const Atom_kit& kit, File_residue& out) {
  if (!kit.has_pdb_attributes()) return false;
  const Pdb_attributes& pdb = kit.pdb();
  // An atom has no file residue only when both its name is blank and its number is -1; either one
  // alone is enough to keep it.
  if (pdb.residue_name().is_blank() && pdb.residue_number() == -1) return false;
  out = File_residue{kit.molecule(), pdb.chain_id(), pdb.residue_number(), pdb.insertion_code(),
                     pdb.residue_name().c_str()};
  return true;
}

}  // namespace

// An atom's residue is its residue group, else the residue its file named (a model read from PDB
// holds no residue groups); its molecule only when it has no residue of either kind.
void Module_select::expand(bool residues) {
  Model& model = current_model();
  std::set<Atom_group*> groups;
  std::set<File_residue> named;
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom_kit& kit = model.atom(i).kit();
    if (!kit.is_selected()) continue;
    if (residues) {
      Residue* residue = kit.residue();
      // An atom whose residue is the shared prototype counts as having no residue group.
      if (residue && residue != &Residue_impl::prototype()) {
        groups.insert(residue);
        continue;
      }
      File_residue from_file;
      if (file_residue(kit, from_file)) {
        named.insert(from_file);
        continue;
      }
    }
    // The atom's molecule is used in molecule mode, or in residue mode when the atom has no
    // residue of either kind.
    Molecule* molecule = kit.molecule();
    if (molecule && molecule != &Molecule_impl::prototype())
      groups.insert(molecule);
    else
      User::instance().error("There are atoms not included in molecules.\nTry to detect molecules.");
  }
  Selection& selection = model.kit().selection();
  for (Atom_group* group : groups)
    for (int i = 0; i < group->atom_count(); ++i) selection.select_atom(group->atom(i), true);
  if (named.empty()) return;
  // A second scan selects every atom whose file residue matches, including atoms that were not
  // selected before.
  for (int i = 0; i < model.atom_count(); ++i) {
    File_residue of_atom;
    if (file_residue(model.atom(i).kit(), of_atom) && named.count(of_atom)) selection.select_atom(model.atom(i), true);
  }
}

}  // namespace QV
