#ifndef QV_PROJECT_PROJECT_IMPL_H
#define QV_PROJECT_PROJECT_IMPL_H

#include "Collections/Array_of.h"
#include "Event/Event.h"
#include "Project/Project.h"
#include "Project/Project_tools.h"

namespace QV {

// The project: its tools, the models in the order they were added, the current one, and the
// three listener lists. It owns its models and deletes them when it goes; a removed model is
// handed back undeleted, so the list only refers and the destructor deletes.
// Made with a registered protocol view (Protocol_view*), which its protocol shows through.
class Project_impl : public Project {
 public:
  Project_impl();
  // Deletes the listeners, then every model, then the tools.
  ~Project_impl() override;
  Project_impl(const Project_impl&) = delete;
  Project_impl& operator=(const Project_impl&) = delete;

  // The current model is the null model exactly when there are no models.
  bool invariant() const override;

  const Project_tools& tools() const override { return tools_; }
  Project_tools& tools() override { return tools_; }
  const Model& model(int index) const override;
  Model& model(int index) override;
  int model_count() const override { return models_.size(); }
  Model& current_model() override;
  void set_current_model(Model& model) override;
  void attach_current_model_listener(Listener* listener, bool attach) override;
  void attach_added_model_listener(Listener* listener, bool attach) override;
  void attach_removed_model_listener(Listener* listener, bool attach) override;
  void add_model(Model* model) override;
  Model* remove_model(Model& model) override;
  Model* remove_model(int index) override;

 private:
  static void attach(Event<Listener>& listeners, Listener* listener, bool attach);

  Project_tools tools_;
  Array_of_ref<Model> models_;
  Model* current_;
  Event<Listener> current_model_listeners_;
  Event<Listener> added_model_listeners_;
  Event<Listener> removed_model_listeners_;
};

}  // namespace QV

#endif
