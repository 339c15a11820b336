#ifndef QV_SIMULATIONS_SAVE_RESULT_H
#define QV_SIMULATIONS_SAVE_RESULT_H

#include "Event/Command.h"

namespace QV {

class Model;
class Text;

// Writes the model as an XYZ frame into the first free "step N.xmol" (N = 0..999) of the Report
// folder; with all thousand taken nothing is written.
class Save_result : public Command {
 public:
  static constexpr int frame_limit = 1000;

  explicit Save_result(Model& model) : model_(&model) {}
  void execute() override;

  // The frame file of number i.
  static Text frame_name(int i);

 private:
  Model* model_;
};

}  // namespace QV

#endif
