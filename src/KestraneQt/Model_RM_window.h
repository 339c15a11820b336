#ifndef KESTRANE_MODEL_RM_WINDOW_H
#define KESTRANE_MODEL_RM_WINDOW_H

#include "Model/Model_view.h"
#include "ui_Model_RM_window.h"

#include <QWidget>

#include <memory>

namespace QV {

class Model;
class Model_RM_widget;
class Model_view_composite;
class OpenRM_scene;

// The window of one model in the main window's MDI area: two 3D views of the model side by side,
// the right one collapsed until the user drags it open. It is also the model's view in the
// engine's sense: the model's kit owns it and deletes it with the model.
//
// The right view costs nothing while it stays collapsed: its widget (with its GL context) is
// made when the user first opens it, or when someone asks for it, and until then its scene
// sleeps, so the model's visuals for it keep their state without building nodes. The sleeping
// scene follows fits and the Z viewpoint like a view would.
//
// Closing the window closes its model (unless a calculation holds the model busy, then the
// window stays). A model changed since it was read or saved is first asked about: save, discard
// or cancel, which keeps the window. The model is closed just after the close event, from the event loop, because
// closing the model deletes this window, which must not happen inside its own event handler.
class Model_RM_window : public QWidget, public Ui_Model_RM_window, public Model_view {
  Q_OBJECT

 public:
  explicit Model_RM_window(Model& model);
  // Deleted by the model's kit, or by Qt with the MDI area: then the kit forgets it.
  ~Model_RM_window() override;

  // Closes the window as its close button does; false when the user cancelled at the question
  // about unsaved changes (the window stays).
  bool close_asking();

  // The view with the keyboard focus, else the first view.
  Model_RM_widget* current_widget() const;
  Model_RM_widget* first_view() const { return first_view_; }
  // Made (and its visuals built) on first call.
  Model_RM_widget* second_view();
  bool has_second_view() const { return second_view_ != nullptr; }
  // The second view's scene, for the visuals of a new model: asleep until the view is made.
  std::weak_ptr<OpenRM_scene> second_scene() const;

  // The engine's view: never copied with its model.
  Model_view* clone(Model& /*model*/, bool /*flag*/) const override { return nullptr; }
  bool is_visible() const override { return isVisible(); }
  Model& model() override { return *model_; }
  // Both views look along Z, X to the right and Y up.
  void set_z_viewpoint() override;
  void hook() override {}
  void renew_visuals() override {}

 public slots:
  void fit_to_screen() override;
  void flush_camera() {}
  void set_level_of_details(int /*lod*/) override {}
  void set_focus() override;
  void renew() {}

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void splitter_moved();
  Model* model_;
  Model_view_composite* views_;
  bool first_show_ = true;
  bool closing_ = false;
  bool asked_ = false;  // the question about unsaved changes was answered already
  Model_RM_widget* first_view_ = nullptr;
  Model_RM_widget* second_view_ = nullptr;
  std::shared_ptr<OpenRM_scene> sleeping_scene_;  // the second view's, until the view is made
};

}  // namespace QV

#endif
