#ifndef KESTRANE_NEW_MODEL_QT_H
#define KESTRANE_NEW_MODEL_QT_H

#include "Model/New_model_impl.h"

namespace QV {

// The graphic configuration's new-model service: the new model becomes the project's current
// model and opens in a model window of the main window, with its atom and bond prototypes drawn
// in both views of the window, so every atom and bond made later is drawn there too.
class New_model_Qt : public New_model_impl {
 public:
  New_model_impl* clone() const override { return new New_model_Qt; }
  void do_new(const Text& name) override;
};

}  // namespace QV

#endif
