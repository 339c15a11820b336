#include "Panel_graph_plot.h"

#include <QGridLayout>
#include <qwt3d_surfaceplot.h>

namespace QV {

Panel_graph_plot::Panel_graph_plot() : Panel("Plot", "left") {
  setupUi(this);
  // The plot is no Designer widget: it goes into its frame here.
  QGridLayout* plot_layout = new QGridLayout(frame_plot);
  plot_layout->setContentsMargins(1, 1, 1, 1);
  plot_ = new Qwt3D::SurfacePlot(frame_plot, nullptr);
  plot_layout->addWidget(plot_, 0, 0);
}

}  // namespace QV
