#ifndef KESTRANE_PANEL_GRAPH_PLOT_H
#define KESTRANE_PANEL_GRAPH_PLOT_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_graph_plot.h"

namespace Qwt3D {
class SurfacePlot;
}

namespace QV {

// A 3D surface plot in the left tab area. Nothing hands the plot data yet and the controls
// around it are not connected: the plot shows the library's empty scene.
class Panel_graph_plot : public Panel, public Ui_Panel_graph_plot, public Dynamic_singleton<Panel_graph_plot> {
  Q_OBJECT

 public:
  Panel_graph_plot();

  // A child of frame_plot, deleted with it.
  Qwt3D::SurfacePlot* plot() const { return plot_; }

 private:
  Qwt3D::SurfacePlot* plot_ = nullptr;
};

}  // namespace QV

#endif
