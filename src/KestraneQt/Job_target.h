#ifndef KESTRANE_JOB_TARGET_H
#define KESTRANE_JOB_TARGET_H

#include "Util/Text.h"

namespace QV {

class Model;

// The model a quantum job was started on, as its output readers write into it: atoms are
// addressed by their position in the model (the order the input writer wrote them). A position
// outside the model is ignored and reported once per job; once the model is closed (forget) no
// result is written anywhere.
class Job_target {
 public:
  explicit Job_target(const Text& program) : program_(program) {}

  // A new job on the model (null: none); the once-only report is armed again.
  void start(Model* model);
  // The model was closed: nothing more is written.
  void forget(const Model& model);
  Model* model() const { return model_; }

  // False (and nothing written) when there is no model or the position is outside it.
  bool set_position(int index, double x, double y, double z);
  bool set_charge(int index, double charge);
  // Tells the model's listeners that atoms moved (unless its notifications are suspended).
  void announce_moved();

 private:
  bool has_atom(int index);

  Text program_;
  Model* model_ = nullptr;
  bool reported_ = false;
};

}  // namespace QV

#endif
