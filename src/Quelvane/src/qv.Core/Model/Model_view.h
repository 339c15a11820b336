#ifndef QV_MODEL_MODEL_VIEW_H
#define QV_MODEL_MODEL_VIEW_H

namespace QV {

class Model;

// A display window of a model, as the engine sees it; the model's kit keeps its views.
class Model_view {
 public:
  // A view of the same kind for another model, or none (null); the caller owns it.
  virtual Model_view* clone(Model& model, bool flag) const = 0;
  virtual ~Model_view() = default;
  virtual bool is_visible() const = 0;
  virtual Model& model() = 0;
  virtual void fit_to_screen() = 0;
  virtual void set_z_viewpoint() = 0;
  virtual void set_level_of_details(int level) = 0;
  virtual void set_focus() = 0;
  // Called on views that do nothing with it.
  virtual void hook() = 0;
  virtual void renew_visuals() = 0;
};

}  // namespace QV

#endif
