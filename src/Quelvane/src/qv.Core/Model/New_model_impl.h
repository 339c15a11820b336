#ifndef QV_MODEL_NEW_MODEL_IMPL_H
#define QV_MODEL_NEW_MODEL_IMPL_H

namespace QV {

class Text;

// The service that makes new models, registered by the running configuration under
// New_model_impl*: the console's only adds the model to the project, the GUI's also opens a
// window for it.
class New_model_impl {
 public:
  virtual ~New_model_impl() = default;
  // A new service of the same kind; the caller owns it.
  virtual New_model_impl* clone() const = 0;
  // Makes a new model with the name.
  virtual void do_new(const Text& name) = 0;
};

}  // namespace QV

#endif
