#ifndef KM_PLATFORM_RM_GL_CACHE_H
#define KM_PLATFORM_RM_GL_CACHE_H

// Geometry a pipe keeps for its OpenGL context: one unit-sphere mesh per tessellation level and
// one open unit-cylinder mesh per facet count, shared by every sphere and cylinder drawn through
// the pipe. Each mesh is an array of triangles (positions equal normals for the sphere); with
// display lists on, it is also compiled once into a list.

#include <map>
#include <vector>

struct Rm_mesh {
    std::vector<float> positions; // x, y, z per vertex, three vertices per triangle
    std::vector<float> normals;
    unsigned int list = 0;        // display list, 0 when none
    int vertex_count() const { return int(positions.size() / 3); }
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
    // Around a frame's drawing: the meshes are drawn from client vertex arrays.
    void begin_frame();
    void end_frame();
    // Draws a mesh, compiling its display list first when lists are wanted and it has none.
    void draw(const Rm_mesh& mesh, bool use_list);
    // Deletes the display lists (the context must be current).
    void release();

private:
    void bind(const Rm_mesh& mesh);

    const Rm_mesh* bound_ = nullptr;
    std::map<int, Rm_mesh> spheres_;
    std::map<int, Rm_mesh> cylinders_;
};

#endif
