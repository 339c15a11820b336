// Ray-cast sphere and cylinder impostors (GLSL 1.20 of the compatibility profile, which reads
// the context's lights, material and fog as the fixed-function pipeline set them).

#include "rm_impostors.h"

#include "rm_gl_cache.h"
#include "rm_smooth_edges.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Per vertex: centre (or first end) and radius, the second end for cylinders, colour, corner.
struct Sphere_vertex {
  float centre[4];
  unsigned char colour[4];
  signed char corner[4];
};
struct Cylinder_vertex {
  float a[4];
  float b[3];
  unsigned char colour[4];
  // The end (0 or 1; 2: drawn by the item before), the side (-1 or 1), where along the axis the
  // second colour starts (in 254ths of the length), the rounded ends (bit 0 the first, bit 1 the
  // second).
  signed char corner[4];
  unsigned char second_colour[4];
};
// Segments keep the fixed-function pipeline: only their data moves into buffers.
// Their colours stay floats: the views brighten wires beyond 1 so that ambient light alone shows them.
struct Line_vertex {
  float position[3];
  float normal[3];
  float colour[4];
};
static_assert(sizeof(Sphere_vertex) == 24, "packed sphere vertex");
static_assert(sizeof(Line_vertex) == 40, "packed line vertex");
static_assert(sizeof(Cylinder_vertex) == 40, "packed cylinder vertex");

enum { at_centre = 0, at_colour = 1, at_corner = 2, at_end = 3, at_place = 4, at_second_colour = 4 };

// The fixed-function lighting of one directional light per enabled slot, the colour as ambient
// and diffuse material, the infinite or local viewer, clamping, then fog by the eye depth. Which
// lights are on, the viewer, the specular exponent, fog mode and lighting are compiled in (LIGHTS,
// AMBIENTS, HALF, shine, FOG, LIT): a software rasteriser then runs no branch, no indexing and no
// general power per pixel that a frame holds fixed.
const char* const shading = R"(
uniform vec3 light_l[8];  // unit directions in eye space
uniform vec3 light_h[8];  // unit half vectors of the infinite viewer
#define LIGHT(i) { \
  float nl = dot(n, light_l[i]); \
  if (nl > 0.0) { \
    diffuse += nl * gl_LightSource[i].diffuse.rgb; \
    specular += shine(max(dot(n, HALF(i)), 0.0)) * gl_LightSource[i].specular.rgb; \
  } }
#define AMBIENT(i) + gl_LightSource[i].ambient.rgb
vec4 light(vec3 p, vec3 n, vec4 c) {
  vec4 colour = c;
#if LIT
  // The ambient terms join the diffuse sum: the colour scales both.
  vec3 diffuse = gl_LightModel.ambient.rgb AMBIENTS, specular = vec3(0.0);
  LIGHTS
  colour.rgb = clamp(gl_FrontMaterial.emission.rgb + c.rgb * diffuse + specular * gl_FrontMaterial.specular.rgb, 0.0, 1.0);
#endif
  return colour;
}
// Fog by the eye depth z.
vec4 fog(vec4 colour, float z) {
#if FOG == 1
  colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp((gl_Fog.end - abs(z)) * gl_Fog.scale, 0.0, 1.0));
#elif FOG == 2
  colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp(exp(-gl_Fog.density * abs(z)), 0.0, 1.0));
#elif FOG == 3
  float e = gl_Fog.density * abs(z);
  colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp(exp(-e * e), 0.0, 1.0));
#endif
  return colour;
}
vec4 shade(vec3 p, vec3 n, vec4 c) { return fog(light(p, n, c), p.z); }
)";

// What the ray-casting fragment shaders share.
const char* const ray_casting = R"(
// The eye ray through a window point (x, y) is x ray_x + y ray_y + ray_0 (not of unit length):
// the same in every pass that draws the pixel, three multiply-adds a pixel.
uniform vec3 ray_x, ray_y, ray_0;
vec3 pixel_ray() { return gl_FragCoord.x * ray_x + (gl_FragCoord.y * ray_y + ray_0); }
// The projection's clip z and w of an eye depth z (the kit's projections give x and y no part in
// them): z depth_terms.x + depth_terms.y and z depth_terms.z + depth_terms.w.
uniform vec4 depth_terms;
// The window depth of an eye depth; -1 when it lies in front of the near plane.
float window_depth(float z) {
  float ndc = (z * depth_terms.x + depth_terms.y) / (z * depth_terms.z + depth_terms.w);
  return ndc < -1.0 ? -1.0 : (gl_DepthRange.diff * ndc + gl_DepthRange.near + gl_DepthRange.far) * 0.5;
}
#if SAMPLES
// Where the buffer holds several samples a pixel, an edge covers those of them on its inner side,
// as a mesh's edge would. What places the edges (the distance of the pixel's ray from the centre
// or the axis, the place along the axis) varies about linearly over the window near them: its
// screen derivatives carry its value at the pixel's centre to each sample. Both give the mask of
// the samples inside; they are called before any discard (derivatives need the whole block).
// The samples' offsets from the pixel's centre are compiled in (constants cost a software
// rasteriser less than uniforms), in groups: a sample and the one opposite it about the centre,
// which one product serves, else a sample alone. Their mask bits: the first's, the second's (or 0).
const vec2 sample_offsets[SAMPLE_GROUPS] = vec2[SAMPLE_GROUPS](SAMPLE_OFFSETS);
const ivec2 sample_bits[SAMPLE_GROUPS] = ivec2[SAMPLE_GROUPS](SAMPLE_BITS);
int within(float distance, float radius) {
  vec2 slope = vec2(dFdx(distance), dFdy(distance));
  float inside = radius - distance;
  int mask = 0;
  for (int i = 0; i < SAMPLE_GROUPS; ++i) {
    float d = dot(slope, sample_offsets[i]);
    if (d < inside) mask |= sample_bits[i].x;
    if (-d < inside) mask |= sample_bits[i].y;
  }
  return mask;
}
int between(float along, float low, float high) {
  vec2 slope = vec2(dFdx(along), dFdy(along));
  float middle = along - 0.5 * (low + high), half_len = 0.5 * (high - low);
  int mask = 0;
  for (int i = 0; i < SAMPLE_GROUPS; ++i) {
    float d = dot(slope, sample_offsets[i]);
    if (abs(middle + d) <= half_len) mask |= sample_bits[i].x;
    if (abs(middle - d) <= half_len) mask |= sample_bits[i].y;
  }
  return mask;
}
#endif
#if COVER
// In a buffer of one sample a pixel, a pixel whose centre lies just beside an outline takes the
// share of it that the outline covers, blended over what lies behind (the outline's distance
// varies about linearly over the window near it: its screen derivative gives that share). Such
// a pixel leaves the depth at the farthest step short of the clear value: it blends over the
// background, and whatever is drawn there later draws over it as if it were not there.
uniform float far_depth;
float share_inside(float distance, float radius) {
  float slope = length(vec2(dFdx(distance), dFdy(distance)));
  return clamp(0.5 + (radius - distance) / max(slope, 1e-30), 0.0, 1.0);
}
#endif
#if PASS == 2
uniform vec4 viewport;  // x, y, 1 / width, 1 / height
// The depth the first pass left: only a fragment about as near may show (a grazing ray the first
// pass missed meets a depth far behind, or the background's), which spares the others their
// lighting. Where spheres meet one step of the buffer (far from the eye a step spans an angstrom
// or more), which of them shows is the depth test's (EXACT): the colour pass writes each
// fragment's own depth, as one pass does, against the buffer the first pass left, so that the
// sphere one pass would keep, the first drawn, is the last the colour pass draws.
uniform sampler2D depth_first;
uniform float depth_margin;
#if __VERSION__ >= 130
// Read by its texel: no filtering nor wrapping to work out for every pixel.
float first_depth() { return texelFetch(depth_first, ivec2(gl_FragCoord.xy - viewport.xy), 0).r; }
#else
float first_depth() { return texture2D(depth_first, (gl_FragCoord.xy - viewport.xy) * viewport.zw).r; }
#endif
bool shows(float depth, float first) {
  float d = depth - first;
  return d <= depth_margin && d >= -16.0 * depth_margin;
}
#if COVER
// Nothing drawn at the pixel but the background (or an outline's share of a pixel).
bool background(float first) { return first >= far_depth - 0.5 * depth_margin; }
#endif
#endif
)";

// A quad facing the eye through the sphere's centre, large enough for the cone of rays that
// touches the sphere; each fragment intersects its ray with the sphere. What is the same for the
// whole sphere is worked out once per corner and not interpolated (FLAT_OUT). Where POINTS is
// set, each sphere is one point instead, a square on the window around that quad's corners (a
// quarter of the vertices, and one primitive to set up and rasterise where a quad takes two).
const char* const sphere_vertex = R"(
attribute vec4 centre;
attribute vec4 colour;
attribute vec2 corner;
uniform float scale;
#if COVER
uniform vec3 ray_x, ray_0;
#endif
#if POINTS
uniform vec2 half_pixels;  // half the viewport's width and height in pixels
#endif
FLAT_OUT vec3 centre_eye;
FLAT_OUT vec2 sphere;  // the squared radius, 1 / radius
FLAT_OUT vec4 material;
#if PASS == 2
uniform float depth_margin;  // a step of the depth buffer
FLAT_OUT float front_depth;  // the window depth of its point nearest the eye's plane (0: unknown)
#endif
void main() {
  vec3 c = (gl_ModelViewMatrix * vec4(centre.xyz, 1.0)).xyz;
  float r = centre.w * scale;
  float d = length(c);
  vec3 w = d > 0.0 ? c / d : vec3(0.0, 0.0, -1.0);
  vec3 other = abs(w.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
  vec3 u = normalize(cross(w, other));
  vec3 v = cross(w, u);
  // With the eye inside, the culled inside faces of a mesh show nothing either.
  // A little wider than the cone of rays that touch the sphere: where the quad would only touch
  // the outline, the two passes could round a pixel in and out.
  float h = d > r ? 1.01 * d * r / sqrt(d * d - r * r) : 0.0;
#if COVER
  // Some more all round, for the pixels whose centres lie within half a pixel of the outline
  // (ray_0 lies on the near plane).
  if (h > 0.0) h += 0.75 * d * length(ray_x) / abs(ray_0.z);
#endif
  centre_eye = c;
  sphere = vec2(r * r, 1.0 / r);
  material = colour;
#if PASS == 2
  // Its point nearest the eye's plane: no pixel of it lies in front of that. Where the colour pass
  // leaves the depth test to the rasteriser (not EXACT), each sphere is drawn at that depth some
  // steps of the buffer nearer (far from the eye a step may be wider than the sphere's hundredth),
  // so that the test before the shader keeps every fragment that may show and drops many that can
  // not; else the shader tests it first.
  vec4 front = gl_ProjectionMatrix * vec4(c.xy, c.z + 1.01 * r, 1.0);
  front_depth = d > 1.01 * r ? (gl_DepthRange.diff * front.z / front.w + gl_DepthRange.near + gl_DepthRange.far) * 0.5 : 0.0;
  float nearest = front.z / front.w - 32.0 * depth_margin;
#endif
#if POINTS
  // The box on the window around the quad's corners, cut to the viewport; the point is a square
  // as wide as the box's longer side, centred on what shows of it. None where a corner lies
  // behind the eye (the caller draws quads where spheres could come that near) or nothing shows.
  vec2 low = vec2(1.0), high = vec2(-1.0);
  bool behind = h == 0.0;
  for (int k = 0; k < 4; ++k) {
    vec4 at = gl_ProjectionMatrix * vec4(c + h * ((k == 1 || k == 2 ? 1.0 : -1.0) * u + (k > 1 ? 1.0 : -1.0) * v), 1.0);
    behind = behind || at.w <= 0.0;
    vec2 window = at.xy / max(at.w, 1e-30);
    low = k == 0 ? window : min(low, window);
    high = k == 0 ? window : max(high, window);
  }
  low = max(low, vec2(-1.0));
  high = min(high, vec2(1.0));
  // A pixel more than the box, for the rounding of its edges.
  vec2 size = (high - low) * half_pixels;
  gl_PointSize = max(size.x, size.y) + 1.0;
#if PASS == 2 && !EXACT
  float z = nearest;
#else
  vec4 middle = gl_ProjectionMatrix * vec4(0.0, 0.0, c.z, 1.0);
  float z = middle.z / middle.w;
#endif
  gl_Position = behind || any(greaterThan(low, high)) || c.z >= 0.0 ? vec4(2.0, 2.0, 2.0, 1.0) : vec4(0.5 * (low + high), z, 1.0);
#else
  vec4 at = gl_ProjectionMatrix * vec4(c + h * (corner.x * u + corner.y * v), 1.0);
#if PASS == 2 && !EXACT
  if (d > 1.01 * r) at.z = nearest * at.w;
#endif
  gl_Position = at;
#endif
}
)";

// The ray q meets the sphere at t q, t = b - sqrt(r^2 - e.e) with b = q.c / q.q and e = c - b q
// the centre's offset from the ray: a difference of nearby vectors, where b^2 - (c.c - r^2) would
// lose the small sphere far from the eye to rounding.
const char* const sphere_fragment = R"(
FLAT_IN vec3 centre_eye;
FLAT_IN vec2 sphere;
FLAT_IN vec4 material;
#if PASS == 2 && EXACT
FLAT_IN float front_depth;
// Where the colour pass writes each fragment's depth, the rasteriser tests none before the
// shader: it does so first, with the sphere's nearest depth, and spares the pixels where the
// sphere lies wholly behind what the first pass left their ray casting.
#define FIRST_DEPTH float first = first_depth(); if (front_depth > first + depth_margin) discard;
#elif PASS == 2
#define FIRST_DEPTH float first = first_depth();
#else
#define FIRST_DEPTH
#endif
#if COVER
void main() {
  FIRST_DEPTH
  vec3 q = pixel_ray();
  float k = 1.0 / dot(q, q);
  float b = dot(q, centre_eye) * k;
  vec3 e = centre_eye - b * q;
  float h = sphere.x - dot(e, e);
  float distance = sqrt(dot(e, e)), radius = sqrt(sphere.x);
  float share = share_inside(distance, radius);
#if PASS == 2
  // A ray that grazes the outline may round to a hit in one pass and a miss in the other.
  bool inside = h >= -1e-4 * sphere.x;
#else
  bool inside = h >= 0.0;
#endif
  if (!inside && share <= 0.0) discard;
  // Beside the outline, the outline's point nearest the ray.
  vec3 p = inside ? (b - sqrt(max(h, 0.0) * k)) * q : centre_eye - e * (radius / distance);
  float depth = window_depth(p.z);
  if (depth < 0.0) discard;
  vec3 n = inside ? (p - centre_eye) * sphere.y : -e / distance;
#if PASS == 2
  if (inside ? !shows(depth, first) : !background(first)) discard;
#endif
#if PASS != 2 || EXACT
  gl_FragDepth = inside ? depth : far_depth;
#endif
  gl_FragColor = vec4(shade(p, n, material).rgb, inside ? 1.0 : share);
}
#else
void main() {
  FIRST_DEPTH
  vec3 q = pixel_ray();
  float k = 1.0 / dot(q, q);
  float b = dot(q, centre_eye) * k;
  vec3 e = centre_eye - b * q;
  float h = sphere.x - dot(e, e);
#if SAMPLES
  // A pixel whose centre lies outside the outline shows the outline's point nearest its ray.
  float distance = sqrt(dot(e, e));
  int mask = within(distance, sqrt(sphere.x));
  if (mask == 0) discard;
  gl_SampleMask[0] = mask;
  vec3 p = h < 0.0 ? centre_eye - e * (sqrt(sphere.x) / distance) : (b - sqrt(h * k)) * q;
#else
#if PASS == 2
  // A ray that grazes the outline may round to a hit in one pass and a miss in the other: the
  // depth the first pass left decides.
  if (h < -1e-4 * sphere.x) discard;
  h = max(h, 0.0);
#else
  if (h < 0.0) discard;
#endif
  vec3 p = (b - sqrt(h * k)) * q;
#endif
  float depth = window_depth(p.z);
  if (depth < 0.0) discard;
#if PASS == 1
  gl_FragDepth = depth;
  gl_FragColor = vec4(0.0);
#elif PASS == 2
  if (!shows(depth, first)) discard;
#if EXACT
  gl_FragDepth = depth;
#endif
  gl_FragColor = shade(p, (p - centre_eye) * sphere.y, material);
#else
  gl_FragDepth = depth;
  gl_FragColor = shade(p, (p - centre_eye) * sphere.y, material);
#endif
}
#endif
)";

// A quad facing the eye that holds the cylinder's outline: at each end, across the axis as seen
// from the eye and beyond the end, as far as the cone of rays touching a sphere of the cylinder's
// radius there (the outline of the whole cylinder lies within the hull of the two). One quad
// rasterises a small cylinder in a few blocks of pixels, where a box took three faces or more.
// Each fragment intersects its ray with the open cylinder: the outside, else the inside through
// an open end unless back faces are culled. What is the same over the cylinder is worked out
// once per corner and not interpolated.
const char* const cylinder_vertex = R"(
attribute vec4 centre;
attribute vec3 end;
attribute vec4 colour;
// The end (0 or 1; 2: nothing), the side (-1 or 1), the colours' border, the rounded ends (1: the
// first, 2: the second, 3: both).
attribute vec4 corner;
attribute vec4 second_colour;
uniform float scale;
#if COVER
uniform vec3 ray_x, ray_0;
#endif
FLAT_OUT vec3 axis_eye;  // unit, from the first end to the second
FLAT_OUT vec3 eye_across;  // the eye's offset from the axis, across it
FLAT_OUT vec4 cylinder;  // the eye's place along the axis from the first end, length, squared radius, 1 / radius
FLAT_OUT vec4 material;
FLAT_OUT vec4 second_material;  // from border on along the axis
FLAT_OUT float border;
FLAT_OUT vec2 rounded;  // 1 where that end is rounded, else 0
void main() {
  vec3 a = (gl_ModelViewMatrix * vec4(centre.xyz, 1.0)).xyz;
  vec3 b = (gl_ModelViewMatrix * vec4(end, 1.0)).xyz;
  float r = centre.w * scale;
  float len = length(b - a);
  if (!(len > 0.0) || corner.x > 1.5) {
    // Nothing to draw: all four corners at one point inside the clip volume. Outside it, they
    // would send the whole batch through the software rasteriser's clipping stages.
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec3 w = (b - a) / len;
  vec3 at = corner.x > 0.5 ? b : a;
  float d = length(at);
  vec3 ray = d > 0.0 ? at / d : vec3(0.0, 0.0, -1.0);
  // Across the axis as the eye sees it at this end, and along it outwards; any pair across the
  // ray where the axis runs along it.
  vec3 side = cross(ray, w);
  float n = length(side);
  side = n > 1e-6 ? side / n : normalize(cross(ray, abs(ray.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
  vec3 out_along = cross(side, ray);
  if (dot(out_along, w) * (corner.x - 0.5) < 0.0) out_along = -out_along;
  // With the eye inside the sphere of an end the quad closes there, as a sphere's does.
  float h = d > r ? 1.01 * d * r / sqrt(d * d - r * r) : 0.0;
#if COVER
  // Some more, for the pixels beside the outline (ray_0 lies on the near plane).
  if (h > 0.0) h += 0.75 * d * length(ray_x) / abs(ray_0.z);
#endif
  vec3 p = at + h * (out_along + corner.y * side);
  float along = dot(-a, w);
  axis_eye = w;
  eye_across = -a - along * w;
  cylinder = vec4(along, len, r * r, 1.0 / r);
  material = colour;
  second_material = second_colour;
  border = len * (corner.z + 127.0) * (1.0 / 254.0);
  rounded = vec2(mod(corner.w, 2.0), corner.w > 1.5 ? 1.0 : 0.0);
  gl_Position = gl_ProjectionMatrix * vec4(p, 1.0);
}
)";

// Across the axis the ray q runs from eye_across along q_across = q - (q.w) w; it meets the
// cylinder at t = t0 -+ sqrt((r^2 - e.e) / q_across.q_across), where e = eye_across + t0 q_across
// is its closest approach to the axis (a difference of nearby vectors, which keeps the bits that
// the squares of far distances would lose).
const char* const cylinder_fragment = R"(
uniform bool cull_back;
FLAT_IN vec3 axis_eye;
FLAT_IN vec3 eye_across;
FLAT_IN vec4 cylinder;
FLAT_IN vec4 material;
FLAT_IN vec4 second_material;
FLAT_IN float border;
FLAT_IN vec2 rounded;
void main() {
  vec3 q = pixel_ray();
  float qw = dot(q, axis_eye);
  vec3 across = q - qw * axis_eye;
  float qa = dot(across, across);
  if (qa <= 0.0) discard;
  float k = 1.0 / qa;
  float t0 = -dot(eye_across, across) * k;
  vec3 e = eye_across + t0 * across;
  float h = cylinder.z - dot(e, e);
  float root = sqrt(max(h, 0.0) * k);
  float t = t0 - root;
  float s = cylinder.x + t * qw;
  // Past a rounded end (where the ray meets the cylinder, or passes nearest its axis) the surface
  // is the sphere of that end: the ray meets it at t = b - sqrt((r^2 - e.e) / q.q), b = q.c / q.q,
  // e its closest approach to the centre c, as for a sphere.
#if ROUNDED
  bool cap = s < 0.0 ? rounded.x > 0.5 : s > cylinder.y && rounded.y > 0.5;
  vec3 centre = -eye_across - (s < 0.0 ? cylinder.x : cylinder.x - cylinder.y) * axis_eye;
  float kq = 1.0 / dot(q, q);
  float bq = dot(q, centre) * kq;
  if (cap) {
    e = bq * q - centre;
    h = cylinder.z - dot(e, e);
    t = bq - sqrt(max(h, 0.0) * kq);
  }
#else
  // No rounded end in the batch: none of the work above for every pixel.
  const bool cap = false;
  const vec3 centre = vec3(0.0);
#endif
  bool open_end = !cap && (s < 0.0 || s > cylinder.y);
#if COVER
  // Beside the outline, the outline's line (or a rounded end's circle) nearest the ray; a flat
  // end stays sharp (it meets an atom or the bond's other half).
  float distance = sqrt(dot(e, e));
  float share = share_inside(distance, sqrt(cylinder.z));
  bool inside = h >= 0.0;
  if (!inside && share <= 0.0) discard;
  if (open_end) {
    if (cull_back || !inside) discard;
    t = t0 + root;
    s = cylinder.x + t * qw;
    if (s < 0.0 || s > cylinder.y) discard;
  }
#elif SAMPLES
  // A pixel whose centre lies beside the outline shows the outline's line nearest its ray, one
  // beyond a flat end the surface carried on past it: the samples inside both edges show. Where
  // the halves of a bond meet, the samples of the one are those the other leaves.
  float distance = sqrt(dot(e, e));
  float r = sqrt(cylinder.z);
  int mask = within(distance, r) &
             between(s, rounded.x > 0.5 ? -2.0 * r : 0.0, rounded.y > 0.5 ? cylinder.y + 2.0 * r : cylinder.y);
  if (mask == 0) {
    // The inside through an open end, where back faces show, by whole pixels.
    if (cap || cull_back || h < 0.0) discard;
    t = t0 + root;
    s = cylinder.x + t * qw;
    if (s < 0.0 || s > cylinder.y) discard;
    mask = -1;
  }
  gl_SampleMask[0] = mask;
#else
  if (h < 0.0) discard;
  if (open_end) {
    if (cull_back) discard;
    t = t0 + root;
    s = cylinder.x + t * qw;
    if (s < 0.0 || s > cylinder.y) discard;
  }
#endif
  vec3 p = t * q;
  float depth = window_depth(p.z);
  if (t <= 0.0 || depth < 0.0) discard;
  vec4 colour = s < border ? material : second_material;
  // From the axis (or a rounded end's centre) out to the point.
  vec3 out_of = cap ? p - centre : eye_across + t * across;
#if COVER
  gl_FragDepth = inside ? depth : far_depth;
  gl_FragColor = vec4(shade(p, out_of * (inside ? cylinder.w : 1.0 / distance), colour).rgb, inside ? 1.0 : share);
#elif SAMPLES
  gl_FragDepth = depth;
  // Of unit length beside the outline too.
  gl_FragColor = shade(p, out_of * min(cylinder.w, 1.0 / distance), colour);
#else
  gl_FragDepth = depth;
  gl_FragColor = shade(p, out_of * cylinder.w, colour);
#endif
}
)";

// Coarse spheres keep their facets: the shared mesh of their level, one instance per sphere, lit
// per vertex and fogged per fragment as the fixed-function pipeline does.
const char* const mesh_vertex = R"(
attribute vec3 unit;   // the mesh's vertex on the unit sphere, also its normal
attribute vec4 place;  // per sphere: centre and radius
attribute vec4 tint;   // per sphere: colour
varying vec4 lit;
varying float eye_z;
void main() {
  vec4 eye = gl_ModelViewMatrix * vec4(place.xyz + place.w * unit, 1.0);
  lit = light(eye.xyz, normalize(gl_NormalMatrix * unit), tint);
  eye_z = eye.z;
  gl_Position = gl_ProjectionMatrix * eye;
}
)";

const char* const mesh_fragment = R"(
varying vec4 lit;
varying float eye_z;
uniform float edge_alpha;  // the share of the smoothed lines along the facets' edges (else 1)
void main() {
  gl_FragColor = fog(lit, eye_z);
  gl_FragColor.a *= edge_alpha;
}
)";

unsigned char channel(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void put_colour(unsigned char* out, const RMcolor4D& c) {
  out[0] = channel(c.r), out[1] = channel(c.g), out[2] = channel(c.b), out[3] = channel(c.a);
}

const RMcolor4D& colour_or(const RMprimitive& p, int item, int vertex, const Rm_resolved_state& s) {
  const RMcolor4D* c = p.colour_of(item, vertex);
  return c ? *c : s.diffuse;
}

double distance(const RMvertex3D& a, const RMvertex3D& b) {
  const double x = double(b.x) - a.x, y = double(b.y) - a.y, z = double(b.z) - a.z;
  return std::sqrt(x * x + y * y + z * z);
}

// Cylinder i ends where cylinder i + 1 begins, both of one radius and running the same way.
bool joins(const RMprimitive& p, int i) {
  const RMvertex3D &a = p.vertices[std::size_t(2 * i)], &m = p.vertices[std::size_t(2 * i + 1)];
  const RMvertex3D &n = p.vertices[std::size_t(2 * i + 2)], &b = p.vertices[std::size_t(2 * i + 3)];
  if (std::memcmp(&m, &n, sizeof m) != 0 || p.radius_of(i) != p.radius_of(i + 1)) return false;
  const double u[3] = {double(m.x) - a.x, double(m.y) - a.y, double(m.z) - a.z};
  const double w[3] = {double(b.x) - n.x, double(b.y) - n.y, double(b.z) - n.z};
  const double cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
  const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  // Within a millionth of a radian of one line: the halves of a bond, split at a rounded middle.
  const double cc = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2];
  return dot > 0 && uu > 0 && ww > 0 && cc <= 1e-12 * uu * ww;
}

// Whether cylinder i of a primitive is drawn as one with the next (see encode), and its second end.
bool merged(const RMprimitive& p, int i) { return i + 1 < p.item_count() && joins(p, i); }
const RMvertex3D& far_end(const RMprimitive& p, int i, bool merged) {
  return p.vertices[std::size_t(merged ? 2 * i + 3 : 2 * i + 1)];
}

// The vertices of one primitive's items, written at out (vertex_size bytes each); ends holds a
// byte per item: for cylinders the ends drawn rounded (spheres left out are left out of the
// batch's list of quads).
void encode(const RMprimitive& p, const Rm_resolved_state& s, unsigned char* out, const unsigned char* ends) {
  const int n = p.item_count();
  if (p.kind == RM_LINES) {
    // Lit when they have normals (zero normals give the ambient part only).
    const bool lit = !p.normals.empty();
    auto* v = reinterpret_cast<Line_vertex*>(out);
    for (int i = 0; i < 2 * n; ++i) {
      const RMvertex3D& at = p.vertices[std::size_t(i)];
      const RMvertex3D normal = std::size_t(i) < p.normals.size() ? p.normals[std::size_t(i)] : RMvertex3D{0, 0, 0};
      const RMcolor4D* c = p.colour_of(i / 2, i);
      const RMcolor4D& colour = c ? *c : lit ? s.diffuse : s.unlit;
      const Line_vertex out_vertex{
          {at.x, at.y, at.z}, {normal.x, normal.y, normal.z}, {colour.r, colour.g, colour.b, colour.a}};
      std::memcpy(v++, &out_vertex, sizeof out_vertex);
    }
    return;
  }
  if (p.kind == RM_SPHERES) {
    static const signed char corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto* v = reinterpret_cast<Sphere_vertex*>(out);
    for (int i = 0; i < n; ++i) {
      const RMvertex3D& c = p.vertices[std::size_t(i)];
      Sphere_vertex proto{{c.x, c.y, c.z, p.radius_of(i)}, {}, {0, 0, 0, 0}};
      put_colour(proto.colour, colour_or(p, i, i, s));
      for (const auto& k : corners) {
        proto.corner[0] = k[0], proto.corner[1] = k[1];
        std::memcpy(v++, &proto, sizeof proto);
      }
    }
    return;
  }
  auto* v = reinterpret_cast<Cylinder_vertex*>(out);
  for (int i = 0; i < n; ++i) {
    const RMvertex3D& a = p.vertices[std::size_t(2 * i)];
    const RMvertex3D* b = &p.vertices[std::size_t(2 * i + 1)];
    Cylinder_vertex proto{{a.x, a.y, a.z, p.radius_of(i)}, {b->x, b->y, b->z}, {}, {0, 0, 127, static_cast<signed char>(ends[i] & 3)}, {}};
    put_colour(proto.colour, colour_or(p, i, 2 * i, s));
    std::memcpy(proto.second_colour, proto.colour, sizeof proto.colour);
    // A bond in two halves of its atoms' colours, the second going on where the first ends along
    // the same line, is one cylinder of two colours: half the quads to rasterise.
    int border = 254;
    if (merged(p, i)) {
      b = &far_end(p, i, true);
      put_colour(proto.second_colour, colour_or(p, i + 1, 2 * i + 2, s));
      const double first = distance(a, p.vertices[std::size_t(2 * i + 1)]), whole = distance(a, *b);
      border = int(std::lround(254.0 * first / whole));
      proto.b[0] = b->x, proto.b[1] = b->y, proto.b[2] = b->z;
    }
    proto.corner[2] = static_cast<signed char>(border - 127);
    // Around the quad: the first end's two sides, then the second end's.
    static const signed char corners[4][2] = {{0, -1}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& k : corners) {
      proto.corner[0] = k[0], proto.corner[1] = k[1];
      std::memcpy(v++, &proto, sizeof proto);
    }
    if (border != 254) {
      // The second half's place stays, drawing nothing (a primitive keeps its count of vertices).
      proto.corner[0] = 2;
      for (int k = 0; k < 4; ++k) std::memcpy(v++, &proto, sizeof proto);
      ++i;
    }
  }
}

// A sphere's centre, radius and colour as drawn, within one group of batches (one frame, one state).
struct End_key {
  std::size_t group;
  float x, y, z, radius;
  unsigned char colour[4];
  bool operator==(const End_key& o) const {
    return group == o.group && std::memcmp(&x, &o.x, 4 * sizeof(float) + sizeof colour) == 0;
  }
};
static_assert(offsetof(End_key, colour) == offsetof(End_key, x) + 4 * sizeof(float), "compared bytes contiguous");
struct End_hash {
  std::size_t operator()(const End_key& k) const {
    std::uint64_t h = 1469598103934665603ull ^ k.group;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&k.x);
    for (std::size_t i = 0; i < 4 * sizeof(float) + sizeof k.colour; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return std::size_t(h);
  }
};
End_key end_key(std::size_t group, const RMvertex3D& at, float radius, const RMcolor4D& c) {
  End_key k{group, at.x, at.y, at.z, radius, {}};
  put_colour(k.colour, c);
  return k;
}

std::size_t vertices_per_item(RMenum kind) { return kind == RM_LINES ? 2 : 4; }
std::size_t vertex_size(RMenum kind) {
  return kind == RM_SPHERES ? sizeof(Sphere_vertex) : kind == RM_LINES ? sizeof(Line_vertex) : sizeof(Cylinder_vertex);
}

}  // namespace

Rm_impostors::Rm_impostors() = default;

// Buffers and programs die with their context when release was not called in it.
Rm_impostors::~Rm_impostors() = default;

bool Rm_impostors::build_program(Program& program, const std::string& vertex, const std::string& fragment) {
  auto compile = [this](GLenum type, const std::string& source) -> GLuint {
    const GLuint shader = f_->glCreateShader(type);
    const char* text = source.c_str();
    f_->glShaderSource(shader, 1, &text, nullptr);
    f_->glCompileShader(shader);
    GLint ok = 0;
    f_->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      f_->glDeleteShader(shader);
      return 0;
    }
    return shader;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) f_->glDeleteShader(vs);
    if (fs) f_->glDeleteShader(fs);
    return false;
  }
  const GLuint id = f_->glCreateProgram();
  f_->glAttachShader(id, vs);
  f_->glAttachShader(id, fs);
  // The centre takes slot 0, which the compatibility profile needs enabled to draw at all.
  f_->glBindAttribLocation(id, at_centre, "centre");
  f_->glBindAttribLocation(id, at_colour, "colour");
  f_->glBindAttribLocation(id, at_corner, "corner");
  f_->glBindAttribLocation(id, at_end, "end");
  f_->glBindAttribLocation(id, at_centre, "unit");  // per vertex, so slot 0
  f_->glBindAttribLocation(id, at_place, "place");
  f_->glBindAttribLocation(id, at_colour, "tint");
  f_->glBindAttribLocation(id, at_second_colour, "second_colour");
  f_->glLinkProgram(id);
  f_->glDeleteShader(vs);  // kept alive by the program
  f_->glDeleteShader(fs);
  GLint ok = 0;
  f_->glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    f_->glDeleteProgram(id);
    return false;
  }
  program.id = id;
  program.scale = f_->glGetUniformLocation(id, "scale");
  program.cull_back = f_->glGetUniformLocation(id, "cull_back");
  program.light_l = f_->glGetUniformLocation(id, "light_l");
  program.light_h = f_->glGetUniformLocation(id, "light_h");
  program.depth_first = f_->glGetUniformLocation(id, "depth_first");
  program.viewport = f_->glGetUniformLocation(id, "viewport");
  program.depth_margin = f_->glGetUniformLocation(id, "depth_margin");
  program.ray_x = f_->glGetUniformLocation(id, "ray_x");
  program.ray_y = f_->glGetUniformLocation(id, "ray_y");
  program.ray_0 = f_->glGetUniformLocation(id, "ray_0");
  program.depth_terms = f_->glGetUniformLocation(id, "depth_terms");
  program.far_depth = f_->glGetUniformLocation(id, "far_depth");
  program.edge_alpha = f_->glGetUniformLocation(id, "edge_alpha");
  program.half_pixels = f_->glGetUniformLocation(id, "half_pixels");
  return true;
}

bool Rm_impostors::ready() {
  if (tried_) return ok_;
  tried_ = true;
  QOpenGLContext* c = QOpenGLContext::currentContext();
  if (!c || c->isOpenGLES()) return false;
  f_ = c->functions();
  if (!f_->hasOpenGLFeature(QOpenGLFunctions::Shaders) || !f_->hasOpenGLFeature(QOpenGLFunctions::Buffers))
    return false;
  const QSurfaceFormat format = c->format();
  if (format.profile() == QSurfaceFormat::CoreProfile) return false;  // the shaders read fixed-function state
  // Instanced drawing (OpenGL 3.3 or its extensions) for the meshes of coarse spheres.
  auto resolve = [c](const char* core, const char* arb) {
    QFunctionPointer f = c->getProcAddress(core);
    return f ? f : c->getProcAddress(arb);
  };
  if (format.version() >= qMakePair(3, 3) || c->hasExtension("GL_ARB_instanced_arrays")) {
    divisor_ = reinterpret_cast<Divisor>(resolve("glVertexAttribDivisor", "glVertexAttribDivisorARB"));
    draw_instanced_ = reinterpret_cast<Draw_instanced>(resolve("glDrawElementsInstanced", "glDrawElementsInstancedARB"));
    instancing_ = divisor_ && draw_instanced_;
  }
  // Buffers filled in place (OpenGL 3.0 or its extension), else from a copy.
  map_range_ = nullptr, unmap_ = nullptr;
  if (format.version() >= qMakePair(3, 0) || c->hasExtension("GL_ARB_map_buffer_range")) {
    map_range_ = reinterpret_cast<Map_range>(c->getProcAddress("glMapBufferRange"));
    unmap_ = reinterpret_cast<Unmap>(resolve("glUnmapBuffer", "glUnmapBufferARB"));
    if (!map_range_ || !unmap_) map_range_ = nullptr, unmap_ = nullptr;
  }
  // Sample masks written by the shaders (with the places of the samples) smooth outlines in
  // multisampled buffers.
  if (c->hasExtension("GL_ARB_sample_shading"))
    sample_position_ = reinterpret_cast<Sample_position>(resolve("glGetMultisamplefv", "glGetMultisamplefvNV"));
  // Spheres drawn as points need the vertex shader to set their size.
  point_limit_ = 0;
  if (format.version() >= qMakePair(2, 0)) {
    GLfloat range[2] = {0, 0};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    if (glGetError() == GL_NO_ERROR) point_limit_ = range[1];
  }
  // One program compiles now, so that a context whose GLSL fails falls back at once.
  Rm_impostor_lighting usual;
  usual.lit = true;
  usual.lights[0] = usual.lights[1] = true;
  ok_ = program(usual, RM_CYLINDERS, 0, 20.0f) != nullptr;
  return ok_;
}

bool Rm_impostors::suits(const RMprimitive& p, const Rm_resolved_state& s) const {
  if (p.kind == RM_LINES) return true;
  if (s.front_mode != RM_FILL || s.shader == RM_SHADER_FLAT) return false;
  if (p.kind == RM_SPHERES) {
    // Coarser levels show their facets: instances of their mesh, where the context has instancing.
    if (p.model_flag != RM_SPHERES_512 && !(instancing_ && p.model_flag >= RM_SPHERES_8 && p.model_flag < RM_SPHERES_512))
      return false;
  } else if (p.kind == RM_CYLINDERS) {
    if ((p.model_flag & 0xFF) < 32) return false;
  } else {
    return false;
  }
  // Impostor colours are bytes: a colour beyond 0..1 (lit brighter than its material) keeps meshes.
  const bool plain_colours = std::all_of(p.colours.begin(), p.colours.end(), rm_plain_colour);
  if (!plain_colours) return false;
  if (p.radii.empty()) return true;
  return std::all_of(p.radii.begin(), p.radii.end(), [](float r) { return r > 0.0f; });
}

void Rm_impostors::clear_batches() {
  for (Batch& b : batches_) {
    if (b.vertex_buffer) spare_buffers_.push_back(b.vertex_buffer);
    if (b.index_buffer) spare_buffers_.push_back(b.index_buffer);
  }
  batches_.clear();
  by_scope_.clear();
  records_.clear();
  ends_.clear();
  rounded_scopes_.clear();
  last_batch_ = std::size_t(-1);
  ++batches_made_;
}

bool Rm_impostors::begin(const RMnode* root) {
  depth_pass_used_ = false;
  if (batches_hold(root)) {
    if (content_ != rm_content_stamp()) refresh_changed();
    building_ = false;
    return false;
  }
  clear_batches();
  root_ = root;
  building_ = true;
  return true;
}

void Rm_impostors::add(const RMprimitive& p, const RMnode* scope, const RMnode* frame, const Rm_resolved_state& s) {
  if (!building_) return;
  const int items = p.item_count();
  if (items == 0) return;
  const bool lit = p.kind != RM_LINES || !p.normals.empty();
  const int level = p.kind == RM_SPHERES ? p.model_flag : 0;
  std::size_t index = last_batch_;
  // Consecutive primitives nearly always share a batch (atoms of one view): test that first.
  auto same = [&](const Batch& b) {
    return b.scope == scope && b.frame == frame && b.kind == p.kind && b.lit == lit && b.level == level &&
           std::memcmp(&b.state, &s, sizeof s) == 0;
  };
  if (index >= batches_.size() || !same(batches_[index])) {
    index = batches_.size();
    auto& list = by_scope_[scope];
    for (std::size_t i : list)
      if (same(batches_[i])) index = i;
    if (index == batches_.size()) {
      Batch b;
      b.scope = scope;
      b.frame = frame;
      b.kind = p.kind;
      b.lit = lit;
      b.level = b.drawn_level = level;
      b.state = s;
      b.first_record = records_.size();
      batches_.push_back(std::move(b));
      list.push_back(index);
    }
    last_batch_ = index;
  }
  Batch& b = batches_[index];
  records_.push_back(Record{&p, index, b.vertex_count, items, ends_.size()});
  ends_.resize(ends_.size() + std::size_t(items), 0);
  b.end_record = records_.size();
  if (p.kind == RM_SPHERES)
    for (int i = 0; i < items; ++i) {
      const float r = p.radius_of(i);
      const RMvertex3D& c = p.vertices[std::size_t(i)];
      const bool first = b.squared_radii == 0 && b.vertex_count == 0 && i == 0;
      b.squared_radii += double(r) * r;
      b.largest = std::max(b.largest, r);
      b.smallest = first ? r : std::min(b.smallest, r);
      b.centres[0] += c.x, b.centres[1] += c.y, b.centres[2] += c.z;
      for (int k = 0; k < 3; ++k) {
        const float at = (&c.x)[k];
        b.low[k] = first ? at - r : std::min(b.low[k], at - r);
        b.high[k] = first ? at + r : std::max(b.high[k], at + r);
      }
    }
  b.vertex_count += vertices_per_item(p.kind) * std::size_t(items);
}

// A scope's batches are complete once one of them is sent or its spheres are listed for the
// two passes: both read which spheres rounded ends replace.
void Rm_impostors::pair_ends_once(const RMnode* scope) {
  if (std::find(rounded_scopes_.begin(), rounded_scopes_.end(), scope) == rounded_scopes_.end()) round_ends(scope);
}

void Rm_impostors::round_ends(const RMnode* scope) {
  if (std::find(rounded_scopes_.begin(), rounded_scopes_.end(), scope) == rounded_scopes_.end())
    rounded_scopes_.push_back(scope);
  const std::vector<std::size_t>& list = batches_of(scope);
  // Groups of batches that one state draws in one frame: spheres and cylinders only meet within one.
  std::vector<std::size_t> groups(batches_.size(), std::size_t(-1));
  bool spheres = false, cylinders = false;
  for (std::size_t i : list) {
    Batch& b = batches_[i];
    if (!finest(b) && b.kind != RM_CYLINDERS) continue;
    spheres = spheres || b.kind == RM_SPHERES;
    cylinders = cylinders || b.kind == RM_CYLINDERS;
    b.hidden_squared_radii = 0;
    b.rounded = false;
    groups[i] = i;
    for (std::size_t j : list)
      if (groups[j] != std::size_t(-1) && j != i && batches_[j].frame == b.frame &&
          std::memcmp(&batches_[j].state, &b.state, sizeof b.state) == 0) {
        groups[i] = groups[j];
        break;
      }
    for (std::size_t k = b.first_record; k < b.end_record; ++k)
      if (records_[k].batch == i) std::fill_n(&ends_[records_[k].first_end], records_[k].items, 0);
  }
  if (!spheres || !cylinders) return;
  // The cylinders' radii, where they are few: spheres of other radii (ball and stick) are not
  // looked at again.
  std::vector<float> radii;
  for (std::size_t i : list)
    if (batches_[i].kind == RM_CYLINDERS)
      for (std::size_t k = batches_[i].first_record; k < batches_[i].end_record && radii.size() <= 8; ++k)
        if (records_[k].batch == i)
          for (int item = 0; item < records_[k].items; ++item) {
            const float r = records_[k].primitive->radius_of(item);
            if (std::find(radii.begin(), radii.end(), r) == radii.end()) radii.push_back(r);
          }
  if (radii.size() > 8) radii.clear();  // many: every sphere is looked at
  // Opaque spheres of those radii by centre, radius and colour.
  std::unordered_map<End_key, std::pair<std::size_t, std::size_t>, End_hash> centres;  // its byte in ends_, its batch
  for (std::size_t i : list) {
    const Batch& b = batches_[i];
    if (!finest(b)) continue;
    for (std::size_t k = b.first_record; k < b.end_record; ++k) {
      const Record& r = records_[k];
      if (r.batch != i) continue;
      for (int item = 0; item < r.items; ++item) {
        if (!radii.empty() && std::find(radii.begin(), radii.end(), r.primitive->radius_of(item)) == radii.end()) continue;
        const End_key key = end_key(groups[i], r.primitive->vertices[std::size_t(item)], r.primitive->radius_of(item),
                                    colour_or(*r.primitive, item, item, b.state));
        if (key.colour[3] == 255) centres.emplace(key, std::make_pair(r.first_end + std::size_t(item), i));
      }
    }
  }
  if (centres.empty()) return;
  // A cylinder's end at the centre of such a sphere of its radius and colour is drawn rounded:
  // the end and the sphere then show the same surface, and the sphere is left out.
  for (std::size_t i : list) {
    const Batch& b = batches_[i];
    if (b.kind != RM_CYLINDERS) continue;
    for (std::size_t k = b.first_record; k < b.end_record; ++k) {
      const Record& r = records_[k];
      if (r.batch != i) continue;
      const RMprimitive& p = *r.primitive;
      for (int item = 0; item < r.items; ++item) {
        const bool two = merged(p, item);
        const float radius = p.radius_of(item);
        // One of no length draws nothing: its atoms keep their spheres.
        const RMvertex3D &start = p.vertices[std::size_t(2 * item)], &finish = far_end(p, item, two);
        if (std::memcmp(&start, &finish, sizeof start) == 0) {
          if (two) ++item;
          continue;
        }
        const End_key first = end_key(groups[i], start, radius, colour_or(p, item, 2 * item, b.state));
        const End_key second = end_key(groups[i], finish, radius,
                                       two ? colour_or(p, item + 1, 2 * item + 2, b.state) : colour_or(p, item, 2 * item, b.state));
        unsigned char& ends = ends_[r.first_end + std::size_t(item)];
        for (const End_key* key : {&first, &second}) {
          auto found = centres.find(*key);
          if (found == centres.end()) continue;
          ends |= key == &first ? 1 : 2;
          batches_[i].rounded = true;
          unsigned char& hidden = ends_[found->second.first];
          if (!hidden) batches_[found->second.second].hidden_squared_radii += double(radius) * radius;
          hidden = 1;
        }
        if (two) ++item;
      }
    }
  }
}

std::vector<const RMprimitive*> Rm_impostors::primitives_of(std::size_t i) const {
  std::vector<const RMprimitive*> list;
  for (const Record& r : records_)
    if (r.batch == i) list.push_back(r.primitive);
  return list;
}

const std::vector<std::size_t>& Rm_impostors::batches_of(const RMnode* scope) const {
  static const std::vector<std::size_t> none;
  auto it = by_scope_.find(scope);
  return it == by_scope_.end() ? none : it->second;
}

template <class Fill>
void Rm_impostors::fill_buffer(unsigned int target, std::size_t size, Fill fill) {
  if (map_range_ && size > 0) {
    f_->glBufferData(target, GLsizeiptr(size), nullptr, GL_STATIC_DRAW);
    if (void* out = map_range_(target, 0, GLsizeiptr(size), GL_MAP_WRITE_BIT)) {
      fill(static_cast<unsigned char*>(out));
      if (unmap_(target)) return;
      // The store was lost while mapped (the GL allows it): filled again below.
    }
  }
  scratch_.resize(size);
  fill(scratch_.data());
  f_->glBufferData(target, GLsizeiptr(size), scratch_.data(), GL_STATIC_DRAW);
}

// The batch's primitives are encoded only now, once each, straight into the buffer: no growing
// copy of the whole batch while the frame's walk adds them.
unsigned int Rm_impostors::new_buffer() {
  if (!spare_buffers_.empty()) {
    const GLuint name = spare_buffers_.back();
    spare_buffers_.pop_back();
    return name;
  }
  GLuint name = 0;
  f_->glGenBuffers(1, &name);
  return name;
}

void Rm_impostors::index(std::size_t i) {
  Batch& b = batches_[i];
  if (b.kind == RM_LINES || (b.kind == RM_SPHERES && !finest(b))) return;
  std::vector<std::uint32_t> quads;  // the first vertex of each quad drawn
  for (std::size_t k = b.first_record; k < b.end_record; ++k) {
    const Record& r = records_[k];
    if (r.batch != i) continue;
    for (int item = 0; item < r.items; ++item) {
      const std::uint32_t first = std::uint32_t(r.first_vertex + 4 * std::size_t(item));
      if (b.kind == RM_SPHERES) {
        if (!ends_[r.first_end + std::size_t(item)]) quads.push_back(first);
      } else {
        quads.push_back(first);
        if (merged(*r.primitive, item)) ++item;
      }
    }
  }
  b.listed = quads.size() * 4 != b.vertex_count;  // else all are drawn: no list needed
  b.index_count = 0;
  if (!b.listed || quads.empty()) return;
  if (!b.index_buffer) b.index_buffer = new_buffer();
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.index_buffer);
  fill_buffer(GL_ELEMENT_ARRAY_BUFFER, quads.size() * 4 * sizeof(std::uint32_t), [&](unsigned char* out) {
    auto* v = reinterpret_cast<std::uint32_t*>(out);
    for (std::uint32_t first : quads)
      for (std::uint32_t corner = 0; corner < 4; ++corner) *v++ = first + corner;
  });
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  b.index_count = quads.size() * 4;
}

void Rm_impostors::send(std::size_t i) {
  Batch& b = batches_[i];
  pair_ends_once(b.scope);
  if (!b.vertex_buffer) b.vertex_buffer = new_buffer();
  f_->glBindBuffer(GL_ARRAY_BUFFER, b.vertex_buffer);
  const std::size_t size = vertex_size(b.kind);
  fill_buffer(GL_ARRAY_BUFFER, b.vertex_count * size, [&](unsigned char* out) {
    for (std::size_t k = b.first_record; k < b.end_record; ++k) {
      const Record& r = records_[k];
      if (r.batch == i) encode(*r.primitive, b.state, out + r.first_vertex * size, &ends_[r.first_end]);
    }
  });
  f_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  index(i);
  b.sent = true;
}

bool Rm_impostors::batches_hold(const RMnode* root) const {
  return root == root_ && structure_ == rm_structure_stamp();
}

std::size_t Rm_impostors::refresh(const RMnode* root) {
  return batches_hold(root) && content_ != rm_content_stamp() ? refresh_changed() : 0;
}

std::size_t Rm_impostors::refresh_changed() {
  // Where spheres or cylinders changed, their scope's ends are paired anew: a primitive whose
  // pairing changed is sent again too.
  std::vector<const RMnode*> scopes;
  for (const Record& r : records_) {
    const Batch& b = batches_[r.batch];
    if (r.primitive->revision > content_ && b.sent && b.kind != RM_LINES &&
        std::find(scopes.begin(), scopes.end(), b.scope) == scopes.end())
      scopes.push_back(b.scope);
  }
  std::vector<unsigned char> before;
  if (!scopes.empty()) before = ends_;
  for (const RMnode* scope : scopes) round_ends(scope);
  // Records that follow one another in a buffer go in one call: a step of a run changes every
  // atom's, and a call for each costs more than its data.
  std::vector<std::size_t> sent;  // batches with records sent again
  std::size_t run_batch = 0, run_offset = 0, largest = 0, items = 0;
  scratch_.clear();
  // A run lies within one batch: room for the largest, taken once, spares a large model's first
  // step a string of copies of a growing run.
  for (const Batch& b : batches_) largest = std::max(largest, b.vertex_count * vertex_size(b.kind));
  scratch_.reserve(largest);
  auto send_run = [&] {
    if (scratch_.empty()) return;
    f_->glBindBuffer(GL_ARRAY_BUFFER, batches_[run_batch].vertex_buffer);
    f_->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(run_offset), GLsizeiptr(scratch_.size()), scratch_.data());
    scratch_.clear();
  };
  for (const Record& r : records_) {
    const RMprimitive& p = *r.primitive;
    const bool repaired =
        !before.empty() && std::memcmp(&before[r.first_end], &ends_[r.first_end], std::size_t(r.items)) != 0;
    if (p.revision <= content_ && !repaired) continue;
    Batch& b = batches_[r.batch];
    if (!b.sent || p.item_count() != r.items) continue;  // a count change moved the structure stamp
    const std::size_t size = vertex_size(p.kind), offset = r.first_vertex * size;
    if (!scratch_.empty() && (run_batch != r.batch || run_offset + scratch_.size() != offset)) send_run();
    if (scratch_.empty()) run_batch = r.batch, run_offset = offset;
    const std::size_t at = scratch_.size();
    scratch_.resize(at + vertices_per_item(p.kind) * std::size_t(r.items) * size);
    encode(p, b.state, scratch_.data() + at, &ends_[r.first_end]);
    items += std::size_t(r.items);
    if (sent.empty() || sent.back() != r.batch) sent.push_back(r.batch);
  }
  send_run();
  f_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Which quads are drawn may have changed with them.
  std::sort(sent.begin(), sent.end());
  sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
  for (std::size_t i : sent) index(i);
  content_ = rm_content_stamp();
  return items;
}

// The offsets of the samples from the pixel's centre (x, y in turn) as the ray-casting shaders
// take them: SAMPLE_GROUPS, SAMPLE_OFFSETS and SAMPLE_BITS.
std::string sample_groups(const std::vector<float>& at) {
  const int n = int(at.size() / 2);
  std::vector<bool> taken(std::size_t(n), false);
  std::string offsets, bits;
  int groups = 0;
  for (int i = 0; i < n; ++i) {
    if (taken[std::size_t(i)]) continue;
    int opposite = -1;
    for (int j = i + 1; j < n && opposite < 0; ++j)
      if (!taken[std::size_t(j)] && at[2 * std::size_t(j)] == -at[2 * std::size_t(i)] &&
          at[2 * std::size_t(j) + 1] == -at[2 * std::size_t(i) + 1])
        opposite = j;
    if (opposite >= 0) taken[std::size_t(opposite)] = true;
    char text[96];
    std::snprintf(text, sizeof text, "%s vec2(%.9g, %.9g)", groups ? "," : "", double(at[2 * std::size_t(i)]),
                  double(at[2 * std::size_t(i) + 1]));
    offsets += text;
    std::snprintf(text, sizeof text, "%s ivec2(%d, %d)", groups ? "," : "", 1 << i, opposite >= 0 ? 1 << opposite : 0);
    bits += text;
    ++groups;
  }
  return "\n#define SAMPLE_GROUPS " + std::to_string(groups) + "\n#define SAMPLE_OFFSETS" + offsets +
         "\n#define SAMPLE_BITS" + bits;
}

// The power of x by a specular exponent: a chain of products for a whole exponent (the usual
// case, exact and far cheaper than a general power in a software rasteriser), else pow.
std::string shine_function(float exponent) {
  std::string body;
  if (exponent >= 0.0f && exponent <= 128.0f && exponent == std::floor(exponent)) {
    body = "  float r = 1.0, s = x;\n";
    for (int e = int(exponent); e > 0; e >>= 1) {
      if (e & 1) body += "  r *= s;\n";
      if (e > 1) body += "  s *= s;\n";
    }
    body += "  return r;\n";
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "  return pow(x, %.9g);\n", double(exponent));
    body = text;
  }
  return "float shine(float x) {\n" + body + "}\n";
}

const Rm_impostors::Program* Rm_impostors::program(const Rm_impostor_lighting& l, RMenum kind, int pass, float shininess,
                                                   int placing, bool cover, bool rounded, bool points, bool exact) {
  std::uint32_t bits = 0;
  if (l.lit) std::memcpy(&bits, &shininess, sizeof bits);  // unlit programs do not depend on it
  std::uint64_t key = (l.lit ? 1 : 0) | (l.local_viewer ? 2 : 0) | (l.fog_mode & 3) << 2 | (kind == RM_SPHERES ? 1 << 12 : 0) |
                      pass << 13 | std::uint64_t(placing & 31) << 15 | (cover ? 1 << 20 : 0) |
                      (rounded ? 1 << 21 : 0) | (points ? 1 << 22 : 0) | (exact ? 1 << 23 : 0);
  for (int k = 0; k < 8; ++k)
    if (l.lit && l.lights[k]) key |= 1 << (4 + k);
  key |= std::uint64_t(bits) << 32;
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second.id ? &it->second : nullptr;
  Program& made = programs_[key];
  const std::vector<float>* placed = placing ? &sample_placings_[std::size_t(placing - 1)] : nullptr;
  const int samples = placed ? int(placed->size() / 2) : 0;
  std::string header = "\n#define PASS " + std::to_string(pass == mesh_pass ? 0 : pass) + "\n#define SAMPLES " +
                       std::to_string(samples) + "\n#define COVER " + (cover ? "1" : "0") + "\n#define ROUNDED " + (rounded ? "1" : "0") + "\n#define POINTS " + (points ? "1" : "0") + "\n#define EXACT " + (exact ? "1" : "0") + "\n#define LIT " +
                       std::to_string(l.lit ? 1 : 0) + "\n#define FOG " + std::to_string(l.fog_mode) +
                       "\n#define HALF(i) " + (l.local_viewer ? "normalize(light_l[i] - normalize(p))" : "light_h[i]");
  std::string lights = "\n#define LIGHTS", ambients = "\n#define AMBIENTS";
  for (int k = 0; k < 8; ++k)
    if (l.lights[k]) {
      lights += " LIGHT(" + std::to_string(k) + ")";
      ambients += " AMBIENT(" + std::to_string(k) + ")";
    }
  if (placed) header += sample_groups(*placed);
  header += lights + ambients + "\n" + shine_function(shininess);
  const bool spheres = kind == RM_SPHERES, mesh = pass == mesh_pass;
  const std::string vertex = mesh ? header + shading + mesh_vertex : header + (spheres ? sphere_vertex : cylinder_vertex);
  const std::string fragment =
      header + shading + (mesh ? mesh_fragment : std::string(ray_casting) + (spheres ? sphere_fragment : cylinder_fragment));
  // GLSL 1.30 keeps what is the same over a primitive from being interpolated per pixel; 1.20
  // interpolates equal values instead.
  static const char* const v130 = "#version 130\n#define FLAT_OUT flat out\n#define FLAT_IN flat in";
  static const char* const v120 = "#version 120\n#define FLAT_OUT varying\n#define FLAT_IN varying";
  // Sample masks: GLSL 1.30 with the extension, in the fragment shader only.
  const std::string sample_mask = samples ? "\n#extension GL_ARB_sample_shading : require" : "";
  for (int version : {130, 120}) {
    if ((glsl_ && glsl_ != version) || (samples && version != 130)) continue;
    const std::string top = version == 130 ? v130 : v120;
    if (build_program(made, top + vertex, top + sample_mask + fragment)) {
      glsl_ = version;
      return &made;
    }
  }
  made = Program();
  return nullptr;
}

void Rm_impostors::draw_lines(std::size_t i) {
  Batch& b = batches_[i];
  if (!b.sent) send(i);
  if (b.vertex_count == 0) return;
  const GLsizei stride = sizeof(Line_vertex);
  f_->glBindBuffer(GL_ARRAY_BUFFER, b.vertex_buffer);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, nullptr);
  glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Line_vertex, colour)));
  if (b.lit) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Line_vertex, normal)));
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  glDrawArrays(GL_LINES, 0, GLsizei(b.vertex_count));
  glDisableClientState(GL_COLOR_ARRAY);
  f_->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool Rm_impostors::draw(std::size_t i, const Rm_impostor_lighting& l, float scale, int pass) {
  Batch& b = batches_[i];
  if (!b.sent) send(i);
  if (b.vertex_count == 0) return true;
  const bool spheres = b.kind == RM_SPHERES;
  if (spheres && b.drawn_level != RM_SPHERES_512) return draw_instances(b, l, pass);
  // A depth pass is drawn only when its colour pass can follow.
  const float shininess = b.state.specular_exponent;
  if (spheres && pass == 1 && !program(l, b.kind, 2, shininess)) return false;
  // In a multisampled buffer the one-pass programs cover samples as a mesh's edges would, where
  // the context tells where its samples lie; else (or should they not build) pixels, as before.
  const int placing = pass == 0 && sample_position_ && l.samples > 1 && l.samples <= max_samples ? place_samples(l.samples) : 0;
  const bool points = spheres && !b.listed && points_fit(b, l, scale);
  const bool exact = spheres && pass == 2 && depth_steps_matter(b, l, scale);
  const Program* made = placing ? program(l, b.kind, 0, shininess, placing, false, b.rounded, points) : nullptr;
  // In a buffer of one sample a pixel, the pixels beside an outline take their share of it.
  const int own_pass = spheres ? pass : 0;
  const bool cover = !placing && l.samples <= 1 && own_pass != 1 && l.depth_bits > 0;
  if (!made && cover) made = program(l, b.kind, own_pass, shininess, 0, true, b.rounded, points, exact);
  if (!made) made = program(l, b.kind, own_pass, shininess, 0, false, b.rounded, points, exact);
  if (!made) return false;
  const Program& program = *made;
  f_->glUseProgram(program.id);
  f_->glUniform1f(program.scale, scale);
  if (program.light_l >= 0) set_lights(program, l);
  if (program.cull_back >= 0) f_->glUniform1i(program.cull_back, l.cull_back ? 1 : 0);
  if (program.viewport >= 0)
    f_->glUniform4f(program.viewport, float(l.viewport[0]), float(l.viewport[1]), 1.0f / float(std::max(l.viewport[2], 1)),
                    1.0f / float(std::max(l.viewport[3], 1)));
  if (program.ray_x >= 0) {
    f_->glUniform3fv(program.ray_x, 1, l.ray[0]);
    f_->glUniform3fv(program.ray_y, 1, l.ray[1]);
    f_->glUniform3fv(program.ray_0, 1, l.ray[2]);
  }
  if (program.depth_terms >= 0) f_->glUniform4fv(program.depth_terms, 1, l.depth);
  if (program.half_pixels >= 0) f_->glUniform2f(program.half_pixels, 0.5f * float(l.viewport[2]), 0.5f * float(l.viewport[3]));
  const bool blend = program.far_depth >= 0;
  if (blend) {
    // The farthest depth step short of the clear value (not below a float's step at 1).
    const double step = std::max(1.0 / double((std::uint64_t(1) << std::min(l.depth_bits, 32)) - 1), 1.0 / (1 << 23));
    f_->glUniform1f(program.far_depth, float(1.0 - step));
    glEnable(GL_BLEND);
    f_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  }
  if (program.depth_first >= 0) {
    f_->glUniform1i(program.depth_first, depth_unit);
    f_->glUniform1f(program.depth_margin, margin_);
  }

  const GLsizei stride = GLsizei(vertex_size(b.kind));
  f_->glBindBuffer(GL_ARRAY_BUFFER, b.vertex_buffer);
  f_->glEnableVertexAttribArray(at_centre);
  f_->glEnableVertexAttribArray(at_colour);
  f_->glEnableVertexAttribArray(at_corner);
  if (spheres) {
    // As points, a sphere's first corner stands for it.
    const GLsizei step = points ? 4 * stride : stride;
    f_->glVertexAttribPointer(at_centre, 4, GL_FLOAT, GL_FALSE, step, nullptr);
    f_->glVertexAttribPointer(at_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, step,
                              reinterpret_cast<const void*>(offsetof(Sphere_vertex, colour)));
    f_->glVertexAttribPointer(at_corner, 2, GL_BYTE, GL_FALSE, step,
                              reinterpret_cast<const void*>(offsetof(Sphere_vertex, corner)));
    glDisable(GL_CULL_FACE);
    // In two passes, only the spheres that may show: as points their numbers, as quads their corners.
    const std::vector<std::uint32_t>* drawn = pass != 0 ? occluded(i) : nullptr;
    if (drawn && !points) {
      kept_.clear();
      for (std::uint32_t number : *drawn)
        for (std::uint32_t corner = 0; corner < 4; ++corner) kept_.push_back(4 * number + corner);
      drawn = &kept_;
    }
    if (drawn) {
      if (!kept_buffer_) f_->glGenBuffers(1, &kept_buffer_);
      f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kept_buffer_);
      f_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(drawn->size() * sizeof(std::uint32_t)), drawn->data(), GL_STREAM_DRAW);
    }
    if (drawn && drawn->empty()) {
    } else if (points) {
      // Square points of the size the shader sets, whatever the context's point state.
      glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT);
      glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
      glEnable(GL_POINT_SPRITE);
      glDisable(GL_POINT_SMOOTH);
      if (drawn)
        glDrawElements(GL_POINTS, GLsizei(drawn->size()), GL_UNSIGNED_INT, nullptr);
      else
        glDrawArrays(GL_POINTS, 0, GLsizei(b.vertex_count / 4));
      glPopAttrib();
    } else if (drawn) {
      glDrawElements(GL_QUADS, GLsizei(drawn->size()), GL_UNSIGNED_INT, nullptr);
    } else {
      draw_quads(b);
    }
    if (drawn) f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  } else {
    f_->glEnableVertexAttribArray(at_end);
    f_->glVertexAttribPointer(at_centre, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    f_->glVertexAttribPointer(at_end, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Cylinder_vertex, b)));
    f_->glVertexAttribPointer(at_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Cylinder_vertex, colour)));
    f_->glVertexAttribPointer(at_corner, 4, GL_BYTE, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Cylinder_vertex, corner)));
    f_->glEnableVertexAttribArray(at_second_colour);
    f_->glVertexAttribPointer(at_second_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Cylinder_vertex, second_colour)));
    // The quads turn either way to the eye.
    glDisable(GL_CULL_FACE);
    draw_quads(b);
    f_->glDisableVertexAttribArray(at_second_colour);
    f_->glDisableVertexAttribArray(at_end);
  }
  f_->glDisableVertexAttribArray(at_corner);
  f_->glDisableVertexAttribArray(at_colour);
  f_->glDisableVertexAttribArray(at_centre);
  f_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  f_->glUseProgram(0);
  if (blend) glDisable(GL_BLEND);
  return true;
}

bool Rm_impostors::sight(const Batch& b, const Rm_impostor_lighting& l, float scale, const float* m, double& nearest,
                         double& focal, double& corner) const {
  if (!(scale > 0)) return false;
  // The eye's distance from the sphere around the batch's box, in eye space.
  double centre[3], eye[3], half_diagonal = 0;
  for (int k = 0; k < 3; ++k) {
    centre[k] = 0.5 * (double(b.low[k]) + b.high[k]);
    half_diagonal += 0.25 * (double(b.high[k]) - b.low[k]) * (double(b.high[k]) - b.low[k]);
  }
  for (int k = 0; k < 3; ++k) eye[k] = m[12 + k] + m[k] * centre[0] + m[4 + k] * centre[1] + m[8 + k] * centre[2];
  nearest = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]) - std::sqrt(half_diagonal) * scale;
  const double pixel = std::sqrt(double(l.ray[0][0]) * l.ray[0][0] + double(l.ray[0][1]) * l.ray[0][1] + double(l.ray[0][2]) * l.ray[0][2]);
  const double depth = std::fabs(double(l.ray[2][2]));
  if (!(pixel > 0) || !(depth > 0)) return false;
  focal = depth / pixel;  // pixels per unit at unit distance
  corner = std::atan(0.5 * std::hypot(double(l.viewport[2]), double(l.viewport[3])) / focal);
  return true;
}

namespace {

// The pixels a cone of half angle beta spans on the window where it spans the most: at the
// window's corner, the farthest the window shows from the axis (theta: half its diagonal's angle).
double widest_span(double focal, double theta, double beta) {
  return focal * (std::tan(theta) - std::tan(std::max(theta - 2 * beta, -theta)));
}

}  // namespace

bool Rm_impostors::points_fit(const Batch& b, const Rm_impostor_lighting& l, float scale) const {
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  double nearest = 0, focal = 0, theta = 0;
  if (point_limit_ <= 0 || !sight(b, l, scale, m, nearest, focal, theta)) return false;
  // Far enough that no quad's corner can swing behind the eye.
  const double r = double(b.largest) * scale;
  if (!(nearest > 4 * r)) return false;
  // The quad's corners lie within an angle beta of the centre's ray (tan beta = 1.01 sqrt 2 r / sqrt(d^2 - r^2),
  // the widest at the nearest centre).
  const double beta = std::atan(1.01 * std::sqrt(2.0) * r / std::sqrt(nearest * nearest - r * r)) + 1.0 / focal;
  return widest_span(focal, theta, beta) + 4 <= point_limit_;
}

bool Rm_impostors::depth_steps_matter(const Batch& b, const Rm_impostor_lighting& l, float scale) const {
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  double nearest = 0, focal = 0, theta = 0;
  if (!sight(b, l, scale, m, nearest, focal, theta) || !(b.smallest > 0)) return true;
  double half_diagonal = 0;
  for (int k = 0; k < 3; ++k) half_diagonal += 0.25 * (double(b.high[k]) - b.low[k]) * (double(b.high[k]) - b.low[k]);
  // The step of the depth buffer, in eye units, at the batch's farthest point: window depth is
  // 0.5 (z a + b) / (z c + d) + 0.5 of the eye depth z.
  const double z = -(std::max(nearest, 0.0) + 2 * std::sqrt(half_diagonal) * scale);
  const double a = l.depth[0], bb = l.depth[1], c = l.depth[2], d = l.depth[3];
  const double w = z * c + d;
  const double slope = 0.5 * std::fabs(a * d - bb * c) / (w * w);
  if (!(slope > 0)) return true;
  return margin_ / slope > 0.01 * double(b.smallest) * scale;
}

void Rm_impostors::size_up(std::size_t i, const Rm_impostor_lighting& l, const RMmatrix& modelview, float scale) {
  Batch& b = batches_[i];
  if (b.kind != RM_SPHERES || finest(b)) return;
  double nearest = 0, focal = 0, theta = 0, radius = 0;
  const double r = double(b.largest) * scale;
  // The outline is a cone of half angle beta from the eye (sin beta = r / d); none where the eye
  // is within reach of a sphere (any size).
  if (sight(b, l, scale, &modelview.m[0][0], nearest, focal, theta) && nearest > r)
    radius = 0.5 * widest_span(focal, theta, std::asin(r / nearest));
  b.drawn_level = radius > 0 && radius <= ray_cast_radius_pixels ? int(RM_SPHERES_512) : b.level;
}

void Rm_impostors::draw_quads(const Batch& b) {
  if (!b.listed) {
    glDrawArrays(GL_QUADS, 0, GLsizei(b.vertex_count));
    return;
  }
  if (b.index_count == 0) return;
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.index_buffer);
  glDrawElements(GL_QUADS, GLsizei(b.index_count), GL_UNSIGNED_INT, nullptr);
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

int Rm_impostors::place_samples(int samples) {
  std::vector<float> at(2 * std::size_t(samples));
  for (int k = 0; k < samples; ++k) {
    sample_position_(GL_SAMPLE_POSITION, GLuint(k), &at[2 * std::size_t(k)]);
    at[2 * std::size_t(k)] -= 0.5f, at[2 * std::size_t(k) + 1] -= 0.5f;
  }
  auto known = std::find(sample_placings_.begin(), sample_placings_.end(), at);
  if (known != sample_placings_.end()) return int(known - sample_placings_.begin()) + 1;
  if (sample_placings_.size() >= 31) return 0;  // the program keys hold no more
  sample_placings_.push_back(std::move(at));
  return int(sample_placings_.size());
}

namespace {

// The most mesh indices (instances times the indices of the mesh) a batch of sphere instances
// may have for its facets' outlines to be smoothed: a few million edges, seconds of a software
// rasteriser.
constexpr std::size_t smoothed_instance_indices = 4000000;

}  // namespace

bool Rm_impostors::draw_instances(const Batch& b, const Rm_impostor_lighting& l, int pass) {
  const Program* made = instancing_ ? program(l, RM_SPHERES, mesh_pass, b.state.specular_exponent) : nullptr;
  if (!made) return false;
  Mesh& mesh = meshes_[std::size_t(b.drawn_level)];
  if (!mesh.vertices) {
    const Rm_mesh m = rm_sphere_mesh(b.drawn_level);
    f_->glGenBuffers(1, &mesh.vertices);
    f_->glGenBuffers(1, &mesh.indices);
    f_->glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    f_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.positions.size() * sizeof(float)), m.positions.data(), GL_STATIC_DRAW);
    f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    f_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint16_t)), m.indices.data(),
                     GL_STATIC_DRAW);
    mesh.count = GLsizei(m.indices.size());
  }
  f_->glUseProgram(made->id);
  if (made->light_l >= 0) set_lights(*made, l);
  // The mesh's vertices per vertex; each sphere's centre, radius and colour (its first corner in
  // the batch) per instance.
  f_->glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  f_->glEnableVertexAttribArray(at_centre);
  f_->glVertexAttribPointer(at_centre, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  f_->glBindBuffer(GL_ARRAY_BUFFER, b.vertex_buffer);
  const GLsizei stride = GLsizei(4 * sizeof(Sphere_vertex));
  f_->glEnableVertexAttribArray(at_place);
  f_->glEnableVertexAttribArray(at_colour);
  f_->glVertexAttribPointer(at_place, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  f_->glVertexAttribPointer(at_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(Sphere_vertex, colour)));
  divisor_(at_place, 1);
  divisor_(at_colour, 1);
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  const GLsizei count = GLsizei(b.vertex_count / 4);
  f_->glUniform1f(made->edge_alpha, 1.0f);
  draw_instanced_(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, count);
  // Their facets' outlines smoothed where the buffer does not (not in a pass of depth alone).
  // Every edge of every instance is drawn again as a smoothed line, which a software rasteriser
  // sets up one by one on the drawing thread: a batch of very many spheres (a million waters seen
  // whole, each a pixel or two wide) would take minutes for outlines nobody can see, and keeps
  // its outlines as rasterised.
  if (l.samples <= 1 && pass != 1 && std::size_t(count) * std::size_t(mesh.count) <= smoothed_instance_indices)
    rm_draw_smooth_edges(true, [&] {
      f_->glUniform1f(made->edge_alpha, rm_face_edge_alpha);
      draw_instanced_(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, count);
    });
  divisor_(at_place, 0);
  divisor_(at_colour, 0);
  f_->glDisableVertexAttribArray(at_colour);
  f_->glDisableVertexAttribArray(at_place);
  f_->glDisableVertexAttribArray(at_centre);
  f_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  f_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  f_->glUseProgram(0);
  return true;
}

void Rm_impostors::set_lights(const Program& program, const Rm_impostor_lighting& l) {
  float half[8][3];
  for (int k = 0; k < 8; ++k) {
    const float* d = l.directions[k];
    const float h[3] = {d[0], d[1], d[2] + 1.0f};
    const float n = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (int c = 0; c < 3; ++c) half[k][c] = n > 0.0f ? h[c] / n : 0.0f;
  }
  f_->glUniform3fv(program.light_l, 8, &l.directions[0][0]);
  if (program.light_h >= 0) f_->glUniform3fv(program.light_h, 8, &half[0][0]);
}

double Rm_impostors::cover(std::size_t i, double scale, double focal, double pixels, double centre_distance) const {
  const Batch& b = batches_[i];
  if (pixels <= 0 || !(centre_distance > 0)) return 0;
  const double k = scale * focal / centre_distance;
  return 3.141592653589793 * (b.squared_radii - b.hidden_squared_radii) * k * k / pixels;
}

bool Rm_impostors::depth_pass_possible() {
  if (!depth_pass_on_ || depth_pass_failed_ || !ok_) return false;
  // Without a depth buffer there is none to read. A multisampled one can be read sample by sample
  // (blitted into a multisampled texture, the colour pass writing a sample mask), but under a
  // software rasteriser that costs more than it saves: 1.7 to 1.9 times one pass's frame for CPK
  // at 10 000 and 100 000 atoms in a buffer of four samples.
  GLint samples = 0, bits = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  if (samples > 0 || bits <= 0) return false;
  if (bits != depth_bits_) texture_size_[0] = texture_size_[1] = 0;  // made anew at that precision
  depth_bits_ = bits;
  // The float depth of the sphere that wrote a pixel lies within half a step of what the buffer
  // holds, and the texture's float within half a step of that.
  margin_ = 1.0f / float((std::uint64_t(1) << std::min(bits, 32)) - 1);
  return true;
}

bool Rm_impostors::capture_depth(const int viewport[4], const int region[4]) {
  if (viewport[2] <= 0 || viewport[3] <= 0) return false;
  f_->glActiveTexture(GL_TEXTURE0 + depth_unit);
  if (!depth_texture_) glGenTextures(1, &depth_texture_);
  glBindTexture(GL_TEXTURE_2D, depth_texture_);
  while (glGetError() != GL_NO_ERROR) {
  }
  if (texture_size_[0] != viewport[2] || texture_size_[1] != viewport[3]) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    // As many bits as the depth buffer: an unsized format may keep only 16.
    glTexImage2D(GL_TEXTURE_2D, 0, depth_bits_ > 24 ? GL_DEPTH_COMPONENT32 : depth_bits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                 viewport[2], viewport[3], 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    texture_size_[0] = viewport[2], texture_size_[1] = viewport[3];
  }
  if (region[2] > 0 && region[3] > 0)
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, region[0] - viewport[0], region[1] - viewport[1], region[0], region[1], region[2],
                        region[3]);
  const bool ok = glGetError() == GL_NO_ERROR;
  if (!ok) {
    // This context can not read its depth back: one pass from now on.
    depth_pass_failed_ = true;
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  f_->glActiveTexture(GL_TEXTURE0);
  depth_pass_used_ = depth_pass_used_ || ok;
  return ok;
}

bool Rm_impostors::begin_occlusion(const int viewport[4], const RMmatrix& projection) {
  occluded_listed_.assign(batches_.size(), 0);
  if (occluded_.size() < batches_.size()) occluded_.resize(batches_.size());
  GLfloat range[2] = {0, 1};
  glGetFloatv(GL_DEPTH_RANGE, range);
  // A float's rounding near 1 is a step of a 24-bit depth buffer: either pass's shader may place
  // a depth a few steps off, and the colour pass shows what lies within a step of the first's.
  return occlusion_.begin(viewport[2], viewport[3], projection, range[0], range[1], 4.0f * margin_);
}

void Rm_impostors::occlude(std::size_t i, const RMmatrix& modelview, float scale) {
  if (!occlusion_.started() || i >= occluded_listed_.size() || !(scale > 0)) return;
  const Batch& b = batches_[i];
  // In a frame that makes the batches anew the ends are not paired before the first batch is sent:
  // a list gathered before then would keep the spheres rounded ends replace for as long as the
  // data stays the same.
  pair_ends_once(b.scope);
  // The batch's spheres gathered from its records once while its data stays the same: a turn of
  // the model then reads them one after another.
  if (sphere_lists_.size() < batches_.size()) sphere_lists_.resize(batches_.size());
  Sphere_list& spheres = sphere_lists_[i];
  if (spheres.batches != batches_made_ || spheres.content != content_) {
    spheres.batches = batches_made_, spheres.content = content_;
    spheres.model.clear();
    spheres.numbers.clear();
    for (std::size_t k = b.first_record; k < b.end_record; ++k) {
      const Record& r = records_[k];
      if (r.batch != i) continue;
      for (int item = 0; item < r.items; ++item) {
        if (ends_[r.first_end + std::size_t(item)]) continue;  // left to a rounded cylinder end
        const RMvertex3D& p = r.primitive->vertices[std::size_t(item)];
        spheres.model.insert(spheres.model.end(), {p.x, p.y, p.z, r.primitive->radius_of(item)});
        spheres.numbers.push_back(std::uint32_t(r.first_vertex / 4 + std::size_t(item)));
      }
    }
  }
  const auto& m = modelview.m;
  const std::size_t count = spheres.numbers.size();
  eye_spheres_.resize(4 * count);
  const float* in = spheres.model.data();
  float* out = eye_spheres_.data();
  for (std::size_t k = 0; k < count; ++k, in += 4, out += 4) {
    for (int a = 0; a < 3; ++a) out[a] = m[0][a] * in[0] + m[1][a] * in[1] + m[2][a] * in[2] + m[3][a];
    out[3] = in[3] * scale;
  }
  found_.clear();
  occlusion_.cull(eye_spheres_.data(), count, found_);
  // Listed in the reverse of the batch's order, as the colour pass draws them.
  std::vector<std::uint32_t>& list = occluded_[i];
  list.clear();
  marks_.assign(count, 0);
  for (std::uint32_t k : found_) marks_[k] = 1;
  for (std::size_t k = count; k-- > 0;)
    if (marks_[k]) list.push_back(spheres.numbers[k]);
  occluded_listed_[i] = 1;
}

void Rm_impostors::end_occlusion() { occlusion_.end(); }

void Rm_impostors::release_depth() {
  f_->glActiveTexture(GL_TEXTURE0 + depth_unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  f_->glActiveTexture(GL_TEXTURE0);
}

void Rm_impostors::end() {
  if (!building_) return;
  // Batches of scopes that drew nothing this frame (none should be left) are sent now.
  for (std::size_t i = 0; i < batches_.size(); ++i)
    if (!batches_[i].sent) send(i);
  structure_ = rm_structure_stamp();
  content_ = rm_content_stamp();
  building_ = false;
}

void Rm_impostors::release() {
  if (!f_ || QOpenGLContext::currentContext() == nullptr) return;
  clear_batches();
  if (!spare_buffers_.empty()) f_->glDeleteBuffers(GLsizei(spare_buffers_.size()), spare_buffers_.data());
  spare_buffers_.clear();
  for (auto& entry : programs_)
    if (entry.second.id) f_->glDeleteProgram(entry.second.id);
  programs_.clear();
  if (depth_texture_) glDeleteTextures(1, &depth_texture_);
  depth_texture_ = 0;
  if (kept_buffer_) f_->glDeleteBuffers(1, &kept_buffer_);
  kept_buffer_ = 0;
  for (Mesh& m : meshes_) {
    if (m.vertices) f_->glDeleteBuffers(1, &m.vertices);
    if (m.indices) f_->glDeleteBuffers(1, &m.indices);
    m = Mesh();
  }
  instancing_ = false;
  sample_position_ = nullptr;
  sample_placings_.clear();
  texture_size_[0] = texture_size_[1] = 0;
  depth_pass_failed_ = false;
  root_ = nullptr;
  tried_ = ok_ = false;
  glsl_ = 0;
}
