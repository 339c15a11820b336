#ifndef QV_MODEL_SELECTION_H
#define QV_MODEL_SELECTION_H

#include "Event/Command.h"

#include <deque>
#include <vector>

namespace QV {

class Atom;
class Atom_group;
class Bond;
class Model;

// The process-wide picked-atom listeners, run in attachment order with each atom a selection
// picks. add: appends the listener, owned from now on (null is refused). Otherwise deletes that
// same listener, found by identity; one not attached fails with "No such reference." and the
// list stays as it was. A listener detached while the listeners run leaves the list at once and
// is deleted after the run.
void attach_atom_listener(Command_1<Atom&>* listener, bool add);
int atom_listener_count();
// The process-wide removal listeners, run in attachment order each time atoms leave a model,
// after they are deleted and before the model announces the change, with the model and the
// places the atoms had in its list (ascending). Whoever keeps atoms by their place (the geometry
// tool's points) renumbers from them. Attaching and detaching as for the picked-atom listeners.
void attach_removal_listener(Command_2<Model&, const std::vector<int>&>* listener, bool add);
int removal_listener_count();
// Runs the removal listeners; the model's removal calls it.
void report_removed_atoms(Model& model, const std::vector<int>& places);
// The largest number of atoms a picked list keeps (1 at start); returns the previous value.
int set_pick_mode(int n);
int pick_mode();
// While on, pick reports begin with the atom's number in its model (off at start); returns the
// previous value.
bool set_pick_numbering(bool on);

// What the user has picked and selected in one model. The picked atoms, oldest first, each also
// carry the picked flag of their kit; the list refers to atoms of the model and is emptied
// before atoms go. Selected atoms and bonds carry the selected flag of their kits.
class Selection {
 public:
  explicit Selection(Atom_group& model) : model_(&model) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  Atom_group& model() const { return *model_; }
  // The picked atoms, oldest first.
  std::deque<Atom*>& picked() { return picked_; }
  const std::deque<Atom*>& picked() const { return picked_; }
  // Takes every atom out of the picked list, oldest first, clearing its picked flag.
  void clear_picked();
  // Takes the atom out of the picked list wherever it stands, so the list never outlives it.
  void forget_atom(const Atom& atom);
  // Appends the other selection's picked atoms, oldest first, and empties its list: the atoms
  // have moved to this selection's model, and a list that outlived them would be read after
  // they are deleted.
  void take_over(Selection& other);

  // Picks the atom: appends it, drops the oldest beyond the pick mode, marks it, runs the
  // picked-atom listeners with it and shows its description as the current user's status.
  void report_atom(Atom& atom);
  // Picks just the bond's two atoms (no trimming, no listeners); the status is its order's name.
  void report_bond(Bond& bond);

  void select_atom(Atom& atom, bool on);
  void select_bond(Bond& bond, bool on);
  // Clears the selected flag of every atom of the model and the picked list.
  void deselect_all();
  // Flips the selected flag of every atom of the model; returns the new counter.
  int invert();

  // Raised by every select, deselect and invert (picking leaves it).
  int counter() const { return counter_; }

 private:
  Atom_group* model_;
  std::deque<Atom*> picked_;
  int counter_ = 0;
};

}  // namespace QV

#endif
