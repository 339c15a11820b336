#ifndef KM_PLATFORM_RM_GL_CACHE_H
#define KM_PLATFORM_RM_GL_CACHE_H

// Geometry a pipe keeps in its OpenGL context: one unit-sphere mesh per tessellation level and one
// unit-cylinder mesh per facet count, shared by every primitive drawn through the pipe.
class Rm_gl_cache {
public:
    Rm_gl_cache();
    ~Rm_gl_cache();
};

#endif
