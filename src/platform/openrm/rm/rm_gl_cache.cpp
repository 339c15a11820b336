// Shared unit meshes for spheres and cylinders, kept in buffer objects.

#include "rm_gl_cache.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

using Point = std::array<double, 3>;

// Scales p to unit length, which pushes each edge midpoint of the split octahedron out onto the
// sphere.
Point unit(const Point& p) {
  const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  return {p[0] / n, p[1] / n, p[2] / n};
}

// Builds the split octahedron with shared vertices: an edge's midpoint is made once.
class Sphere_builder {
 public:
  explicit Sphere_builder(Rm_mesh& mesh) : mesh_(mesh) {}

  // On the unit sphere the outward normal equals the point, so the same three floats go to both
  // positions and normals. The returned index counts entries of points_, which grows in step with
  // the mesh's vertices.
  std::uint16_t vertex(const Point& p) {
    const Point u = unit(p);
    for (int i = 0; i < 3; ++i) {
      mesh_.positions.push_back(float(u[std::size_t(i)]));
      mesh_.normals.push_back(float(u[std::size_t(i)]));
    }
    points_.push_back(u);
    return std::uint16_t(points_.size() - 1);
  }

  // The key is the ordered pair, so the two faces sharing edge (a, b) get one midpoint whichever
  // way each walks the edge. The unnormalised sum p + q has the midpoint's direction, and vertex
  // normalises it.
  std::uint16_t middle(std::uint16_t a, std::uint16_t b) {
    const auto key = std::minmax(a, b);
    auto it = middles_.find(key);
    if (it != middles_.end()) return it->second;
    const Point& p = points_[a];
    const Point& q = points_[b];
    const std::uint16_t m = vertex({p[0] + q[0], p[1] + q[1], p[2] + q[2]});
    middles_.emplace(key, m);
    return m;
  }

  // Each step makes four triangles: three at the corners and one in the middle, each keeping the
  // parent's winding. For example, level 2 splits each of 8 faces once, giving 32 triangles and 6
  // + 12 = 18 vertices.
  void split(std::uint16_t a, std::uint16_t b, std::uint16_t c, int depth) {
    if (depth == 0) {
      mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
      return;
    }
    const std::uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
    split(a, ab, ca, depth - 1);
    split(ab, b, bc, depth - 1);
    split(ca, bc, c, depth - 1);
    split(ab, bc, ca, depth - 1);
  }

 private:
  Rm_mesh& mesh_;
  std::vector<Point> points_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint16_t> middles_;
};

// Returns null when no context is current or it lacks buffer objects. Callers then draw from
// client memory.
QOpenGLFunctions* buffer_functions() {
  QOpenGLContext* c = QOpenGLContext::currentContext();
  if (!c || !c->functions()->hasOpenGLFeature(QOpenGLFunctions::Buffers)) return nullptr;
  return c->functions();
}

}  // namespace

Rm_mesh rm_sphere_mesh(int level) {
  Rm_mesh m;
  Sphere_builder b(m);
  const std::uint16_t px = b.vertex({1, 0, 0}), nx = b.vertex({-1, 0, 0}), py = b.vertex({0, 1, 0}),
                      ny = b.vertex({0, -1, 0}), pz = b.vertex({0, 0, 1}), nz = b.vertex({0, 0, -1});
  const std::array<std::array<std::uint16_t, 3>, 8> faces{
      {{px, py, pz}, {py, nx, pz}, {nx, ny, pz}, {ny, px, pz}, {py, px, nz}, {nx, py, nz}, {ny, nx, nz}, {px, ny, nz}}};
  // Level 1 passes depth 0, so the octahedron's own 8 triangles are emitted unsplit.
  for (const auto& f : faces) b.split(f[0], f[1], f[2], level - 1);
  return m;
}

// The loop runs facets + 1 times, and i % facets returns the last column to angle 0. The seam
// vertex is duplicated so that facet i always uses columns i and i + 1. For example, 4 facets give
// 10 vertices and 8 triangles; the normals are radial with no z part.
Rm_mesh rm_cylinder_mesh(int facets) {
  Rm_mesh m;
  for (int i = 0; i <= facets; ++i) {
    const double a = 2.0 * M_PI * (i % facets) / facets;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    for (float z : {0.0f, 1.0f}) {
      m.positions.insert(m.positions.end(), {c, s, z});
      m.normals.insert(m.normals.end(), {c, s, 0.0f});
    }
  }
  for (int i = 0; i < facets; ++i) {
    const auto b0 = std::uint16_t(2 * i), t0 = std::uint16_t(2 * i + 1), b1 = std::uint16_t(2 * i + 2),
               t1 = std::uint16_t(2 * i + 3);
    // Two triangles per facet, taken around b0, b1, t1, t0.
    m.indices.insert(m.indices.end(), {b0, b1, t1, b0, t1, t0});
  }
  return m;
}

Rm_gl_cache::Rm_gl_cache() = default;

// Buffers die with their context when release was not called in it.
Rm_gl_cache::~Rm_gl_cache() = default;

// Built on first request and kept. References into the map stay valid as other levels are added.
const Rm_mesh& Rm_gl_cache::sphere(int level) {
  auto it = spheres_.find(level);
  if (it == spheres_.end()) it = spheres_.emplace(level, rm_sphere_mesh(level)).first;
  return it->second;
}

const Rm_mesh& Rm_gl_cache::cylinder(int facets) {
  auto it = cylinders_.find(facets);
  if (it == cylinders_.end()) it = cylinders_.emplace(facets, rm_cylinder_mesh(facets)).first;
  return it->second;
}

// Clearing bound_ makes the first draw of the frame set the pointers again.
void Rm_gl_cache::begin_frame() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  bound_ = nullptr;
}

void Rm_gl_cache::end_frame() {
  if (QOpenGLFunctions* f = buffer_functions()) {
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  bound_ = nullptr;
}

// Without buffer objects, the pointers go to the mesh's own vectors. Otherwise the first bind
// uploads the mesh and stores the buffer names in the cached mesh through const_cast. For example,
// a level-1 sphere has 72 bytes of positions, so its normals start at offset 72 of a 144-byte
// buffer.
void Rm_gl_cache::bind(const Rm_mesh& mesh) {
  if (bound_ == &mesh) return;
  bound_ = &mesh;
  QOpenGLFunctions* f = buffer_functions();
  if (!f) {
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    return;
  }
  auto& m = const_cast<Rm_mesh&>(mesh);
  if (m.vertex_buffer == 0) {
    GLuint buffers[2] = {0, 0};
    f->glGenBuffers(2, buffers);
    m.vertex_buffer = buffers[0];
    m.index_buffer = buffers[1];
    // Positions then normals in one buffer.
    const auto bytes = GLsizeiptr(m.positions.size() * sizeof(float));
    f->glBindBuffer(GL_ARRAY_BUFFER, m.vertex_buffer);
    f->glBufferData(GL_ARRAY_BUFFER, 2 * bytes, nullptr, GL_STATIC_DRAW);
    f->glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m.positions.data());
    f->glBufferSubData(GL_ARRAY_BUFFER, bytes, bytes, m.normals.data());
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
    f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint16_t)), m.indices.data(),
                    GL_STATIC_DRAW);
  }
  f->glBindBuffer(GL_ARRAY_BUFFER, m.vertex_buffer);
  f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(m.positions.size() * sizeof(float)));
}

void Rm_gl_cache::draw(const Rm_mesh& mesh) {
  bind(mesh);
  // With an element buffer bound, a null pointer means offset 0 into it.
  const void* indices = mesh.vertex_buffer != 0 ? nullptr : mesh.indices.data();
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_SHORT, indices);
}

// Names are zeroed even without buffer functions, so the next bind uploads anew.
void Rm_gl_cache::release() {
  QOpenGLFunctions* f = buffer_functions();
  for (auto* meshes : {&spheres_, &cylinders_})
    for (auto& entry : *meshes) {
      Rm_mesh& m = entry.second;
      if (f && m.vertex_buffer != 0) {
        const GLuint buffers[2] = {m.vertex_buffer, m.index_buffer};
        f->glDeleteBuffers(2, buffers);
      }
      m.vertex_buffer = m.index_buffer = 0;
    }
}
