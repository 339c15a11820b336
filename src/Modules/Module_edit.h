#ifndef KM_MODULES_MODULE_EDIT_H
#define KM_MODULES_MODULE_EDIT_H

#include "Controller/Module.h"

namespace QV {

class Model;

// The Edit menu: the geometry panel (also opened from the Analyse menu) and the deletions of the
// selected atoms or bonds of the current model.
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

  // In the focused view of the current model's window: every atom and bond shown, or the
  // selected ones hidden. The other view keeps what it shows.
  void show_all();
  void hide_selected();
  // Freezes the selected atoms not yet frozen; when there was none, unfreezes every atom.
  void freeze();

  // Which of the model's views (0 or 1) has the focus. It is known only where the windows are,
  // so the window side hands its rule in; without one, or where the rule finds no view of this
  // model, the command fails before anything changes.
  using View_index = int (*)(Model& model);
  static void set_view_index(View_index rule);
  static int view_index(Model& model);
  void expand_to_residue();
  void expand_to_molecule();

 private:
  Module_select();
  void expand(bool residues);
};

}  // namespace QV

#endif
