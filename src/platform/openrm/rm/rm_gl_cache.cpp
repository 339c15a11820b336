// Shared unit meshes for spheres and cylinders.

#include "rm_gl_cache.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

using Point = std::array<double, 3>;

Point unit(Point p)
{
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / n, p[1] / n, p[2] / n};
}

Point middle(const Point& a, const Point& b)
{
    return unit({a[0] + b[0], a[1] + b[1], a[2] + b[2]});
}

void put(Rm_mesh& m, const Point& p, const Point& n)
{
    for (int i = 0; i < 3; ++i) {
        m.positions.push_back(float(p[std::size_t(i)]));
        m.normals.push_back(float(n[std::size_t(i)]));
    }
}

void split(Rm_mesh& m, const Point& a, const Point& b, const Point& c, int depth)
{
    if (depth == 0) {
        put(m, a, a);
        put(m, b, b);
        put(m, c, c);
        return;
    }
    const Point ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
    split(m, a, ab, ca, depth - 1);
    split(m, ab, b, bc, depth - 1);
    split(m, ca, bc, c, depth - 1);
    split(m, ab, bc, ca, depth - 1);
}

}  // namespace

Rm_mesh rm_sphere_mesh(int level)
{
    Rm_mesh m;
    const Point px{1, 0, 0}, nx{-1, 0, 0}, py{0, 1, 0}, ny{0, -1, 0}, pz{0, 0, 1}, nz{0, 0, -1};
    // Counter-clockwise seen from outside.
    const std::array<std::array<Point, 3>, 8> faces{{{px, py, pz}, {py, nx, pz}, {nx, ny, pz}, {ny, px, pz},
                                                      {py, px, nz}, {nx, py, nz}, {ny, nx, nz}, {px, ny, nz}}};
    for (const auto& f : faces)
        split(m, f[0], f[1], f[2], level - 1);
    return m;
}

Rm_mesh rm_cylinder_mesh(int facets)
{
    Rm_mesh m;
    for (int i = 0; i < facets; ++i) {
        const double a0 = 2.0 * M_PI * i / facets, a1 = 2.0 * M_PI * (i + 1) / facets;
        const Point n0{std::cos(a0), std::sin(a0), 0}, n1{std::cos(a1), std::sin(a1), 0};
        const Point b0{n0[0], n0[1], 0}, b1{n1[0], n1[1], 0}, t0{n0[0], n0[1], 1}, t1{n1[0], n1[1], 1};
        put(m, b0, n0);
        put(m, b1, n1);
        put(m, t1, n1);
        put(m, b0, n0);
        put(m, t1, n1);
        put(m, t0, n0);
    }
    return m;
}

Rm_gl_cache::Rm_gl_cache() = default;

// The lists die with their context when release was not called in it.
Rm_gl_cache::~Rm_gl_cache() = default;

const Rm_mesh& Rm_gl_cache::sphere(int level)
{
    auto it = spheres_.find(level);
    if (it == spheres_.end())
        it = spheres_.emplace(level, rm_sphere_mesh(level)).first;
    return it->second;
}

const Rm_mesh& Rm_gl_cache::cylinder(int facets)
{
    auto it = cylinders_.find(facets);
    if (it == cylinders_.end())
        it = cylinders_.emplace(facets, rm_cylinder_mesh(facets)).first;
    return it->second;
}

void Rm_gl_cache::begin_frame()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    bound_ = nullptr;
}

void Rm_gl_cache::end_frame()
{
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    bound_ = nullptr;
}

void Rm_gl_cache::bind(const Rm_mesh& mesh)
{
    if (bound_ == &mesh)
        return;
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    bound_ = &mesh;
}

void Rm_gl_cache::draw(const Rm_mesh& mesh, bool use_list)
{
    if (use_list && mesh.list == 0) {
        const GLuint list = glGenLists(1);
        if (list != 0) {
            bind(mesh);
            glNewList(list, GL_COMPILE);
            glDrawArrays(GL_TRIANGLES, 0, mesh.vertex_count());
            glEndList();
            const_cast<Rm_mesh&>(mesh).list = list;
        }
    }
    if (use_list && mesh.list != 0) {
        glCallList(mesh.list);
        return;
    }
    bind(mesh);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertex_count());
}

void Rm_gl_cache::release()
{
    for (auto* meshes : {&spheres_, &cylinders_})
        for (auto& entry : *meshes)
            if (entry.second.list != 0) {
                glDeleteLists(entry.second.list, 1);
                entry.second.list = 0;
            }
}
