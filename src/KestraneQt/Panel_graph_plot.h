#ifndef KESTRANE_PANEL_GRAPH_PLOT_H
#define KESTRANE_PANEL_GRAPH_PLOT_H

#include "Dynamic_singleton.h"
#include "Panel.h"

class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace Qwt3D {
class SurfacePlot;
}

namespace QV {

// The plot panel's widgets: a row of two angle fields (0 to 180) above a slider, the plot frame
// with a vertical slider beside it, and the Style, Colour and Save buttons below.
class Ui_Panel_graph_plot {
 public:
  void setupUi(QWidget* form);

  QGridLayout* gridLayout = nullptr;
  QFrame* frame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QToolButton* toolButton = nullptr;
  QDoubleSpinBox* doubleSpinBox = nullptr;
  QToolButton* toolButton_2 = nullptr;
  QDoubleSpinBox* doubleSpinBox_2 = nullptr;
  QSlider* horizontalSlider = nullptr;
  QFrame* frame_2 = nullptr;
  QFrame* frame_plot = nullptr;
  QSlider* verticalSlider = nullptr;
  QFrame* frame_7 = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* pushButton_Style = nullptr;
  QPushButton* pushButton_Colour = nullptr;
  QPushButton* pushButton_Save = nullptr;
  QFrame* frame_6 = nullptr;
};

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
