#ifndef QV_BUILD_EDITOR_H
#define QV_BUILD_EDITOR_H

namespace QV {

class Model;
class Text;

// A tool that changes a model over several user steps (the crystal builder, the sequence editor,
// the model-addition builder). At most one editor is current in the whole process: when another
// one starts, the user chooses whether the previous one finishes or cancels its pending job, or
// stays current; a previous job on another model is named, as finishing it changes that model.
class Editor {
 public:
  // Leaves no editor current, whichever editor this is.
  virtual ~Editor();

  // The display name, such as "Sequence editor".
  virtual Text name() const = 0;
  // Makes this editor current. While another one is current the user is asked first; a failure
  // of the question leaves the current editor as it was.
  void start();
  // Leaves no editor current, whichever editor is.
  void stop();
  virtual void hook() = 0;
  // Completes the pending job.
  virtual void finish() = 0;
  // Abandons the pending job.
  virtual void cancel() = 0;
  // Called when the user keeps this editor while another one wants to start.
  virtual void keep() = 0;
  // The model the pending job changes when it finishes; null when the editor does not say.
  virtual Model* edited_model() const { return nullptr; }

  // Finishes the pending job; every route that finishes one comes here (the editor's own OK, the
  // question when another editor starts). A finish that fails (a run holds the model, say) ends
  // the job there: it is cancelled at once, so that nothing refused stays drawn or waits to be
  // finished later; the failure then passes on. A cancel the model refuses too leaves the job as
  // it was (it is then the model's own, as the crystal copies are).
  void complete();

  // The current editor, or null.
  static Editor* current();

 protected:
  Editor() = default;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
};

}  // namespace QV

#endif
