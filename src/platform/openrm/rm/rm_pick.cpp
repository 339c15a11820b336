// Picking computed from the scene: the ray through a window point against every sphere and
// cylinder, and the window distance to every line segment; the hit nearest the viewer wins.

#include "rm_pipe_data.h"
#include "rm_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Vec {
  double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec to_eye(const RMvertex3D& v, const RMmatrix& m) {
  RMvertex3D e;
  rmPointMatrixTransform(&v, &m, &e);
  return {e.x, e.y, e.z};
}

// Length scale of a model-view matrix (rotations and translations keep lengths; a scale is
// taken as uniform).
double scale_of(const RMmatrix& m) {
  return std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1] + double(m.m[0][2]) * m.m[0][2]);
}

// Lines are picked within this many pixels of their drawn width's edge.
constexpr double line_slack_pixels = 3.0;

class Picker : public Rm_visitor {
 public:
  Picker(double wx, double wy) : wx_(wx), wy_(wy) {}

  bool enter(const RMnode& node, const Rm_view_state& s) override {
    const bool own_width = node.state && node.state->line_width;
    line_widths_.push_back(own_width              ? *node.state->line_width - RM_LINEWIDTH_1 + 1
                           : line_widths_.empty() ? 1
                                                  : line_widths_.back());
    if (node.primitives.empty() || !s.has_camera) return true;
    const auto& vp = s.viewport;
    if (vp[2] <= 0 || vp[3] <= 0 || wx_ < vp[0] || wx_ > vp[0] + vp[2] || wy_ < vp[1] || wy_ > vp[1] + vp[3])
      return true;
    set_ray(s);
    for (const RMprimitive* p : node.primitives) test(node, *p, s);
    return true;
  }

  void leave(const RMnode&) override { line_widths_.pop_back(); }

  RMpick best;
  bool hit = false;

 private:
  void set_ray(const Rm_view_state& s) {
    const auto& vp = s.viewport;
    const double nx = 2.0 * (wx_ - vp[0]) / vp[2] - 1.0;
    const double ny = 2.0 * (wy_ - vp[1]) / vp[3] - 1.0;
    const double t = std::tan(double(s.camera.fov) * M_PI / 360.0);
    const double a = s.camera.aspect > 0.0f ? s.camera.aspect : 1.0;
    origin_ = {0.0, 0.0, 0.0};
    direction_ = {nx * t * a, ny * t, -1.0};
    near_ = s.camera.hither;
    far_ = s.camera.yon;
  }

  // Keeps a hit at ray parameter t (eye z = -t along a direction with z = -1) when it is in
  // front of the near plane, before the far plane and nearer than the best so far.
  void offer(const RMnode& node, const RMprimitive& p, int index, double eye_z, const Rm_view_state& s) {
    if (-eye_z < near_ || -eye_z > far_) return;
    const float z = rm_window_depth(s.projection, float(eye_z));
    if (hit && z >= best.zval) return;
    hit = true;
    best.node = const_cast<RMnode*>(&node);
    best.primitive = const_cast<RMprimitive*>(&p);
    best.index = index;
    best.zval = z;
  }

  void test(const RMnode& node, const RMprimitive& p, const Rm_view_state& s) {
    const double k = scale_of(s.modelview);
    const int items = p.item_count();
    for (int i = 0; i < items; ++i) {
      if (p.kind == RM_SPHERES) {
        const Vec c = to_eye(p.vertices[std::size_t(i)], s.modelview);
        sphere(node, p, i, c, p.radius_of(i) * k, s);
      } else {
        const Vec a = to_eye(p.vertices[std::size_t(2 * i)], s.modelview);
        const Vec b = to_eye(p.vertices[std::size_t(2 * i + 1)], s.modelview);
        if (p.kind == RM_CYLINDERS)
          cylinder(node, p, i, a, b, p.radius_of(i) * k, s);
        else
          segment(node, p, i, a, b, s);
      }
    }
  }

  void sphere(const RMnode& node, const RMprimitive& p, int i, Vec c, double r, const Rm_view_state& s) {
    if (!(r > 0.0)) return;
    // |o + t d - c|^2 = r^2, nearest root first.
    const Vec oc = origin_ - c;
    const double A = dot(direction_, direction_);
    const double B = 2.0 * dot(direction_, oc);
    const double C = dot(oc, oc) - r * r;
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0) return;
    const double root = std::sqrt(disc);
    for (double t : {(-B - root) / (2.0 * A), (-B + root) / (2.0 * A)}) {
      const double z = origin_.z + t * direction_.z;
      if (t > 0.0 && -z >= near_) {
        offer(node, p, i, z, s);
        return;
      }
    }
  }

  void cylinder(const RMnode& node, const RMprimitive& p, int i, Vec a, Vec b, double r, const Rm_view_state& s) {
    const Vec axis = b - a;
    const double len2 = dot(axis, axis);
    if (!(r > 0.0) || !(len2 > 0.0)) return;
    // The side of a finite cylinder: components perpendicular to the axis at distance r.
    const Vec w = axis * (1.0 / std::sqrt(len2));
    const Vec oa = origin_ - a;
    const Vec dp = direction_ - w * dot(direction_, w);
    const Vec op = oa - w * dot(oa, w);
    const double A = dot(dp, dp);
    const double B = 2.0 * dot(dp, op);
    const double C = dot(op, op) - r * r;
    if (A < 1e-18) return;  // looking straight down the axis: the ends, which are not drawn
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0) return;
    const double root = std::sqrt(disc);
    for (double t : {(-B - root) / (2.0 * A), (-B + root) / (2.0 * A)}) {
      const Vec q = origin_ + direction_ * t;
      const double along = dot(q - a, w);
      if (t > 0.0 && along >= 0.0 && along * along <= len2 && -q.z >= near_) {
        offer(node, p, i, q.z, s);
        return;
      }
    }
  }

  // Window position of an eye-space point; false behind the near plane.
  bool to_window(Vec e, const Rm_view_state& s, double& x, double& y) {
    if (-e.z < near_) return false;
    const RMvertex3D v{float(e.x), float(e.y), float(e.z)};
    const RMmatrix& P = s.projection;
    const double cx = v.x * P.m[0][0] + v.y * P.m[1][0] + v.z * P.m[2][0] + P.m[3][0];
    const double cy = v.x * P.m[0][1] + v.y * P.m[1][1] + v.z * P.m[2][1] + P.m[3][1];
    const double cw = v.x * P.m[0][3] + v.y * P.m[1][3] + v.z * P.m[2][3] + P.m[3][3];
    if (cw == 0.0) return false;
    const auto& vp = s.viewport;
    x = vp[0] + (cx / cw + 1.0) * 0.5 * vp[2];
    y = vp[1] + (cy / cw + 1.0) * 0.5 * vp[3];
    return true;
  }

  void segment(const RMnode& node, const RMprimitive& p, int i, Vec a, Vec b, const Rm_view_state& s) {
    double ax, ay, bx, by;
    if (!to_window(a, s, ax, ay) || !to_window(b, s, bx, by)) return;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double u = len2 > 0.0 ? ((wx_ - ax) * dx + (wy_ - ay) * dy) / len2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    const double px = ax + u * dx - wx_, py = ay + u * dy - wy_;
    const double reach = 0.5 * line_widths_.back() + line_slack_pixels;
    if (px * px + py * py > reach * reach) return;
    offer(node, p, i, a.z + u * (b.z - a.z), s);
  }

  double wx_, wy_;
  Vec origin_{0, 0, 0}, direction_{0, 0, -1};
  double near_ = 0.0, far_ = 0.0;
  std::vector<int> line_widths_;
};

}  // namespace

RMpick* rmFramePick(RMpipe* pipe, RMnode* root, int x, int y) {
  if (!pipe || !root || pipe->width <= 0 || pipe->height <= 0) return nullptr;
  if (x < 0 || y < 0 || x >= pipe->width || y >= pipe->height) return nullptr;
  // Qt counts rows from the top, the viewport from the bottom; aim at the pixel's centre.
  Picker picker(x + 0.5, pipe->height - (y + 0.5));
  rm_walk(*root, pipe->width, pipe->height, picker);
  if (!picker.hit) return nullptr;
  return new RMpick(picker.best);
}

RMnode* rmPickedNode(const RMpick* pick) { return pick ? pick->node : nullptr; }

RMprimitive* rmPickedPrimitive(const RMpick* pick) { return pick ? pick->primitive : nullptr; }

int rmPickedPrimitiveIndex(const RMpick* pick) { return pick ? pick->index : -1; }

float rmPickedPrimitiveZval(const RMpick* pick) { return pick ? pick->zval : 1.0f; }

RMenum rmPickDelete(RMpick* pick) {
  if (!pick) return RM_WHACKED;
  delete pick;
  return RM_CHILL;
}
