// Camera matrices and the shared walk of frame and pick.

#include "rm_view.h"

#include <cmath>

static RMvertex3D unit_or(RMvertex3D v, RMvertex3D fallback) {
  return rmVertex3DNormalize(&v) == RM_CHILL ? v : fallback;
}

RMmatrix rm_view_matrix(const RMcamera3D& c) {
  RMvertex3D f;
  rmVertex3DDiff(&c.at, &c.eye, &f);
  f = unit_or(f, RMvertex3D{0.0f, 0.0f, -1.0f});
  RMvertex3D s;
  rmVertex3DCross(&f, &c.up, &s);
  // An up vector along the line of sight leaves the roll undefined; any perpendicular will do.
  if (rmVertex3DNormalize(&s) != RM_CHILL) {
    const RMvertex3D other = std::fabs(f.x) < 0.9f ? RMvertex3D{1.0f, 0.0f, 0.0f} : RMvertex3D{0.0f, 1.0f, 0.0f};
    rmVertex3DCross(&f, &other, &s);
    rmVertex3DNormalize(&s);
  }
  RMvertex3D u;
  rmVertex3DCross(&s, &f, &u);
  RMmatrix m;
  rmMatrixIdentity(&m);
  const float* sv = &s.x;
  const float* uv = &u.x;
  const float* fv = &f.x;
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = sv[i];
    m.m[i][1] = uv[i];
    m.m[i][2] = -fv[i];
  }
  m.m[3][0] = float(-rmVertex3DDot(&s, &c.eye));
  m.m[3][1] = float(-rmVertex3DDot(&u, &c.eye));
  m.m[3][2] = float(rmVertex3DDot(&f, &c.eye));
  return m;
}

RMmatrix rm_projection_matrix(const RMcamera3D& c) {
  RMmatrix m;
  for (auto& row : m.m)
    for (float& v : row) v = 0.0f;
  const double n = c.hither, f = c.yon;
  const double t = std::tan(double(c.fov) * M_PI / 360.0);
  const double a = c.aspect > 0.0f ? c.aspect : 1.0;
  const double cot = 1.0 / t;
  m.m[0][0] = float(cot / a);
  m.m[1][1] = float(cot);
  m.m[2][2] = float((f + n) / (n - f));
  m.m[2][3] = -1.0f;
  m.m[3][2] = float(2.0 * f * n / (n - f));
  return m;
}

float rm_window_depth(const RMmatrix& p, float ze) {
  const double clip_z = double(ze) * p.m[2][2] + p.m[3][2];
  const double clip_w = double(ze) * p.m[2][3] + p.m[3][3];
  if (clip_w == 0.0) return 1.0f;
  return float((clip_z / clip_w + 1.0) * 0.5);
}

// The view a node with scene parameters or a transform sets up from its parent's.
static void own_view(const RMnode& node, const Rm_view_state& parent, int width, int height, Rm_view_state& s) {
  s = parent;
  const Rm_scene_parameters* scene = node.scene.get();
  if (scene && scene->viewport) {
    const auto& vp = *scene->viewport;
    s.viewport = {int(std::lround(vp[0] * width)), int(std::lround(vp[1] * height)),
                  int(std::lround((vp[2] - vp[0]) * width)), int(std::lround((vp[3] - vp[1]) * height))};
  }
  if (scene && scene->camera) {
    s.has_camera = true;
    s.camera = *scene->camera;
    s.projection = rm_projection_matrix(s.camera);
    s.incoming = rm_view_matrix(s.camera);
  } else {
    s.incoming = parent.modelview;
  }
  if (node.transform) {
    const RMmatrix local = node.local_matrix();
    rmMatrixMultiply(&local, &s.incoming, &s.modelview);
  } else {
    s.modelview = s.incoming;
  }
}

namespace {

// A walk over a tree's children, or over a plan's entries where one is given.
struct Walk {
  int width, height;
  Rm_visitor& visitor;
  const Rm_walk_entry* plan;
};

void walk(const Walk& w, const RMnode& node, std::size_t entry, const Rm_view_state& s);

// A child with neither scene parameters nor a transform (an atom, a bond) sees its parent's view
// with the parent's model-view as its incoming one: plain, which under a parent without a
// transform is the parent's view itself, so that a scene's many such nodes copy no matrices.
void walk_child(const Walk& w, const RMnode& child, std::size_t entry, const Rm_view_state& s,
                const Rm_view_state& plain) {
  if (child.scene || child.transform) {
    Rm_view_state own;
    own_view(child, s, w.width, w.height, own);
    walk(w, child, entry, own);
  } else {
    walk(w, child, entry, plain);
  }
}

void walk_children(const Walk& w, const RMnode& node, std::size_t entry, const Rm_view_state& s,
                   const Rm_view_state& plain) {
  if (w.plan) {
    for (std::size_t i = entry + 1; i < w.plan[entry].end; i = w.plan[i].end) walk_child(w, *w.plan[i].node, i, s, plain);
  } else {
    for (const RMnode* child : node.children)
      if (child) walk_child(w, *child, 0, s, plain);
  }
}

void walk(const Walk& w, const RMnode& node, std::size_t entry, const Rm_view_state& s) {
  if (!w.visitor.enter(node, s)) return;
  if (node.transform) {
    Rm_view_state plain = s;
    plain.incoming = s.modelview;
    walk_children(w, node, entry, s, plain);
  } else {
    walk_children(w, node, entry, s, s);
  }
  w.visitor.leave(node);
}

void walk_from(const Walk& w, const RMnode& root) {
  Rm_view_state above, s;
  rmMatrixIdentity(&above.modelview);
  rmMatrixIdentity(&above.incoming);
  above.projection = rm_projection_matrix(above.camera);
  above.viewport = {0, 0, w.width, w.height};
  own_view(root, above, w.width, w.height, s);
  walk(w, root, 0, s);
}

}  // namespace

void rm_walk(const RMnode& root, int width, int height, Rm_visitor& visitor) {
  walk_from(Walk{width, height, visitor, nullptr}, root);
}

void rm_walk(const std::vector<Rm_walk_entry>& plan, int width, int height, Rm_visitor& visitor) {
  if (!plan.empty()) walk_from(Walk{width, height, visitor, plan.data()}, *plan.front().node);
}
