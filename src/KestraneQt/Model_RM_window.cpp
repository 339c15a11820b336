/*
 * Builds a model's window around two views in a splitter: the first view is made at once, and the
 * second view's scene is made asleep and handed to a view only when the splitter gives the second
 * frame room or a caller asks for it. Until then, fits and the Z viewpoint go to the sleeping
 * scene instead of a view. Closing goes in two steps: closeEvent decides whether the window may
 * close, and a zero-delay timer then closes the model, which deletes the window.
 */
#include "Model_RM_window.h"

#include "Failure_report.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_RM_widget.h"
#include "Render/OpenRM_scene.h"
#include "Unsaved_work.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

namespace QV {

namespace {

// The frame gets a layout with no margins that holds one new view. The frame is Qt parent of both
// the layout and the view, so they go with it.
Model_RM_widget* view_in(QFrame* frame, Model& model, std::shared_ptr<OpenRM_scene> scene = nullptr) {
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new Model_RM_widget(model, frame, std::move(scene));
  layout->addWidget(view);
  return view;
}

}  // namespace

Model_RM_window::Model_RM_window(Model& model) : QWidget(nullptr), model_(&model), views_(&model.kit().views()) {
  setupUi(this);
  first_view_ = view_in(frame_1, model);
  try {
    // The sleeping scene takes the first view's size at this point. If this throws,
    // sleeping_scene_ stays empty: second_view then passes no scene, and fits and the Z viewpoint
    // skip the sleeping branch.
    sleeping_scene_ = std::make_shared<OpenRM_scene>(first_view_->width(), first_view_->height());
    sleeping_scene_->sleep();
  } catch (const QString&) {
    // Made with the view instead, which reports the failure.
  }
  connect(splitter, &QSplitter::splitterMoved, this, [this] { splitter_moved(); });
}

// Returns the live view's scene once it exists, else the sleeping one. The result is empty if the
// scene could not be made.
std::weak_ptr<OpenRM_scene> Model_RM_window::second_scene() const {
  if (second_view_) return second_view_->scene();
  return sleeping_scene_;
}

Model_RM_widget* Model_RM_window::second_view() {
  if (second_view_) return second_view_;
  // Moving out leaves sleeping_scene_ empty, so set_z_viewpoint and fit_to_screen go to
  // second_view_ from now on. second_view_ is set before wake so that wake gets the finished view.
  std::shared_ptr<OpenRM_scene> scene = std::move(sleeping_scene_);
  second_view_ = view_in(frame_2, *model_, scene);
  // A child added to a frame that is already shown stays hidden until it is shown explicitly.
  if (frame_2->isVisible()) second_view_->show();
  // The visuals that waited build their nodes now, from the model as it is.
  if (scene) scene->wake(second_view_);
  return second_view_;
}

void Model_RM_window::splitter_moved() {
  try {
    const QList<int> sizes = splitter->sizes();
    // The view is made only the first time the second pane gets width. For example, sizes {800, 0}
    // do nothing, while {600, 200} make the view.
    if (!second_view_ && sizes.size() == 2 && sizes[1] > 0) second_view();
  } catch (...) {
    // Exceptions must not leave the Qt slot, so they are reported here.
    report_failure_to_user("Opening the second view");
  }
}

// The model's kit deletes the window; the sub-window of the MDI area that held it goes too (at
// once: after the event loop has ended, a later deletion would never come).
Model_RM_window::~Model_RM_window() {
  // Removed from the kit's list of views so that nothing reaches this window after it is gone.
  views_->forget(this);
  // The widget is detached first so that deleting the sub-window does not delete this window a
  // second time as its child.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->setWidget(nullptr);
    delete sub;
  }
}

// Each camera that exists is flushed: the second view's when it has been made, else the sleeping
// scene's.
void Model_RM_window::set_z_viewpoint() {
  first_view_->flush_camera();
  if (second_view_)
    second_view_->flush_camera();
  else if (sleeping_scene_)
    sleeping_scene_->flush_camera();
}

// Any other focus, including none, gives the first view.
Model_RM_widget* Model_RM_window::current_widget() const {
  QWidget* focus = focusWidget();
  if (second_view_ && focus == second_view_) return second_view_;
  return first_view_;
}

// A model without atoms makes fitting_sphere false, so the sleeping scene keeps its camera.
void Model_RM_window::fit_to_screen() {
  first_view_->fit_to_screen();
  double centre[3], size;
  if (second_view_)
    second_view_->fit_to_screen();
  else if (sleeping_scene_ && Model_RM_widget::fitting_sphere(*model_, centre, size))
    sleeping_scene_->fit(centre[0], centre[1], centre[2], size);
}

void Model_RM_window::set_focus() { setFocus(Qt::OtherFocusReason); }

void Model_RM_window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!first_show_) return;
  const QList<int> sizes = splitter->sizes();
  // On the first show only, the second pane's width goes to the first pane, so {400, 400} becomes
  // {800, 0}. Later shows keep the user's split.
  if (sizes.size() == 2) splitter->setSizes({sizes[0] + sizes[1], 0});
  first_show_ = false;
}

bool Model_RM_window::close_asking() {
  // The question is skipped while a calculation runs or a close is already scheduled. asked_ tells
  // closeEvent the answer is known; it is reset once close() has run closeEvent.
  if (model_->kit().busy == 0 && !closing_ && !may_close(*model_)) return false;
  asked_ = true;
  // Closes the sub-window when the window sits in the MDI area, else this window itself.
  QWidget* window = parentWidget() ? parentWidget() : this;
  window->close();
  asked_ = false;
  return true;
}

void Model_RM_window::closeEvent(QCloseEvent* event) {
  // The window stays while it waits for its model to close, and while a calculation runs.
  event->ignore();
  // A close is already scheduled, so further requests wait for the timer.
  if (closing_) return;
  if (model_->kit().busy > 0) {
    try {
      User::instance().warning(model_->kit().running() +
                               " is running on the model: its window can not be closed until it ends.");
    } catch (...) {
      report_failure_to_user("Refusing to close a model window");
    }
    return;
  }
  bool may = asked_;
  if (!may) {
    try {
      // If asking throws, may stays false and the window stays.
      may = may_close(*model_);
    } catch (...) {
      report_failure_to_user("Asking about the model's unsaved changes");
    }
  }
  if (!may) return;
  // closing_ blocks another scheduling until the timer's lambda clears it.
  closing_ = true;
  // The QPointer turns null if the window is deleted before the timer fires.
  QPointer<Model_RM_window> me(this);
  QTimer::singleShot(0, [me] {
    try {
      if (!me) return;  // the model went another way, and its window with it
      me->closing_ = false;
      Model& model = *me->model_;
      // A calculation started after scheduling keeps the model open. closing_ is already cleared,
      // so a later close can try again.
      if (model.kit().busy > 0) return;
      model.close();
    } catch (...) {
      report_failure_to_user("Closing a model window");
    }
  });
}

}  // namespace QV
