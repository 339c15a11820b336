#ifndef QV_PROJECT_MODEL_SINGLETON_VIEW_H
#define QV_PROJECT_MODEL_SINGLETON_VIEW_H

#include "Event/Command.h"
#include "Model/Model_event.h"
#include "Util/DbC.h"

namespace QV {

class Model;

// The base of the views that always show the project's current model (the tool panels). It
// keeps two subscriptions for the derived view: with the project, to learn that another model
// became current, and with the model it follows, to learn that the model changed. The derived
// view only gives the two reactions. The project must outlive the view; it makes another model
// current before a removed one is deleted, so the view never follows a deleted model.
class Model_singleton_view : public DbC {
 public:
  // Subscribes with the project and follows its current model when it has one; no reaction
  // runs yet: the derived view fills itself after its own construction.
  Model_singleton_view();
  // Ends both subscriptions; never throws (a failure is reported).
  ~Model_singleton_view() override;
  Model_singleton_view(const Model_singleton_view&) = delete;
  Model_singleton_view& operator=(const Model_singleton_view&) = delete;

  // The derived view's reaction to a new current model (possibly the null model).
  virtual void renew_current_model(Model& model) = 0;
  // The derived view's reaction to a change of the followed model.
  virtual void renew(Model_event::Hint hint) = 0;
  // Run by the project every time it sets the current model, also to the same one: follows it,
  // then renews.
  virtual void current_model_changed(Model& model);
  // Moves the model subscription to the model (none for the null model); a derived view may
  // follow another model than the current one.
  virtual void follow_model(Model& model);

  // The followed model; the null model when none.
  Model& model() const { return *model_; }

 private:
  using Project_listener = Command_template_1<Model_singleton_view, Model&>;
  using Model_listener = Command_template_1<Model_singleton_view, Model_event::Hint>;

  Project_listener* project_listener_;
  Model_listener* model_listener_;
  Model* model_;
};

}  // namespace QV

#endif
