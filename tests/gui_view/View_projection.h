/*
 * Maps an atom's centre to view pixels: the camera node's composite matrix moves it into camera
 * space, then a perspective divide by depth and the half-angle tangent of the field of view scales
 * it.
 */
#ifndef KM_TESTS_GUI_VIEW_VIEW_PROJECTION_H
#define KM_TESTS_GUI_VIEW_VIEW_PROJECTION_H

#include "Atom/Atom.h"
#include "Model_RM_widget.h"
#include "rm/rm.h"

#include <QPoint>

#include <cmath>

namespace km_test {

// Where an atom's centre lands in the view (pixels, y down), through the view's camera.
inline QPoint projected(QV::Model_RM_widget& view, const QV::Atom& atom) {
  RMcamera3D* camera = nullptr;
  rmNodeGetSceneCamera3D(view.camera_node(), &camera);
  const float fov = rmCamera3DGetFOV(camera);
  rmCamera3DDelete(camera);
  RMmatrix m;
  rmNodeGetCompositeModelMatrix(view.camera_node(), &m);
  const RMvertex3D p = {float(atom.x()), float(atom.y()), float(atom.z())};
  RMvertex3D q;
  rmPointMatrixTransform(&p, &m, &q);
  const double depth = view.camera_distance() - q.z;
  // fov is in degrees, and multiplying by pi/360 gives half of it in radians, so 45 gives tan
  // 22.5° ≈ 0.414.
  const double t = std::tan(fov * M_PI / 360.0);
  const double w = view.width(), h = view.height();
  const double x = w / 2 + q.x / (depth * t * (w / h)) * w / 2;
  const double y = h / 2 - q.y / (depth * t) * h / 2;
  return QPoint(int(std::lround(x)), int(std::lround(y)));
}

}  // namespace km_test

#endif
