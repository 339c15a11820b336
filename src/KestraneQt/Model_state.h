#ifndef KESTRANE_MODEL_STATE_H
#define KESTRANE_MODEL_STATE_H

#include <vector>

namespace QV {

class Model;

// What a job input is written from, noted when it is written: each atom's element, position and
// charge, in the model's order. Equal notes mean the model is as it was, whatever happened
// between (edits, minimisations, moves, charges set by hand), announced or not.
class Model_state {
 public:
  Model_state() = default;
  explicit Model_state(const Model& model);

  bool operator==(const Model_state& other) const { return values_ == other.values_; }
  bool operator!=(const Model_state& other) const { return !(*this == other); }

 private:
  std::vector<double> values_;  // per atom: element number, x, y, z, charge
};

}  // namespace QV

#endif
