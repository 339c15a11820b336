#ifndef QV_PROJECT_PROJECT_H
#define QV_PROJECT_PROJECT_H

#include "Event/Command.h"
#include "Util/DbC.h"

namespace QV {

class Model;
class Project_tools;

// The process-wide owner of the open models: it keeps them in the order they were added and
// names one of them the current model (the null model when it holds none). Changes of the
// current model and added and removed models are told to listener commands. Its tools record
// holds what belongs to the whole run, such as the current protocol, which follows the
// current model.
class Project : public DbC {
 public:
  using Listener = Command_1<Model&>;

  ~Project() override = default;

  virtual const Project_tools& tools() const = 0;
  virtual Project_tools& tools() = 0;

  // The model at an index; a wrong index fails.
  virtual const Model& model(int index) const = 0;
  virtual Model& model(int index) = 0;
  virtual int model_count() const = 0;
  // The current model; while there is none, a new one is made first (through a New_model named
  // "New"), so a real model comes back unless making it failed.
  virtual Model& current_model() = 0;
  // Makes the model current (the null model: none), points the current protocol at it, gives
  // its windows the focus and tells the current-model listeners, also when it already was
  // current.
  virtual void set_current_model(Model& model) = 0;
  // attach: appends the listener, owned from now on; otherwise deletes that same listener,
  // found by identity ("No such reference." when it is not attached).
  virtual void attach_current_model_listener(Listener* listener, bool attach) = 0;
  virtual void attach_added_model_listener(Listener* listener, bool attach) = 0;
  virtual void attach_removed_model_listener(Listener* listener, bool attach) = 0;
  // Takes the model over, makes it current and tells the added-model listeners.
  virtual void add_model(Model* model) = 0;
  // Gives the model back to the caller, makes the first remaining model current (the null model
  // when none is left) and tells the removed-model listeners. A model that is not held fails
  // with "No such reference." and nothing changes.
  virtual Model* remove_model(Model& model) = 0;
  virtual Model* remove_model(int index) = 0;

  // The first model that a run holds (its kit's busy count above 0), or null. Settings that
  // reach every model (the Ad hoc switch) wait until no model is held.
  Model* model_in_run();

  // The project registered in the prototype repository under Project*.
  static Project& instance();
};

}  // namespace QV

#endif
