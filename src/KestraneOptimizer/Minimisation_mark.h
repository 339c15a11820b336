#ifndef KESTRANE_OPTIMIZER_MINIMISATION_MARK_H
#define KESTRANE_OPTIMIZER_MINIMISATION_MARK_H

#include "Model/Model_kit.h"

namespace QV {

class Model;
class Text;

// Marks a minimisation started from the window for its length: the model is held, as by any
// run (its atoms and its window stay), and the process knows that a minimisation runs. A minimisation
// processes window events between its steps, so the user can ask for another one meanwhile;
// refusal says why that one may not start.
class Minimisation_mark {
 public:
  explicit Minimisation_mark(Model& model);
  ~Minimisation_mark();
  Minimisation_mark(const Minimisation_mark&) = delete;
  Minimisation_mark& operator=(const Minimisation_mark&) = delete;

  // Blank when a minimisation of the model may start now; else the reason it may not (another
  // minimisation runs, or a run holds the model).
  static Text refusal(const Model& model);
  static bool running() { return running_ > 0; }

 private:
  Model_kit::Run_hold hold_;
  static int running_;
};

}  // namespace QV

#endif
