#ifndef QV_MODEL_SELECTION_H
#define QV_MODEL_SELECTION_H

#include <deque>

namespace QV {

class Atom;
class Atom_group;

// What the user has picked in one model: the picked atoms, oldest first, each also carrying the
// picked flag of its kit. The list refers to atoms of the model and is emptied before atoms go.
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

  // Raised by every select, deselect and invert.
  int counter() const { return counter_; }

 private:
  Atom_group* model_;
  std::deque<Atom*> picked_;
  int counter_ = 0;
};

}  // namespace QV

#endif
