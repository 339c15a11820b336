#ifndef QV_MODEL_MODEL_VIEW_COMPOSITE_H
#define QV_MODEL_MODEL_VIEW_COMPOSITE_H

#include "Collections/Array_of.h"
#include "Model/Model_view.h"

namespace QV {

// The view in every model kit: it fans each call out to the model's windows, in the order they
// were added, and owns their view objects.
class Model_view_composite : public Model_view {
 public:
  explicit Model_view_composite(Model& model) : model_(&model) {}
  // The views are taken off the list before they are deleted, so a view that forgets itself
  // while it dies finds nothing to remove.
  ~Model_view_composite() override { members_.clear(); }
  Model_view_composite(const Model_view_composite&) = delete;
  Model_view_composite& operator=(const Model_view_composite&) = delete;

  // A new composite for the other model holding each member's clone that is not none.
  Model_view* clone(Model& model, bool flag) const override;
  // True when at least one window is visible.
  bool is_visible() const override;
  Model& model() override { return *model_; }
  void fit_to_screen() override;
  void set_z_viewpoint() override;
  void set_level_of_details(int level) override;
  void set_focus() override;
  // Nothing.
  void hook() override {}
  // Not a window call: every atom's visuals, then every bond's, in model order, are renewed.
  void renew_visuals() override;
  // Every atom's and bond's drawing follows the atoms' positions; nothing else is renewed.
  void renew_geometry();

  // Takes the view over; null is refused.
  void add(Model_view* view);
  int size() const { return members_.size(); }
  // Lets go of a view that is being deleted elsewhere (a window that Qt deletes with its parent),
  // so that it is never deleted twice; a view not listed is ignored.
  void forget(Model_view* view) { members_.release(view); }
  // The view at an index; a wrong index fails.
  Model_view& at(int i);

 private:
  Model* model_;
  Array_of_own<Model_view> members_;
};

}  // namespace QV

#endif
