/*
 * Decides whether a changed model may close by asking the user to save it, discard its changes or
 * cancel. The reason shown is taken from the model's storage and is the first of several
 * conditions that holds. may_close_all asks about each model of the project in order.
 */
#include "Unsaved_work.h"

#include "Main_window.h"
#include "Modal_dialogs.h"
#include "Qt_file_commands.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Project/Project.h"
#include "Storable/Storable.h"
#include "Util/Text.h"

#include <QMessageBox>

namespace QV {

bool may_close(Model& model) {
  Storable& storage = model.kit().storable();
  if (!storage.changed_since_saved()) return true;
  const Text not_kept = storage.not_kept();
  const Text on_disk = storage.changed_on_disk(storage.file_name());
  const Text gone = storage.gone_from_disk();
  // The first true case wins. A model that was never named gets the first message, whatever else
  // holds. A named model with nothing unkept but a non-blank on-disk text gets "is no longer what
  // its file holds".
  const Text why = !storage.is_named()      ? Text(" has never been saved.")
                   : !not_kept.is_blank() ? Text(" holds what its file does not keep: ") + not_kept + "."
                   : !on_disk.is_blank()  ? Text(" is no longer what its file holds: ") + on_disk
                   : !gone.is_blank()     ? Text(" is in no file any more: ") + gone
                                          : Text(" has changed since it was opened or last saved.");
  QMessageBox box(QMessageBox::Warning, "Unsaved changes",
                  (Text("The model ") + storage.file_name() + why + "\n\nSave it before it closes?").to_QString(),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &Main_window::instance());
  box.setDefaultButton(QMessageBox::Save);
  // On Save, the result of save_model decides: a save that fails keeps the model open. Any answer
  // other than Save or Discard returns false.
  switch (run_modal(box)) {
    case QMessageBox::Save: return save_model(model);
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

bool may_close_all() {
  Project& project = Project::instance();
  // Models already saved or discarded before a refusal stay so; the models after it are not asked.
  for (int i = 0; i < project.model_count(); ++i)
    if (!may_close(project.model(i))) return false;
  return true;
}

}  // namespace QV
