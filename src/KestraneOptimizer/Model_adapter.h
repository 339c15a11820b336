#ifndef KESTRANE_OPTIMIZER_MODEL_ADAPTER_H
#define KESTRANE_OPTIMIZER_MODEL_ADAPTER_H

#include "Minimizer_interfaces.h"

#include <vector>

namespace QV {

class Atom;
class Model;

// A model as a differentiable function of its atoms' coordinates: coordinate 3i, 3i + 1, 3i + 2
// is the x, y, z of atom i, the function is the energy of the model's interactions and the
// gradient is minus the force on each atom.
//
// Atoms move only through their own quiet moves. The adapter remembers which atoms moved since
// the last checkpoint, so retrieve puts back only those, and caches the energy between moves:
// a trial point costs one energy evaluation and going back to the checkpoint none. Each
// evaluation calls the user's busy clock before and after it, so that window events also run
// between the evaluations of a large model. store lets
// pending window events run (the optimise panel's Stop among them) and shows the new positions
// (the model's listeners and views are told that atoms moved): every store that follows a move
// by default, or, once a frame time is set, at a steady pace: never more often than the display
// shows frames, and so seldom that drawing takes about a tenth of the run; show_last shows what
// the pace held back once the run is over. A store of positions already shown (the start point)
// shows nothing. Frozen atoms ignore shift.
//
// Missing force-field parameters make value and gradient fail with the text "Force Field
// problem" unless the Ad hoc switch is on; the energy cache then stays invalid, so the next
// value evaluates again instead of answering the failed energy.
//
// The adapter serves the atoms it was made over: every evaluation and every write into the
// atoms first checks that the model still holds that many, and fails when it does not, since
// window events run between steps and the minimiser's vectors are sized once.
class Model_adapter : public differentiable_interface, public retrievable_coordinates_interface {
 public:
  // Strips the model quietly (dummy atoms and bonds go) and takes the present positions as the
  // checkpoint. The model is not owned and must outlive the adapter.
  explicit Model_adapter(Model& model);
  ~Model_adapter() override;
  Model_adapter(const Model_adapter&) = delete;
  Model_adapter& operator=(const Model_adapter&) = delete;

  double value() override;
  void gradient(std::vector<double>& g) override;
  double value_and_gradient(std::vector<double>& g) override;

  int count() override;
  void rewind() override { cursor_ = 0; }
  void next() override { ++cursor_; }
  double current() override;
  void shift(double d) override;

  void store() override;
  void retrieve() override;

  // The shortest time between two showings, normally the display's frame time; 0 (the default)
  // shows every store.
  void set_frame_seconds(double seconds) { frame_seconds_ = seconds; }
  // Shows the positions of the last store if the pace held them back.
  void show_last();
  // After a run: show_last, then the views renewed unless they show the model's positions
  // already (on a large model each renewal costs the window a picture).
  void show_final();

  // The atoms moved since the last checkpoint, as model indices in the order of their first move.
  const std::vector<int>& changed_atoms() const { return changed_atoms_; }
  bool energy_valid() const { return energy_valid_ != 0; }

 private:
  struct Point {
    double x, y, z;
  };
  // Before an evaluation: count missing parameters from zero (reported unless Ad hoc is on).
  void reset_errors();
  // After it: "Force Field problem" when a parameter was missing and Ad hoc is off.
  void check_errors();
  // Fails when the model no longer holds the atoms the adapter was made over.
  void check_atom_count() const;
  // The atom under the cursor; a cursor beyond the atoms fails.
  Atom& atom_at_cursor();
  // Tells the listeners and views that atoms moved, lets them draw, and sets when the next
  // showing is due.
  void show();
  // The window's events, now; a Stop among them waits for the next clock call.
  void run_events();

  Model* model_;
  int cursor_ = 0;
  std::vector<int> changed_atoms_;
  std::vector<Point> saved_positions_;
  std::vector<int> changed_flags_;
  double energy_ = 0;
  int energy_valid_ = 0;
  double saved_energy_ = 0;
  int saved_energy_valid_ = 0;
  double frame_seconds_ = 0;
  // Steady-clock seconds at which the next store shows; the first store always does.
  double next_show_ = 0;
  bool unshown_ = false;
  // Stores that moved atoms, and how many of them the views had seen at their last renewal.
  int moving_stores_ = 0, shown_stores_ = 0;
};

}  // namespace QV

#endif
