#ifndef QV_MODEL_SEQUENCE_EDITOR_H
#define QV_MODEL_SEQUENCE_EDITOR_H

#include "Model/Model_event.h"
#include "Util/DbC.h"

namespace QV {

class Model;
template <class T, class A>
class Command_template_1;

// Edits the residue sequence of one model. It follows the model's changes from its construction
// to its destruction and renews its chain on every structural change. Applying sequences is not
// built yet: the chain renewal only counts.
class Sequence_editor : public DbC {
 public:
  explicit Sequence_editor(Model& model);
  ~Sequence_editor() override;
  Sequence_editor(const Sequence_editor&) = delete;
  Sequence_editor& operator=(const Sequence_editor&) = delete;

  Model& model() const { return *model_; }
  void renew_chain() { ++renewals_; }
  int renewal_count() const { return renewals_; }

 private:
  void on_change(Model_event::Hint hint);

  Model* model_;
  Command_template_1<Sequence_editor, Model_event::Hint>* listener_;
  int renewals_ = 0;
};

}  // namespace QV

#endif
