// The frame call: the only code of the kit that touches OpenGL (compatibility profile). Spheres
// and cylinders are ray-cast impostors in batches kept in GPU buffers where the context has GLSL
// (spheres of coarse levels of detail instances of their level's mesh), otherwise drawn from the
// pipe's shared unit meshes, one transform per item; render state is set only when it changes.

#include "rm_gl_cache.h"
#include "rm_impostors.h"
#include "rm_resolved_state.h"
#include "rm_smooth_edges.h"
#include "rm_pipe_data.h"
#include "rm_view.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#ifndef GL_RESCALE_NORMAL
#define GL_RESCALE_NORMAL 0x803A
#endif
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

namespace {

using Resolved_state = Rm_resolved_state;

GLenum gl_polygon_mode(RMenum m) { return m == RM_POINT ? GL_POINT : m == RM_LINE ? GL_LINE : GL_FILL; }

GLushort stipple_pattern(RMenum style) {
  switch (style) {
    case RM_LINES_DASHED:
      return 0xF0F0;
    case RM_LINES_DOTTED:
      return 0x1111;
    case RM_LINES_DOT_DASH:
      return 0x1C47;
    case RM_LINES_DASH_DASH_DOT:
      return 0xFAFA;
    default:
      return 0xFFFF;
  }
}

// Length scale of a model-view matrix (rotations and translations keep lengths; a scale is
// taken as uniform).
double scale_of(const RMmatrix& m) {
  return std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1] + double(m.m[0][2]) * m.m[0][2]);
}

// A matrix taking the unit cylinder (radius 1, z from 0 to 1) onto the segment a-b of radius r
// (row vectors, so its memory layout is OpenGL's); false for a segment of no length.
bool cylinder_matrix(const RMvertex3D& a, const RMvertex3D& b, float r, RMmatrix& result) {
  RMvertex3D w;
  rmVertex3DDiff(&b, &a, &w);
  double length = 0.0;
  if (rmVertex3DMagNormalize(&w, &length) != RM_CHILL) return false;
  const RMvertex3D other = std::fabs(w.x) < 0.9f ? RMvertex3D{1.0f, 0.0f, 0.0f} : RMvertex3D{0.0f, 1.0f, 0.0f};
  RMvertex3D u, v;
  rmVertex3DCross(&w, &other, &u);
  rmVertex3DNormalize(&u);
  rmVertex3DCross(&w, &u, &v);
  const float len = float(length);
  const float rows[16] = {u.x * r,   u.y * r,   u.z * r,   0.0f, v.x * r, v.y * r, v.z * r, 0.0f,
                          w.x * len, w.y * len, w.z * len, 0.0f, a.x,     a.y,     a.z,     1.0f};
  std::memcpy(&result.m[0][0], rows, sizeof rows);
  return true;
}

class Drawer : public Rm_visitor {
 public:
  // impostors, when given, has begun the frame.
  Drawer(Rm_gl_cache& cache, Rm_impostors* impostors) : cache_(cache), impostors_(impostors) {
    states_.emplace_back();
    smooth_edges_ = rm_single_sampled();
  }

  // Notes in plan the nodes a frame must enter while the impostors' batches stay as they are: all
  // but those whose primitives they hold and that set nothing for others (see leave).
  void record(std::vector<Rm_walk_entry>& plan) {
    plan_ = &plan;
    plan.clear();
    open_.clear();
  }

  bool enter(const RMnode& node, const Rm_view_state& s) override {
    // Batches group by the node whose lights and fog are in force and the node whose model-view
    // places them (the root is both until a node says otherwise).
    const bool top = scopes_.empty();
    if (plan_) {
      open_.push_back(Open{plan_->size(), top || node.scene || node.transform, nullptr});
      plan_->push_back(Rm_walk_entry{&node, 0});
    }
    projection_ = s.projection;
    if (top || node.scene) {
      scopes_.push_back(&node);
      scope_viewports_.push_back(s.viewport);
    }
    if (top || node.scene || node.transform) {
      frames_.push_back(&node);
      if (impostors_) frame_modelview_[&node] = s.modelview;
    }
    // Most nodes (atoms, bonds) set no state of their own: they use their parent's, and the stack
    // grows only at those that do.
    if (node.state) {
      Resolved_state state = states_.back();
      state.merge(*node.state);
      states_.push_back(state);
    }
    const Resolved_state& state = states_.back();
    if (const Rm_scene_parameters* scene = node.scene.get()) {
      if (scene->viewport) glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
      if (scene->camera) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&s.projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
      }
      if (scene->background) clear(*scene->background, s);
      set_lights(*scene, s);
      if (scene->fog) set_fog(*scene->fog);
    }
    if (!node.primitives.empty()) {
      load(s.modelview);
      for (const RMprimitive* p : node.primitives) draw(*p, state, s);
    }
    return true;
  }

  void leave(const RMnode& node) override {
    if (plan_) close_entry(node);
    if (!frames_.empty() && frames_.back() == &node) frames_.pop_back();
    if (!scopes_.empty() && scopes_.back() == &node) {
      draw_impostors(node, scope_viewports_.back());
      scopes_.pop_back();
      scope_viewports_.pop_back();
    }
    if (node.state) states_.pop_back();
    const Rm_scene_parameters* scene = node.scene.get();
    if (!scene) return;
    if (scene->fog) {
      glDisable(GL_FOG);
      fog_mode_ = 0;
    }
    for (std::size_t i = 0; i < scene->lights.size(); ++i)
      if (scene->lights[i]) {
        glDisable(GLenum(GL_LIGHT0 + i));
        light_enabled_[i] = false;
        --lights_on_;
      }
  }

 private:
  // A node is entered again when it draws or sets anything, or holds such a node. So is the last
  // node of each such node's subtree, so that the last one entered before a scope's batches are
  // drawn stays the one whose projection they take.
  void close_entry(const RMnode& node) {
    const Open o = open_.back();
    open_.pop_back();
    auto& plan = *plan_;
    if (!o.keep) {
      plan.resize(o.entry);
      return;
    }
    const RMnode* last = last_child(node);
    if (last && last != o.last_kept) {
      const std::size_t chain = plan.size();
      for (const RMnode* n = last; n; n = last_child(*n)) plan.push_back(Rm_walk_entry{n, 0});
      for (std::size_t i = chain; i < plan.size(); ++i) plan[i].end = plan.size();
    }
    plan[o.entry].end = plan.size();
    if (!open_.empty()) {
      open_.back().keep = true;
      open_.back().last_kept = &node;
    }
  }

  static const RMnode* last_child(const RMnode& node) {
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c)
      if (*c) return *c;
    return nullptr;
  }

  void clear(const RMcolor4D& c, const Rm_view_state& s) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(1.0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  void set_lights(const Rm_scene_parameters& scene, const Rm_view_state& s) {
    bool any = scene.light_model != nullptr;
    for (const auto& l : scene.lights) any = any || l;
    if (!any) return;
    // Lights are placed in the space in force above the node's own transform.
    load(s.incoming);
    for (std::size_t i = 0; i < scene.lights.size(); ++i) {
      const RMlight* l = scene.lights[i].get();
      if (!l) continue;
      const GLenum id = GLenum(GL_LIGHT0 + i);
      glLightfv(id, GL_AMBIENT, &l->ambient.r);
      glLightfv(id, GL_DIFFUSE, &l->diffuse.r);
      glLightfv(id, GL_SPECULAR, &l->specular.r);
      const float position[4] = {l->xyz.x, l->xyz.y, l->xyz.z, 0.0f};  // a direction
      // Where OpenGL keeps it: in eye space, unit length (the impostors read it so).
      RMvertex3D eye{0.0f, 0.0f, 0.0f};
      for (int k = 0; k < 3; ++k)
        (&eye.x)[k] = l->xyz.x * s.incoming.m[0][k] + l->xyz.y * s.incoming.m[1][k] + l->xyz.z * s.incoming.m[2][k];
      rmVertex3DNormalize(&eye);
      light_direction_[i] = eye;
      glLightfv(id, GL_POSITION, position);
      glEnable(id);
      light_enabled_[i] = true;
      ++lights_on_;
    }
    if (const RMlightModel* m = scene.light_model.get()) {
      local_viewer_ = m->local_viewer;
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, &m->ambient.r);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m->two_sided ? GL_TRUE : GL_FALSE);
      glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m->local_viewer ? GL_TRUE : GL_FALSE);
    }
  }

  void set_fog(const RMfog& f) {
    glFogi(GL_FOG_MODE, GLint(f.mode));
    glFogfv(GL_FOG_COLOR, &f.colour.r);
    glFogf(GL_FOG_DENSITY, f.density);
    glFogf(GL_FOG_START, f.start);
    glFogf(GL_FOG_END, f.end);
    glEnable(GL_FOG);
    fog_mode_ = f.mode == GL_LINEAR ? 1 : f.mode == GL_EXP ? 2 : f.mode == GL_EXP2 ? 3 : 0;
  }

  void load(const RMmatrix& m) {
    if (loaded_valid_ && std::memcmp(&loaded_, &m, sizeof m) == 0) return;
    glLoadMatrixf(&m.m[0][0]);
    loaded_ = m;
    loaded_valid_ = true;
  }

  // Sets the state a primitive draws with, touching only what changed since the last one.
  void apply(const Resolved_state& s, bool lit) {
    const bool lighting = lit && lights_on_ > 0 && s.shader != RM_SHADER_NOLIGHT;
    if (!applied_valid_ || lighting != lighting_) {
      lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
      lighting_ = lighting;
    }
    if (!applied_valid_ || std::memcmp(&s, &applied_, sizeof s) != 0) {
      glShadeModel(s.shader == RM_SHADER_FLAT ? GL_FLAT : GL_SMOOTH);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &s.specular.r);
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &s.emissive.r);
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.specular_exponent);
      glPolygonMode(GL_FRONT, gl_polygon_mode(s.front_mode));
      glPolygonMode(GL_BACK, gl_polygon_mode(s.back_mode));
      if (s.cull == RM_CULL_NONE) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == RM_CULL_FRONT ? GL_FRONT : s.cull == RM_CULL_BACK ? GL_BACK : GL_FRONT_AND_BACK);
      }
      glFrontFace(s.front_face == RM_CW ? GL_CW : GL_CCW);
      glLineWidth(float(s.line_width - RM_LINEWIDTH_1 + 1));
      if (s.line_style == RM_LINES_SOLID) {
        glDisable(GL_LINE_STIPPLE);
      } else {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, stipple_pattern(s.line_style));
      }
      applied_ = s;
      applied_valid_ = true;
    }
  }

  void set_normals(GLenum mode) {
    if (mode == normals_) return;
    glDisable(GL_NORMALIZE);
    glDisable(GL_RESCALE_NORMAL);
    if (mode != 0) glEnable(mode);
    normals_ = mode;
  }

  void colour(const RMprimitive& p, int item, int vertex, const Resolved_state& s, bool lit) const {
    const RMcolor4D* c = p.colour_of(item, vertex);
    const float* rgba = c ? &c->r : lit ? &s.diffuse.r : &s.unlit.r;
    if (alpha_ == 1.0f)
      glColor4fv(rgba);
    else
      glColor4f(rgba[0], rgba[1], rgba[2], rgba[3] * alpha_);
  }

  // The batches of a scope, drawn while its lights and fog are still in force. Where the depth
  // buffer can be read back, spheres go in two passes: their depth with the other batches, then
  // their colour where they show, so that only visible fragments are lit.
  void draw_impostors(const RMnode& scope, const std::array<int, 4>& viewport) {
    if (!impostors_) return;
    const auto& batches = impostors_->batches_of(&scope);
    if (batches.empty()) return;
    GLint sample_buffers = 0, samples = 0, depth_bits = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    if (sample_buffers > 0) glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    samples_ = samples;
    depth_bits_ = depth_bits;
    // How each batch of coarse spheres is drawn this frame, by the size they show at.
    Rm_impostor_lighting sizes;
    std::copy(viewport.begin(), viewport.end(), sizes.viewport);
    set_rays(sizes, viewport);
    for (std::size_t i : batches) {
      auto m = frame_modelview_.find(impostors_->batch(i).frame);
      if (m != frame_modelview_.end()) impostors_->size_up(i, sizes, m->second, float(scale_of(m->second)));
    }
    // Two passes pay where spheres cover the window's area once over or more (large spheres, many
    // behind one another: in a model window of 984 x 469, CPK of 1tii.pdb at 1.4 and of 10 000
    // waters at 3.3 took a third less processor time a frame); small ones (ball and stick at 0.1
    // to 0.3) are cheaper lit in one. They need the eye well outside
    // the spheres: the colour pass draws each at a depth before its nearest point, which must lie
    // beyond the near plane.
    double cover = 0;
    bool eye_outside = true;
    // The pixels the spheres may cover (x, y low, then high): the depth is read back there only.
    std::array<double, 4> shown{double(viewport[2]), double(viewport[3]), 0, 0};
    const double near = projection_.m[3][2] / (projection_.m[2][2] - 1.0);
    for (std::size_t i : batches) {
      if (!impostors_->ray_cast_spheres(i)) continue;
      const Rm_impostors::Batch& b = impostors_->batch(i);
      auto m = frame_modelview_.find(b.frame);
      const double count = double(b.vertex_count / 4);
      if (m == frame_modelview_.end() || count == 0) continue;
      RMmatrix inverse;
      if (rmMatrixInverse(&m->second, &inverse) != RM_CHILL) {
        eye_outside = false;
        continue;
      }
      const double scale = scale_of(m->second), margin = scale > 0 ? 4.0 * std::fabs(near) / scale : 0.0;
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        const double eye = inverse.m[3][k] / inverse.m[3][3];
        const double size = b.high[k] - b.low[k];
        inside = inside && eye > b.low[k] - margin - 0.1 * size && eye < b.high[k] + margin + 0.1 * size;
      }
      if (inside) eye_outside = false;
      RMvertex3D mean{float(b.centres[0] / count), float(b.centres[1] / count), float(b.centres[2] / count)}, eye;
      rmPointMatrixTransform(&mean, &m->second, &eye);
      cover += impostors_->cover(i, scale_of(m->second), 0.5 * projection_.m[1][1] * viewport[3],
                                 double(viewport[2]) * viewport[3], -eye.z);
      widen_to_box(shown, b, m->second, viewport);
    }
    // The spheres that may show are found before either pass, and both draw those only, listed
    // in the reverse of their order (where that can not be told, one pass draws them all).
    if (cover < 1 || !eye_outside || !impostors_->depth_pass_possible() ||
        !impostors_->begin_occlusion(viewport.data(), projection_)) {
      for (std::size_t i : batches) draw_batch(i, 0, viewport);
    } else {
      for (std::size_t i : batches) {
        if (!impostors_->ray_cast_spheres(i)) continue;
        auto m = frame_modelview_.find(impostors_->batch(i).frame);
        if (m != frame_modelview_.end()) impostors_->occlude(i, m->second, float(scale_of(m->second)));
      }
      GLboolean mask[4];
      glGetBooleanv(GL_COLOR_WRITEMASK, mask);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      for (std::size_t i : batches)
        if (impostors_->ray_cast_spheres(i)) draw_batch(i, 1, viewport);
      glColorMask(mask[0], mask[1], mask[2], mask[3]);
      for (std::size_t i : batches)
        if (!impostors_->ray_cast_spheres(i)) draw_batch(i, 0, viewport);
      // The colour pass meets the depth the first pass wrote: equal where a sphere shows. Where
      // spheres meet one step of it, one pass shows the first drawn (one drawn after it is not
      // less deep): the colour pass tests each fragment's own depth but stores none, and draws
      // the spheres in the reverse of their order, so that the last it draws there is that one.
      const std::array<int, 4> region = depth_region(shown, viewport);
      const bool captured = impostors_->capture_depth(viewport.data(), region.data());
      glDepthFunc(GL_LEQUAL);
      if (captured) glDepthMask(GL_FALSE);
      for (auto i = batches.rbegin(); i != batches.rend(); ++i)
        if (impostors_->ray_cast_spheres(*i)) draw_batch(*i, captured ? 2 : 0, viewport);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LESS);
      impostors_->release_depth();
      impostors_->end_occlusion();
    }
    // The impostors set culling and vertex arrays of their own: what was applied must be set anew.
    applied_valid_ = false;
    cache_.begin_frame();
  }

  // The window region (x, y, width, height) whose depth the colour pass reads: the box of pixels
  // the spheres may cover (x, y low, then high, from the viewport's corner) and two pixels more
  // all round (an outline's share of a pixel reads the depth beside it), within the viewport. The
  // box is cut to the viewport while it is still floating point: a corner a hair in front of the
  // eye plane projects billions of pixels away, beyond what an int holds.
  static std::array<int, 4> depth_region(const std::array<double, 4>& shown, const std::array<int, 4>& viewport) {
    if (!(shown[2] > shown[0] && shown[3] > shown[1])) return {0, 0, 0, 0};
    const double width = viewport[2], height = viewport[3];
    // Not a number (no bound known) takes the whole viewport.
    auto low = [](double v, double limit) { return v > 2.0 ? int(std::floor(std::min(v, limit + 2.0))) - 2 : 0; };
    auto high = [](double v, double limit) { return v < limit - 2.0 ? int(std::ceil(std::max(v, -2.0))) + 2 : int(limit); };
    const int x0 = low(shown[0], width), y0 = low(shown[1], height);
    const int x1 = high(shown[2], width), y1 = high(shown[3], height);
    return {viewport[0] + x0, viewport[1] + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // Widens a box of pixels (x, y low, then high, from the viewport's corner) to hold a batch's
  // spheres seen through a model-view: the whole viewport where a corner of their box lies
  // behind the eye.
  void widen_to_box(std::array<double, 4>& pixels, const Rm_impostors::Batch& b, const RMmatrix& modelview,
                    const std::array<int, 4>& viewport) const {
    for (int corner = 0; corner < 8; ++corner) {
      const RMvertex3D at{corner & 1 ? b.high[0] : b.low[0], corner & 2 ? b.high[1] : b.low[1],
                          corner & 4 ? b.high[2] : b.low[2]};
      RMvertex3D eye;
      rmPointMatrixTransform(&at, &modelview, &eye);
      const auto& P = projection_.m;
      double clip[4];
      for (int k = 0; k < 4; ++k) clip[k] = eye.x * P[0][k] + eye.y * P[1][k] + eye.z * P[2][k] + P[3][k];
      if (!(clip[3] > 0)) {
        pixels = {0, 0, double(viewport[2]), double(viewport[3])};
        return;
      }
      const double x = (clip[0] / clip[3] + 1) * 0.5 * viewport[2], y = (clip[1] / clip[3] + 1) * 0.5 * viewport[3];
      pixels[0] = std::min(pixels[0], x), pixels[1] = std::min(pixels[1], y);
      pixels[2] = std::max(pixels[2], x), pixels[3] = std::max(pixels[3], y);
    }
  }

  // The eye rays through window points and the depth terms of the projection, for the ray casting.
  void set_rays(Rm_impostor_lighting& l, const std::array<int, 4>& viewport) const {
    const auto& P = projection_.m;
    l.depth[0] = P[2][2], l.depth[1] = P[3][2], l.depth[2] = P[2][3], l.depth[3] = P[3][3];
    RMmatrix inverse;
    if (rmMatrixInverse(&projection_, &inverse) != RM_CHILL) return;
    // The point on the near plane under a window point; its division by w is the same over the
    // window (the projection's w depends on depth alone), so the ray is linear in x and y.
    auto near_point = [&](double x, double y, double out[3]) {
      const double ndc[4] = {(x - viewport[0]) / std::max(viewport[2], 1) * 2 - 1,
                             (y - viewport[1]) / std::max(viewport[3], 1) * 2 - 1, -1, 1};
      double v[4] = {0, 0, 0, 0};
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[r] += double(inverse.m[c][r]) * ndc[c];
      for (int k = 0; k < 3; ++k) out[k] = v[k] / v[3];
    };
    double origin[3], dx[3], dy[3];
    near_point(0, 0, origin);
    near_point(1, 0, dx);
    near_point(0, 1, dy);
    for (int k = 0; k < 3; ++k) {
      l.ray[0][k] = float(dx[k] - origin[k]);
      l.ray[1][k] = float(dy[k] - origin[k]);
      l.ray[2][k] = float(origin[k]);
    }
  }

  void draw_batch(std::size_t i, int pass, const std::array<int, 4>& viewport) {
    const Rm_impostors::Batch& b = impostors_->batch(i);
    auto m = frame_modelview_.find(b.frame);
    if (m == frame_modelview_.end()) return;
    if (b.kind == RM_LINES) {
      apply(b.state, b.lit);
      set_normals(b.state.normalize ? GL_NORMALIZE : 0);
      load(m->second);
      impostors_->draw_lines(i);
      if (smooth_edges_) rm_draw_smooth_edges(false, [&] { impostors_->draw_lines(i); });
      return;
    }
    apply(b.state, true);
    load(m->second);
    Rm_impostor_lighting l;
    l.lit = lighting_;
    for (std::size_t k = 0; k < 8; ++k) {
      l.lights[k] = light_enabled_[k];
      l.directions[k][0] = light_direction_[k].x, l.directions[k][1] = light_direction_[k].y;
      l.directions[k][2] = light_direction_[k].z;
    }
    l.fog_mode = fog_mode_;
    l.local_viewer = local_viewer_;
    l.cull_back = b.state.cull == RM_CULL_BACK || b.state.cull == RM_CULL_FRONT_AND_BACK;
    std::copy(viewport.begin(), viewport.end(), l.viewport);
    set_rays(l, viewport);
    l.samples = samples_;
    l.depth_bits = depth_bits_;
    if (impostors_->draw(i, l, float(scale_of(m->second)), pass)) return;
    // Shaders for this lighting do not build here: the batch's primitives as meshes (once, in
    // the pass that draws colour).
    if (pass == 1) return;
    if (pass == 2) {
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LESS);
    }
    set_frustum(projection_);
    for (const RMprimitive* p : impostors_->primitives_of(i)) draw_meshes(*p, b.state, m->second);
    if (pass == 2) {
      glDepthMask(GL_FALSE);
      glDepthFunc(GL_LEQUAL);
    }
    applied_valid_ = false;
    cache_.begin_frame();
  }

  void draw(const RMprimitive& p, const Resolved_state& s, const Rm_view_state& view) {
    if (impostors_ && impostors_->suits(p, s)) {
      impostors_->add(p, scopes_.back(), frames_.back(), s);
      return;
    }
    if (plan_) open_.back().keep = true;
    switch (p.kind) {
      case RM_SPHERES:
      case RM_CYLINDERS:
        set_frustum(view.projection);
        draw_meshes(p, s, view.modelview);
        break;
      case RM_LINES:
        draw_lines(p, s);
        if (smooth_edges_) rm_draw_smooth_edges(false, [&] { draw_lines(p, s); });
        break;
      default:
        break;
    }
  }

  // Spheres or cylinders as meshes, their filled outlines smoothed where the buffer does not.
  void draw_meshes(const RMprimitive& p, const Resolved_state& s, const RMmatrix& modelview) {
    auto draw = [&] { p.kind == RM_SPHERES ? draw_spheres(p, s, modelview) : draw_cylinders(p, s, modelview); };
    draw();
    if (smooth_edges_ && s.front_mode == RM_FILL)
      rm_draw_smooth_edges(true, [&] {
        alpha_ = rm_face_edge_alpha;
        draw();
        alpha_ = 1.0f;
      });
  }

  // The six clip planes of a projection in eye space (a, b, c, d with a unit normal pointing in):
  // clip x within +-w and so on, read off the projection's columns.
  void set_frustum(const RMmatrix& projection) {
    if (frustum_valid_ && std::memcmp(&frustum_of_, &projection, sizeof projection) == 0) return;
    const auto& P = projection.m;
    for (int axis = 0; axis < 3; ++axis)
      for (int sign = 0; sign < 2; ++sign) {
        auto& plane = frustum_[std::size_t(2 * axis + sign)];
        for (int k = 0; k < 4; ++k) plane[std::size_t(k)] = double(P[k][3]) + (sign ? -1.0 : 1.0) * P[k][axis];
        const double n = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (n > 0)
          for (double& v : plane) v /= n;
      }
    frustum_of_ = projection;
    frustum_valid_ = true;
  }

  // False only for a sphere (eye space) wholly outside the view: off-screen atoms cost no vertices.
  bool in_view(const float* centre, double radius) const {
    for (const auto& plane : frustum_)
      if (plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3] < -radius) return false;
    return true;
  }

  // Each item is drawn with one matrix load (item transform times the node's model-view) rather
  // than a push, translate, scale and pop: fewer state changes per draw.
  void draw_spheres(const RMprimitive& p, const Resolved_state& s, const RMmatrix& modelview) {
    apply(s, true);
    // Spheres scale uniformly, so rescaling keeps their normals unit (unless the scene asks for
    // full normalisation).
    set_normals(s.normalize ? GL_NORMALIZE : GL_RESCALE_NORMAL);
    const Rm_mesh& mesh =
        cache_.sphere(p.model_flag >= RM_SPHERES_8 && p.model_flag <= RM_SPHERES_512 ? p.model_flag : 4);
    const double scale = scale_of(modelview);
    const int n = p.item_count();
    RMmatrix m;
    for (int i = 0; i < n; ++i) {
      const RMvertex3D& c = p.vertices[std::size_t(i)];
      const float r = p.radius_of(i);
      RMvertex3D eye;
      rmPointMatrixTransform(&c, &modelview, &eye);
      if (!in_view(&eye.x, r * scale)) continue;
      colour(p, i, i, s, true);
      if (r == 0.0f) {
        load(modelview);
        glBegin(GL_POINTS);
        glVertex3f(c.x, c.y, c.z);
        glEnd();
        continue;
      }
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) m.m[row][col] = r * modelview.m[row][col];
      m.m[3][0] = eye.x, m.m[3][1] = eye.y, m.m[3][2] = eye.z, m.m[3][3] = modelview.m[3][3];
      load(m);
      cache_.draw(mesh);
    }
  }

  void draw_cylinders(const RMprimitive& p, const Resolved_state& s, const RMmatrix& modelview) {
    apply(s, true);
    // The unit cylinder is stretched along its axis: its normals need full normalisation.
    set_normals(GL_NORMALIZE);
    const int facets = p.model_flag & 0xFF;
    const Rm_mesh& mesh = cache_.cylinder(facets >= 3 ? facets : 32);
    const double scale = scale_of(modelview);
    const int n = p.item_count();
    RMmatrix unit_to_model, m;
    for (int i = 0; i < n; ++i) {
      const RMvertex3D& a = p.vertices[std::size_t(2 * i)];
      const RMvertex3D& b = p.vertices[std::size_t(2 * i + 1)];
      const float r = p.radius_of(i);
      if (!cylinder_matrix(a, b, r, unit_to_model)) continue;
      RMvertex3D middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, half;
      rmVertex3DDiff(&b, &middle, &half);
      rmPointMatrixTransform(&middle, &modelview, &middle);
      if (!in_view(&middle.x, (rmVertex3DMag(&half) + r) * scale)) continue;
      colour(p, i, 2 * i, s, true);
      rmMatrixMultiply(&unit_to_model, &modelview, &m);
      load(m);
      cache_.draw(mesh);
    }
  }

  void draw_lines(const RMprimitive& p, const Resolved_state& s) {
    // Lines with normals are lit (zero normals give the ambient part only); without, they
    // show their colours as they are.
    const bool lit = !p.normals.empty();
    apply(s, lit);
    set_normals(s.normalize ? GL_NORMALIZE : 0);
    const int n = p.item_count();
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 2; ++k) {
        const std::size_t v = std::size_t(2 * i + k);
        colour(p, i, int(v), s, lit);
        if (v < p.normals.size()) glNormal3fv(&p.normals[v].x);
        glVertex3fv(&p.vertices[v].x);
      }
    glEnd();
  }

  Rm_gl_cache& cache_;
  Rm_impostors* impostors_;
  // Recording a plan: the entries of the nodes entered and not yet left, whether each is kept
  // and its last child kept so far.
  struct Open {
    std::size_t entry;
    bool keep;
    const RMnode* last_kept;
  };
  std::vector<Rm_walk_entry>* plan_ = nullptr;
  std::vector<Open> open_;
  int samples_ = 0;  // of a pixel, where the buffer drawn into is multisampled
  bool smooth_edges_ = false;  // lines and meshes drawn again as smoothed lines (one sample a pixel)
  float alpha_ = 1.0f;  // the colours' alpha times this
  int depth_bits_ = 0;  // of the buffer drawn into
  std::vector<Resolved_state> states_;
  std::vector<const RMnode*> scopes_, frames_;
  std::vector<std::array<int, 4>> scope_viewports_;
  std::unordered_map<const RMnode*, RMmatrix> frame_modelview_;
  RMmatrix projection_;
  int lights_on_ = 0;
  std::array<bool, 8> light_enabled_{};
  std::array<RMvertex3D, 8> light_direction_{};
  int fog_mode_ = 0;
  bool local_viewer_ = false;
  RMmatrix loaded_;
  bool loaded_valid_ = false;
  Resolved_state applied_;
  bool applied_valid_ = false;
  std::array<std::array<double, 4>, 6> frustum_{};
  RMmatrix frustum_of_;
  bool frustum_valid_ = false;
  bool lighting_ = false;
  GLenum normals_ = 0xFFFF;
};

// Drops the batches and the walk plan with the memory they hold: the next frame builds them anew.
// What a failure leaves half built goes so.
void drop_batches(RMpipe* p) {
  if (p->impostors) {
    p->impostors->release();
    p->impostors.reset();
  }
  p->walk_plan.reset();
}

}  // namespace

int rmFrameRefresh(RMpipe* p, RMnode* root) {
  if (!p || !root || !p->open || !p->context || QOpenGLContext::currentContext() != p->context) return 0;
  if (!p->impostors_on || !p->impostors || p->width == 0 || p->height == 0) return 0;
  try {
    return int(std::min<std::size_t>(p->impostors->refresh(root), std::size_t(std::numeric_limits<int>::max())));
  } catch (...) {
    drop_batches(p);  // half sent
    throw;
  }
}

RMenum rmFrame(RMpipe* p, RMnode* root) {
  if (!p || !root || !p->open || !p->context) return RM_WHACKED;
  if (QOpenGLContext::currentContext() != p->context) return RM_WHACKED;
  // A window of no width or height (a view collapsed in a splitter) shows nothing: not a failure.
  if (p->width == 0 || p->height == 0) return RM_CHILL;
  if (!p->cache) p->cache = std::make_unique<Rm_gl_cache>();
  // Errors left over from before the frame are not the frame's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    ;

  // Leave the context as Qt had it: its painters share the state.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  glViewport(0, 0, p->width, p->height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_MULTISAMPLE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

  auto restore = [] {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
  };
  try {
    Rm_impostors* impostors = nullptr;
    bool building = false;
    if (p->impostors_on) {
      if (!p->impostors) p->impostors = std::make_unique<Rm_impostors>();
      if (p->impostors->ready()) {
        impostors = p->impostors.get();
        impostors->set_depth_pass(p->depth_pass_on);
        building = impostors->begin(root);
      }
    }
    p->cache->begin_frame();
    Drawer drawer(*p->cache, impostors);
    // While the batches hold (the same tree, its structure unchanged), a node whose primitives are
    // all in them and that sets nothing adds nothing to the frame: such nodes, nearly all of a large
    // model's, are passed by.
    if (!p->walk_plan) p->walk_plan = std::make_unique<Rm_walk_plan>();
    Rm_walk_plan& plan = *p->walk_plan;
    if (impostors && !building && plan.root == root && plan.structure == rm_structure_stamp() &&
        plan.visitor_tag == impostors) {
      rm_walk(plan.entries, p->width, p->height, drawer);
    } else {
      if (impostors) {
        drawer.record(plan.entries);
        plan.root = root;
        plan.structure = rm_structure_stamp();
        plan.visitor_tag = impostors;
      }
      rm_walk(*root, p->width, p->height, drawer);
    }
    if (impostors) impostors->end();
    p->cache->end_frame();
  } catch (...) {
    // A frame that can not be made (memory runs short in a large model's batches, say) leaves
    // nothing half built behind: the batches and the walk plan go with the memory they hold, the
    // next frame builds them anew, and the context is left as Qt had it.
    drop_batches(p);
    p->cache->end_frame();
    restore();
    throw;
  }
  restore();

  if (p->swap) p->swap(p);
  return glGetError() == GL_NO_ERROR ? RM_CHILL : RM_WHACKED;
}
