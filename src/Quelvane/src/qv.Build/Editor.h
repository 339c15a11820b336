#ifndef QV_BUILD_EDITOR_H
#define QV_BUILD_EDITOR_H

namespace QV {

class Text;

// A tool that changes a model over several user steps (the crystal builder, the sequence editor,
// the model-addition builder). At most one editor is current in the whole process: when another
// one starts, the user chooses whether the previous one finishes or cancels its pending job, or
// stays current.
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

  // The current editor, or null.
  static Editor* current();

 protected:
  Editor() = default;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
};

}  // namespace QV

#endif
