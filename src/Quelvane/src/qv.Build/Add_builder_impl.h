#ifndef QV_BUILD_ADD_BUILDER_IMPL_H
#define QV_BUILD_ADD_BUILDER_IMPL_H

#include "Editor.h"
#include "Model/Add_builder.h"

#include <memory>

namespace QV {

class Model;
class Vector_3D;

// The add builder of one model, and the interactive editor named "Add" while an addition is in
// progress. The prototype form (no model) only makes per-model builders.
// Overlap: atoms a and b overlap when their distance is below ra + rb, r being the mean of an
// element's van der Waals and covalent radii; a molecule of the pruned side with an overlapping
// atom is hidden, or removed on finish, as a whole.
class Add_builder_impl : public Add_builder, public Editor {
 public:
  Add_builder_impl();  // the prototype
  explicit Add_builder_impl(Model& target);
  ~Add_builder_impl() override;

  Add_builder* create(Model& model) const override;
  // Reads the file into the added model (what the reader reports stays reported there) and
  // shows the registered Add_model_dialog. When the user keeps another editor that is in the
  // middle of its job, nothing is read.
  void add_file(const char* file_name, const char* format) override;
  // Deletes the addition and shows the whole model again; no editor is current afterwards.
  void cancel() override;
  // With overlap not allowed, removes the overlapping molecules of the pruned side first; then
  // the target takes the addition over. No editor is current afterwards. While a run holds the
  // target it fails before anything is marked or merged.
  void finish() override;
  bool has_atoms() const override;
  bool overlap_allowed() const override { return overlap_allowed_; }
  void set_overlap_allowed(bool allowed) override;
  void up() override;
  void down() override;
  void right() override;
  void left() override;
  void out() override;
  void in() override;
  void right_X() override;
  void left_X() override;
  void right_Y() override;
  void left_Y() override;
  void right_Z() override;
  void left_Z() override;
  double translation_increment() const override { return translation_increment_; }
  double rotation_increment() const override { return rotation_increment_; }
  void set_translation_increment(double increment) override { translation_increment_ = increment; }
  void set_rotation_increment(double increment) override { rotation_increment_ = increment; }
  void prune_addition(bool addition) override;
  void move_current(bool current) override;

  Text name() const override;
  void hook() override {}
  void keep() override {}
  Model* edited_model() const override { return target_; }

  // Shows both sides again and, unless overlap is allowed, marks, then hides (or, with remove,
  // deletes) every molecule of the pruned side that overlaps the other side, telling the user
  // how many. Returns that count (0 when overlap is allowed).
  int mark_overlaps(bool remove);

  Model& added() const;

 private:
  Model& target() const;
  void step(double x, double y, double z);
  void turn(double x, double y, double z);

  Model* target_;
  std::unique_ptr<Model> added_;
  double translation_increment_;
  double rotation_increment_;
  bool overlap_allowed_ = true;
  Model* moved_;
  Model* other_;
  Model* pruned_;
};

// Has the engine start-up file this builder as its model-addition prototype (Add_builder*),
// ninth of the default prototypes, and installs the sequence editor each model kit makes. The
// program calls it before its first configuration.
void install_build_prototypes();

}  // namespace QV

#endif
