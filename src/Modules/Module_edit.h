#ifndef KM_MODULES_MODULE_EDIT_H
#define KM_MODULES_MODULE_EDIT_H

#include "Controller/Module.h"

namespace QV {

// The Edit menu's deletions of the selected atoms or bonds of the current model.
class Module_edit : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_edit& instance();
  ~Module_edit() override;
  void install() override;

  void delete_atoms();
  void delete_bonds();

 private:
  Module_edit();
};

// The Select menu's freezing and growing of the current model's selection.
class Module_select : public Module {
 public:
  static Module_select& instance();
  ~Module_select() override;
  void install() override;

  // Freezes the selected atoms not yet frozen; when there was none, unfreezes every atom.
  void freeze();
  void expand_to_residue();
  void expand_to_molecule();

 private:
  Module_select();
  void expand(bool residues);
};

}  // namespace QV

#endif
