#ifndef KESTRANE_PANEL_ADD_MODEL_H
#define KESTRANE_PANEL_ADD_MODEL_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_add_model.h"

#include <QPointer>

class QTimer;

namespace QV {

class Add_builder;
class Model;
class Model_RM_window;

// The "Add" page of the middle tab area: steers the addition that File > Add has read into the
// current model's add builder. OK merges the addition into the model; any other close (Cancel,
// closing the tab, closing the model's window) throws it away. While the page exists File > Add
// is disabled, and the model window shows the models from the front (first view, put back to the
// Z viewpoint every second) and from the side (second view, turned by 90 degrees about Y).
class Panel_add_model : public Panel, public Ui_Panel_add_model, public Dynamic_singleton<Panel_add_model> {
  Q_OBJECT

 public:
  Panel_add_model();
  ~Panel_add_model() override;

  // Binds the page to the addition of the current model in the active model window (an earlier
  // addition bound to it is cancelled first), opens the side view and brings the page forward.
  void start();

  QPointer<Model_RM_window> window;
  Add_builder* builder = nullptr;
  QTimer* timer = nullptr;
  bool accepted = false;

 public slots:
  void destroy();
  void accept();
  void flush_Z_viewpoint();
  void no_overlap(bool on);
  void remove_overlap_from_current(bool on);
  void remove_overlap_from_addition(bool on);
  void move_current(bool on);
  void move_addition(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void window_destroyed();

 private:
  // The builder, while the model that owns it is still open; null after the model went.
  Add_builder* live_builder() const;
  void unbind_window();
  static void enable_file_add(bool on);

  Model* model_ = nullptr;
};

}  // namespace QV

#endif
