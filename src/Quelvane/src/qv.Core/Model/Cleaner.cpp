/*
 * Removes the collected objects from a model with a single purge, and reports failures from the
 * destructor instead of throwing them.
 */
#include "Model/Cleaner.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "IO/User.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

namespace QV {

namespace {

template <class T>
void mark_dead(Array_of_ref<T>& list) {
  for (int i = 0; i < list.size(); ++i) list.at(i).set_dead(true);
}

}  // namespace

Cleaner::~Cleaner() {
  try {
    clean();
  } catch (...) {
    Text message("The objects to remove could not all be removed: ");
    try {
      throw;
    } catch (const Flaw& flaw) {
      message += flaw.message();
    } catch (const Text& text) {
      message += text;
    } catch (...) {
      message += "Unknown exception.";
    }
    User::error_or_log(message);
  }
}

void Cleaner::clean() {
  if (atoms.size() == 0 && bonds.size() == 0 && molecules.size() == 0 && residues.size() == 0 && joints.size() == 0)
    return;
  // This comes before any object is marked dead, so if it throws, the model and the lists are
  // still as they were.
  model_->kit().refuse_change_while_running();
  model_->kit().selection().clear_picked();
  mark_dead(bonds);
  mark_dead(atoms);
  mark_dead(molecules);
  mark_dead(residues);
  mark_dead(joints);
  // Emptying the lists first means a later clean, or the destructor's clean, finds nothing to do.
  atoms.clear();
  bonds.clear();
  molecules.clear();
  residues.clear();
  joints.clear();
  model_->purge();
}

}  // namespace QV
