/*
 * Tracks one model's picked and selected atoms and runs the process-wide picked-atom and removal
 * listeners. A pick appends the atom to the picked deque, trims the oldest entries beyond the pick
 * mode, sets the kit's picked flag, fires the atom listeners and shows a description as the user's
 * status. Selecting only flips kit flags and raises a counter. The listener lists, the pick mode
 * and the numbering switch are file statics shared by every selection.
 */
#include "Model/Selection.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "Event/Event.h"
#include "IO/User.h"
#include "Storable/Chemistry_link.h"
#include "Util/Text.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace QV {

namespace {

Event<Command_1<Atom&>>& atom_listeners() {
  static Event<Command_1<Atom&>> listeners;
  return listeners;
}

Event<Command_2<Model&, const std::vector<int>&>>& removal_listeners() {
  static Event<Command_2<Model&, const std::vector<int>&>> listeners;
  return listeners;
}

int the_pick_mode = 1;
bool numbered_picks = false;

// Numbers the group's atoms from 0 while it lives and gives them their numbers back after.
class Numbering {
 public:
  explicit Numbering(Atom_group& group) : group_(group) {
    const int n = group.atom_count();
    before_.reserve(n);
    for (int i = 0; i < n; ++i) {
      before_.push_back(group.atom(i).kit().number());
      group.atom(i).kit().set_number(i);
    }
  }
  ~Numbering() {
    // Restores only as many atoms as the group still has and as were saved, so a group that shrank
    // meanwhile is not read past its end.
    const int n = std::min(group_.atom_count(), static_cast<int>(before_.size()));
    for (int i = 0; i < n; ++i) group_.atom(i).kit().set_number(before_[i]);
  }
  Numbering(const Numbering&) = delete;
  Numbering& operator=(const Numbering&) = delete;

 private:
  Atom_group& group_;
  std::vector<int> before_;
};

const char* const gap = "    ";

Text describe(const Atom& atom, bool numbered) {
  const Atom_kit& kit = atom.kit();
  Text text;
  if (numbered) text += Text("atom ") + Text(kit.number()) + gap;
  text += Text(atom.element().symbol()) + gap + Text(atom.charge()) + " e";
  if (kit.has_mot_type()) text += Text(gap) + kit.mot_type_name();
  // A fine type id of 0 adds nothing; any other id is named by the installed chemistry link.
  if (kit.fine_type_id() != 0) text += Text(gap) + Chemistry_link::installed().fine_type_name(kit.fine_type_id());
  return text;
}

}  // namespace

void attach_atom_listener(Command_1<Atom&>* listener, bool add) {
  if (add)
    atom_listeners().attach(listener);
  else
    atom_listeners().detach(listener);
}

int atom_listener_count() { return atom_listeners().size(); }

void attach_removal_listener(Command_2<Model&, const std::vector<int>&>* listener, bool add) {
  if (add)
    removal_listeners().attach(listener);
  else
    removal_listeners().detach(listener);
}

int removal_listener_count() { return removal_listeners().size(); }

void report_removed_atoms(Model& model, const std::vector<int>& places) {
  // An empty list of places runs no listener.
  if (!places.empty()) removal_listeners().fire(model, places);
}

int set_pick_mode(int n) {
  const int previous = the_pick_mode;
  the_pick_mode = n;
  return previous;
}

int pick_mode() { return the_pick_mode; }

bool set_pick_numbering(bool on) {
  const bool previous = numbered_picks;
  numbered_picks = on;
  return previous;
}

void Selection::clear_picked() {
  while (!picked_.empty()) {
    Atom* atom = picked_.front();
    picked_.pop_front();
    atom->kit().set_picked(false);
  }
}

void Selection::forget_atom(const Atom& atom) {
  // Removes every copy of the atom, since the list can hold one atom twice; its picked flag is
  // left as it is.
  picked_.erase(std::remove(picked_.begin(), picked_.end(), &atom), picked_.end());
}

void Selection::take_over(Selection& other) {
  if (&other == this) return;
  picked_.insert(picked_.end(), other.picked_.begin(), other.picked_.end());
  other.picked_.clear();
}

void Selection::report_atom(Atom& atom) {
  Text text;
  {
    const bool numbered = numbered_picks;
    std::unique_ptr<Numbering> numbering;
    // With numbering on, the model's atoms carry their places as numbers until the block closes,
    // so the description and the listeners see those places. Closing the block gives the old
    // numbers back before the status is shown.
    if (numbered) numbering.reset(new Numbering(*model_));
    picked_.push_back(&atom);
    // Example with pick mode 2 and list A, B: picking C gives A, B, C, so A is dropped and
    // unmarked, leaving B, C. With a mode of 0 or below, the new atom is dropped at once and left
    // unmarked.
    while (static_cast<int>(picked_.size()) > the_pick_mode && !picked_.empty()) {
      Atom* oldest = picked_.front();
      picked_.pop_front();
      // The atom picked twice keeps its mark while a later copy of it stays in the list.
      if (std::find(picked_.begin(), picked_.end(), oldest) == picked_.end()) oldest->kit().set_picked(false);
    }
    // Marks the atom only when it survived the trimming.
    if (!picked_.empty() && picked_.back() == &atom) atom.kit().set_picked(true);
    text = describe(atom, numbered);
    atom_listeners().fire(atom);
  }
  User::instance().status(text);
}

void Selection::report_bond(Bond& bond) {
  clear_picked();
  // Both atoms are appended without trimming, so the list can hold more atoms than the pick mode
  // allows.
  for (int i = 0; i < 2; ++i) {
    Atom& atom = bond.atom(i);
    atom.kit().set_picked(true);
    picked_.push_back(&atom);
  }
  Order order;
  User::instance().status(Text(bond.order(order).name()) + gap);
}

void Selection::select_atom(Atom& atom, bool on) {
  atom.kit().set_selected(on);
  ++counter_;
}

void Selection::select_bond(Bond& bond, bool on) {
  bond.kit().set_selected(on);
  ++counter_;
}

void Selection::deselect_all() {
  const int n = model_->atom_count();
  for (int i = 0; i < n; ++i) model_->atom(i).kit().set_selected(false);
  clear_picked();
  ++counter_;
}

int Selection::invert() {
  const int n = model_->atom_count();
  for (int i = 0; i < n; ++i) {
    Atom_kit& kit = model_->atom(i).kit();
    kit.set_selected(!kit.is_selected());
  }
  return ++counter_;
}

}  // namespace QV
