#ifndef KM_KESTRANEQT_MODULE_VIEW_H
#define KM_KESTRANEQT_MODULE_VIEW_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

class Model;

// The View menu and the "Fast View" tool bar: the display styles of the current model in the
// focused view of its window (the selected atoms and bonds when there are any, else all), and
// the view along Z.
class Module_view : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_view& instance();
  ~Module_view() override;
  void install() override;

  void wire_frame();
  void wire_frame_cpk();
  void ball_and_stick();
  void stick();
  void cpk();
  // Style number n (see Visual_style) for the focused view; a model without atoms is left alone.
  void set_style(int n);

  // 0 when the focused view of the current sub-window's model window draws the model's first
  // atom, 1 when the lower view does. Fails ("@ Module_view::view_index") with no sub-window, no
  // model window, or a view that does not draw this model.
  static int view_index(Model& model);

 private:
  Module_view();
};

}  // namespace QV

#endif
