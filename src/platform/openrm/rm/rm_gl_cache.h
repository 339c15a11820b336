#ifndef KM_PLATFORM_RM_GL_CACHE_H
#define KM_PLATFORM_RM_GL_CACHE_H

// Geometry a pipe keeps for its OpenGL context: one unit-sphere mesh per tessellation level and
// one open unit-cylinder mesh per facet count, shared by every sphere and cylinder drawn through
// the pipe. Meshes are indexed (each vertex shaded once per draw, which is what costs most under
// a software renderer) and live in buffer objects of the context.

#include <cstdint>
#include <map>
#include <vector>

struct Rm_mesh {
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<float> normals;          // unit normal per vertex
  std::vector<std::uint16_t> indices;  // three per triangle, counter-clockwise seen from outside
  unsigned int vertex_buffer = 0;      // 0 until uploaded (or when buffers are not available)
  unsigned int index_buffer = 0;
  int triangle_count() const { return int(indices.size() / 3); }
};

// Unit sphere of level k (1..4): an octahedron split k - 1 times, 2 * 4^k triangles.
Rm_mesh rm_sphere_mesh(int level);
// Open cylinder of radius 1 from z = 0 to z = 1 with the given number of facets.
Rm_mesh rm_cylinder_mesh(int facets);

class Rm_gl_cache {
 public:
  Rm_gl_cache();
  ~Rm_gl_cache();
  Rm_gl_cache(const Rm_gl_cache&) = delete;
  Rm_gl_cache& operator=(const Rm_gl_cache&) = delete;

  const Rm_mesh& sphere(int level);
  const Rm_mesh& cylinder(int facets);
  // Around a frame's drawing (the context current).
  void begin_frame();
  void end_frame();
  void draw(const Rm_mesh& mesh);
  // Deletes the buffers (the context must be current).
  void release();

 private:
  void bind(const Rm_mesh& mesh);

  std::map<int, Rm_mesh> spheres_;
  std::map<int, Rm_mesh> cylinders_;
  const Rm_mesh* bound_ = nullptr;
};

#endif
