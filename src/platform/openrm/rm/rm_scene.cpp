// Nodes and primitives: the scene as plain data, with explicit ownership (see rm.h).

#include "rm_scene_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- Change stamps ----

namespace {
// Both stamps start at 1 and only ever grow, so a holder that saw an earlier value sees any later
// change as a different number.
std::uint64_t structure_stamp = 1;
std::uint64_t content_stamp = 1;
}  // namespace

std::uint64_t rm_structure_stamp() { return structure_stamp; }
void rm_structure_changed() { ++structure_stamp; }
std::uint64_t rm_content_stamp() { return content_stamp; }
// The shared counter moves first and its new value is stored, so each data change gives the
// primitive a revision above every earlier one; two primitives changed in turn get, say, 5 then 6.
void rm_content_changed(RMprimitive& p) { p.revision = ++content_stamp; }

// ---- Primitives ----

int RMprimitive::item_count() const {
  // An odd trailing vertex of a cylinder or line primitive is dropped by the integer division: 5
  // line vertices give 2 segments.
  const int n = int(vertices.size());
  return kind == RM_SPHERES ? n : n / 2;
}

// No radii means radius 1. An index within the array gets its own radius. Any other index, such as
// item 3 when two radii are set, falls back to the first, so a single radius serves every item.
float RMprimitive::radius_of(int item) const {
  if (radii.empty()) return 1.0f;
  if (item >= 0 && item < int(radii.size())) return radii[std::size_t(item)];
  return radii.front();
}

const RMcolor4D* RMprimitive::colour_of(int item, int vertex) const {
  if (colours.empty()) return nullptr;
  const std::size_t n = colours.size();
  // Per-vertex colours are tried first, then per-item colours, then the first colour for all. A
  // cylinder with 2 vertices and 2 colours colours each end. With 1 colour it matches the single
  // item instead.
  if (n == vertices.size() && vertex >= 0 && std::size_t(vertex) < n) return &colours[std::size_t(vertex)];
  if (n == std::size_t(item_count()) && item >= 0 && std::size_t(item) < n) return &colours[std::size_t(item)];
  return &colours.front();
}

static bool valid_kind(RMenum kind) { return kind == RM_SPHERES || kind == RM_CYLINDERS || kind == RM_LINES; }

RMprimitive* rmPrimitiveNew(RMenum kind) {
  if (!valid_kind(kind)) return nullptr;
  auto* p = new RMprimitive;
  p->kind = kind;
  // Spheres and cylinders start with a flag that rmPrimitiveSetModelFlag accepts for their kind.
  // Lines take no model flag and keep 0.
  p->model_flag = kind == RM_SPHERES ? int(RM_SPHERES_512) : kind == RM_CYLINDERS ? int(RM_CYLINDERS_32) : 0;
  return p;
}

RMenum rmPrimitiveDelete(RMprimitive* p) {
  if (!p || p->owner) return RM_WHACKED;  // a node's primitive goes with its node
  delete p;
  return RM_CHILL;
}

RMenum rmPrimitiveGetType(const RMprimitive* p) { return p ? p->kind : RM_WHACKED; }

// Copies n items into a primitive's array; the kit always keeps its own copy, and a caller that
// handed its array over (RM_DONT_COPY_DATA with a release function) gets it released here.
template <class T, class Array>
static RMenum copy_in(RMprimitive* p, Array& into, int n, const T* data, RMenum copy, void (*release)(void*)) {
  // Zero items with null data are allowed and empty the array. A negative count, or items with
  // null data, fail before anything changes.
  if (!p || n < 0 || (n > 0 && !data)) return RM_WHACKED;
  // Only a new count moves the structure stamp. Moving 10 spheres to 10 new positions moves just
  // the primitive's revision.
  if (into.size() != std::size_t(n)) rm_structure_changed();  // item counts shape the buffers
  into.assign(data, data + n);
  rm_content_changed(*p);
  // Released only after assign has copied the data. With any other copy mode, or no release
  // function, the caller keeps its array.
  if (copy == RM_DONT_COPY_DATA && release) release(const_cast<T*>(data));
  return RM_CHILL;
}

RMenum rmPrimitiveSetVertex3D(RMprimitive* p, int n, const RMvertex3D* v, RMenum copy, void (*release)(void*)) {
  return p ? copy_in(p, p->vertices, n, v, copy, release) : RM_WHACKED;
}

RMenum rmPrimitiveSetNormal3D(RMprimitive* p, int n, const RMvertex3D* v, RMenum copy, void (*release)(void*)) {
  return p ? copy_in(p, p->normals, n, v, copy, release) : RM_WHACKED;
}

RMenum rmPrimitiveSetColor4D(RMprimitive* p, int n, const RMcolor4D* c, RMenum copy, void (*release)(void*)) {
  // Validated before the brightness test below, which reads n colours from c.
  if (!p || n < 0 || (n > 0 && !c)) return RM_WHACKED;
  // A sphere or cylinder colour beyond 0..1 (brighter than its material) is drawn another way
  // than a plain one.
  auto bright = [](const RMcolor4D* first, const RMcolor4D* last) {
    return !std::all_of(first, last, rm_plain_colour);
  };
  // Lines skip this test. An empty old array counts as plain, since all_of over nothing is true,
  // so the first bright colour set on a sphere primitive moves the structure stamp.
  if (p->kind != RM_LINES && bright(c, c + n) != bright(p->colours.data(), p->colours.data() + p->colours.size()))
    rm_structure_changed();
  return copy_in(p, p->colours, n, c, copy, release);
}

RMenum rmPrimitiveSetRadii(RMprimitive* p, int n, const float* r, RMenum copy, void (*release)(void*)) {
  if (!p || (n > 0 && !r)) return RM_WHACKED;
  // The negated comparison also catches NaN, and isfinite adds infinity. One bad entry fails the
  // whole call and leaves the old radii in place.
  for (int i = 0; i < n; ++i)
    if (!(r[i] >= 0.0f) || !std::isfinite(r[i]))
      return RM_WHACKED;  // a negative or NaN radius would draw and pick nonsense
  // A zero radius draws a point rather than a surface: how the primitive is drawn changes where an
  // item's radius becomes zero or stops being so (a new count changes the structure anyway).
  if (p->radii.size() == std::size_t(n)) {
    // Compared item by item only when the count is unchanged. Old {0.5, 0} and new {0.5, 0.3}
    // differ at item 1, so the stamp moves once and the loop stops.
    for (int i = 0; i < n; ++i)
      if ((r[i] == 0.0f) != (p->radii[std::size_t(i)] == 0.0f)) {
        rm_structure_changed();
        break;
      }
  }
  return copy_in(p, p->radii, n, r, copy, release);
}

// Spheres accept any flag from RM_SPHERES_8 through RM_SPHERES_512, and cylinders only the six
// listed values. Every other kind accepts none, so setting a flag on a line primitive fails.
static bool valid_model_flag(RMenum kind, int flag) {
  switch (kind) {
    case RM_SPHERES:
      return flag >= RM_SPHERES_8 && flag <= RM_SPHERES_512;
    case RM_CYLINDERS:
      return flag == RM_CYLINDERS_4 || flag == RM_CYLINDERS_8 || flag == RM_CYLINDERS_16 || flag == RM_CYLINDERS_32 ||
             flag == RM_CYLINDERS_64 || flag == RM_CYLINDERS_128;
    default:
      return false;
  }
}

RMenum rmPrimitiveSetModelFlag(RMprimitive* p, int flag) {
  if (!p || !valid_model_flag(p->kind, flag)) return RM_WHACKED;
  // Only a real change moves the structure stamp. The flag picks the tessellation that cached
  // batches are built from.
  if (p->model_flag != flag) rm_structure_changed();
  p->model_flag = flag;
  return RM_CHILL;
}

int rmPrimitiveGetModelFlag(const RMprimitive* p) { return p ? p->model_flag : RM_WHACKED; }

// A null primitive gives 0 here rather than RM_WHACKED.
int rmPrimitiveGetNVertices(const RMprimitive* p) { return p ? int(p->vertices.size()) : 0; }

RMenum rmPrimitiveGetVertex3D(const RMprimitive* p, int* n, const RMvertex3D** v) {
  if (!p) return RM_WHACKED;
  if (n) *n = int(p->vertices.size());
  // An empty primitive reports a null pointer rather than the data pointer of an empty array.
  if (v) *v = p->vertices.empty() ? nullptr : p->vertices.data();
  return RM_CHILL;
}

// ---- Nodes ----

Rm_transform::Rm_transform() { rmMatrixIdentity(&rotate); }

// Records the index so take_child finds the entry without searching. Callers check parentage and
// move the stamp.
void RMnode::add_child(RMnode* child) {
  child->parent = this;
  child->slot = children.size();
  children.push_back(child);
}

void RMnode::take_child(RMnode* child) {
  // A null hole keeps every other child's slot valid until compact renumbers them.
  children[child->slot] = nullptr;
  child->parent = nullptr;
  ++holes;
  // Compacting once the holes are half the list keeps the cost per removal constant.
  if (holes * 2 > children.size()) compact();
}

// Live children move down in order and each slot is renumbered: [A, null, B, null] becomes [A, B],
// with B's slot now 1.
void RMnode::compact() {
  if (holes == 0) return;
  std::size_t kept = 0;
  for (RMnode* child : children)
    if (child) {
      child->slot = kept;
      children[kept++] = child;
    }
  children.resize(kept);
  holes = 0;
}

// Only creating the transform moves the structure stamp. Later edits to its values move nothing.
Rm_transform& RMnode::own_transform() {
  // A node with a transform places its subtree: it opens a frame of its own.
  if (!transform) {
    rm_structure_changed();
    transform = std::make_unique<Rm_transform>();
  }
  return *transform;
}

Rm_render_state& RMnode::own_state() {
  // Render state is baked into the batches of a pipe's GPU buffers.
  rm_structure_changed();
  if (!state) state = std::make_unique<Rm_render_state>();
  return *state;
}

Rm_scene_parameters& RMnode::own_scene() {
  // A node with scene parameters opens its own group of batches.
  if (!scene) {
    // Only creating the parameters moves the stamp. Camera, lights and fog set afterwards move
    // none.
    rm_structure_changed();
    scene = std::make_unique<Rm_scene_parameters>();
  }
  return *scene;
}

RMmatrix RMnode::local_matrix() const {
  RMmatrix m;
  if (!transform) {
    rmMatrixIdentity(&m);
    return m;
  }
  // (p - c) * R + c + t: the rotation part is R, the translation -c * R + c + t.
  const RMmatrix& rotate = transform->rotate;
  const RMvertex3D &center = transform->center, &translate = transform->translate;
  // The copied rotation's own translation row is overwritten below.
  m = rotate;
  RMvertex3D minus_c{-center.x, -center.y, -center.z};
  RMvertex3D shifted;
  RMmatrix r3 = rotate;
  // Clearing the translation row lets only the rotation turn -c. With identity rotation the
  // translation is -c + c + t = t, so center then has no effect.
  r3.m[3][0] = r3.m[3][1] = r3.m[3][2] = 0.0f;
  rmPointMatrixTransform(&minus_c, &r3, &shifted);
  m.m[3][0] = shifted.x + center.x + translate.x;
  m.m[3][1] = shifted.y + center.y + translate.y;
  m.m[3][2] = shifted.z + center.z + translate.z;
  return m;
}

static bool valid_dims(RMenum d) { return d == RM_RENDERPASS_3D || d == RM_RENDERPASS_2D || d == RM_RENDERPASS_ALL; }

static bool valid_opacity(RMenum o) {
  return o == RM_RENDERPASS_OPAQUE || o == RM_RENDERPASS_TRANSPARENT || o == RM_RENDERPASS_ALL;
}

RMnode* rmNodeNew(const char* name, RMenum dims, RMenum opacity) {
  // An invalid pass yields null without allocating. A null name leaves the name empty.
  if (!valid_dims(dims) || !valid_opacity(opacity)) return nullptr;
  auto* n = new RMnode;
  if (name) n->name = name;
  n->dims = dims;
  n->opacity = opacity;
  return n;
}

static void detach_from_parent(RMnode* n) {
  // A root node is left as it is and moves no stamp.
  if (!n->parent) return;
  rm_structure_changed();
  n->parent->take_child(n);
}

// Deletes one node that is already off its parent; its children are detached and stay alive.
static void delete_detached(RMnode* n) {
  rm_structure_changed();
  // Children are orphaned rather than deleted, while the node's primitives, which it owns, are
  // freed with it.
  for (RMnode* child : n->children)
    if (child) child->parent = nullptr;
  n->children.clear();
  for (RMprimitive* p : n->primitives) delete p;
  n->primitives.clear();
  // The release callback runs while the node still exists, so it receives a valid pointer.
  if (n->client_release) n->client_release(n, n->client_data);
  delete n;
}

// Children survive as roots. rmSubTreeDelete frees them as well.
RMenum rmNodeDelete(RMnode* n) {
  if (!n) return RM_WHACKED;
  detach_from_parent(n);
  delete_detached(n);
  return RM_CHILL;
}

RMenum rmSubTreeDelete(RMnode* n) {
  if (!n) return RM_WHACKED;
  detach_from_parent(n);
  // Depth first without recursion, so deep trees cannot exhaust the stack. A node with client
  // data belongs to its client: it is only detached, and its subtree is not entered.
  std::vector<RMnode*> pending{n};
  // Take a root R with children A (client data set) and B. A is cut loose and kept with its whole
  // subtree, while B is pushed and deleted along with its own children.
  while (!pending.empty()) {
    RMnode* node = pending.back();
    pending.pop_back();
    for (RMnode* child : node->children) {
      if (!child) continue;
      child->parent = nullptr;
      if (!child->client_data) pending.push_back(child);
    }
    // Emptied here so delete_detached does not revisit children already handled above.
    node->children.clear();
    delete_detached(node);
  }
  return RM_CHILL;
}

char* rmNodeGetName(const RMnode* n) {
  if (!n) return nullptr;
  // The caller owns the copy and must release it with free. The result is null for a null node or
  // a failed allocation.
  char* copy = static_cast<char*>(std::malloc(n->name.size() + 1));
  if (copy) std::memcpy(copy, n->name.c_str(), n->name.size() + 1);
  return copy;
}

RMenum rmNodeAddChild(RMnode* parent, RMnode* child) {
  if (!parent || !child || parent == child) return RM_WHACKED;
  if (child->parent == parent) return RM_CHILL;  // already there: hung once, never twice
  if (child->parent) return RM_WHACKED;          // one parent per node
  // Walks up from the parent. If the child is any ancestor, hanging it would close a loop; parent
  // == child is refused above.
  for (const RMnode* a = parent->parent; a; a = a->parent)
    if (a == child) return RM_WHACKED;  // would close a cycle
  parent->add_child(child);
  rm_structure_changed();
  return RM_CHILL;
}

RMenum rmNodeRemoveChild(RMnode* parent, RMnode* child) {
  // Only the child is read: its parent may be gone already (see rm.h).
  if (!parent || !child || child->parent != parent) return RM_WHACKED;
  detach_from_parent(child);
  return RM_CHILL;
}

RMenum rmNodeRemoveAllChildren(RMnode* n) {
  if (!n) return RM_WHACKED;
  // Every child is orphaned, none deleted. The hole count resets because the list is now empty.
  for (RMnode* child : n->children)
    if (child) child->parent = nullptr;
  n->children.clear();
  n->holes = 0;
  rm_structure_changed();
  return RM_CHILL;
}

// Holes are subtracted, so only live children are counted.
int rmNodeGetNumChildren(const RMnode* n) { return n ? int(n->children.size() - n->holes) : 0; }

RMnode* rmNodeGetIthChild(const RMnode* n, int i) {
  if (!n || i < 0 || i >= rmNodeGetNumChildren(n)) return nullptr;
  // With children [A, null, B], i = 1 gives B once the hole is closed.
  const_cast<RMnode*>(n)->compact();  // the i-th child is then at index i
  return n->children[std::size_t(i)];
}

RMnode* rmNodeGetParent(const RMnode* n) { return n ? n->parent : nullptr; }

RMenum rmNodeAddPrimitive(RMnode* n, RMprimitive* p) {
  if (!n || !p || p->owner) return RM_WHACKED;  // a primitive belongs to one node
  n->primitives.push_back(p);
  // Once owned, rmPrimitiveDelete refuses the primitive and delete_detached frees it with the
  // node.
  p->owner = n;
  rm_structure_changed();
  return RM_CHILL;
}

int rmNodeGetNumPrims(const RMnode* n) { return n ? int(n->primitives.size()) : 0; }

RMprimitive* rmNodeGetPrimitive(const RMnode* n, int i) {
  if (!n || i < 0 || i >= int(n->primitives.size())) return nullptr;
  return n->primitives[std::size_t(i)];
}

RMenum rmNodeSetClientData(RMnode* n, void* data, void (*release)(RMnode*, void*)) {
  if (!n) return RM_WHACKED;
  // Replaces any earlier pair without calling the earlier release. Non-null data also makes
  // rmSubTreeDelete spare this node's subtree.
  n->client_data = data;
  n->client_release = release;
  return RM_CHILL;
}

void* rmNodeGetClientData(const RMnode* n) { return n ? n->client_data : nullptr; }

// ---- Transforms ----

static bool finite(const RMvertex3D* v) {
  // A null vector counts as not finite, so the setters using this refuse null.
  return v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

RMenum rmNodeSetRotateMatrix(RMnode* n, const RMmatrix* m) {
  if (!n || !m) return RM_WHACKED;
  // All 16 entries must be finite before the node gains a transform.
  for (const auto& row : m->m)
    for (float v : row)
      if (!std::isfinite(v)) return RM_WHACKED;
  n->own_transform().rotate = *m;
  return RM_CHILL;
}

RMenum rmNodeGetRotateMatrix(const RMnode* n, RMmatrix* m) {
  if (!n || !m) return RM_WHACKED;
  // A node without a transform reports the identity, as local_matrix does.
  if (n->transform)
    *m = n->transform->rotate;
  else
    rmMatrixIdentity(m);
  return RM_CHILL;
}

// The member pointer selects translate or center. The first set creates the transform and moves
// the structure stamp.
static RMenum set_vector(RMnode* n, RMvertex3D Rm_transform::*field, const RMvertex3D* v) {
  if (!n || !finite(v)) return RM_WHACKED;
  n->own_transform().*field = *v;
  return RM_CHILL;
}

static RMenum get_vector(const RMnode* n, RMvertex3D Rm_transform::*field, RMvertex3D* v) {
  if (!n || !v) return RM_WHACKED;
  *v = n->transform ? n->transform.get()->*field : RMvertex3D{0.0f, 0.0f, 0.0f};
  return RM_CHILL;
}

RMenum rmNodeSetTranslateVector(RMnode* n, const RMvertex3D* v) { return set_vector(n, &Rm_transform::translate, v); }
RMenum rmNodeGetTranslateVector(const RMnode* n, RMvertex3D* v) { return get_vector(n, &Rm_transform::translate, v); }
RMenum rmNodeSetCenter(RMnode* n, const RMvertex3D* v) { return set_vector(n, &Rm_transform::center, v); }
RMenum rmNodeGetCenter(const RMnode* n, RMvertex3D* v) { return get_vector(n, &Rm_transform::center, v); }

RMenum rmNodeGetCompositeModelMatrix(const RMnode* n, RMmatrix* m) {
  if (!n || !m) return RM_WHACKED;
  RMmatrix c = n->local_matrix();
  // Each ancestor's local matrix is combined into c from the parent up to the root. A node whose
  // ancestors have no transforms gets just its own matrix.
  for (const RMnode* a = n->parent; a; a = a->parent) {
    const RMmatrix local = a->local_matrix();
    rmMatrixMultiply(&c, &local, &c);
  }
  *m = c;
  return RM_CHILL;
}

RMenum rmNodeSetBoundingBox(RMnode* n, const RMvertex3D* bmin, const RMvertex3D* bmax) {
  if (!n || !finite(bmin) || !finite(bmax)) return RM_WHACKED;
  // Any earlier box is replaced. Setting a box moves no stamp.
  n->bounding_box = std::make_unique<Rm_bounding_box>(Rm_bounding_box{*bmin, *bmax});
  return RM_CHILL;
}

RMenum rmNodeGetBoundingBox(const RMnode* n, RMvertex3D* bmin, RMvertex3D* bmax) {
  if (!n || !n->bounding_box) return RM_WHACKED;
  if (bmin) *bmin = n->bounding_box->min;
  if (bmax) *bmax = n->bounding_box->max;
  return RM_CHILL;
}

// ---- Render state ----

template <class T>
static bool same(const T& a, const T& b) {
  return a == b;
}
// Colours compare channel by channel with exact float equality.
static bool same(const RMcolor4D& a, const RMcolor4D& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

template <class T>
static RMenum set_state(RMnode* n, std::optional<T> Rm_render_state::*field, const T& v) {
  if (!n) return RM_WHACKED;
  // The value the node holds already changes nothing: the batches stay (a view's renewal sets
  // its nodes' widths and styles again at every step).
  if (n->state && ((*n->state).*field) && same(*((*n->state).*field), v)) return RM_CHILL;
  // Reached only for a new or different value. own_state then moves the structure stamp.
  n->own_state().*field = v;
  return RM_CHILL;
}

static RMenum set_colour(RMnode* n, std::optional<RMcolor4D> Rm_render_state::*field, const RMcolor4D* c) {
  return c ? set_state(n, field, *c) : RM_WHACKED;
}

RMenum rmNodeSetAmbientColor(RMnode* n, const RMcolor4D* c) { return set_colour(n, &Rm_render_state::ambient, c); }
RMenum rmNodeSetDiffuseColor(RMnode* n, const RMcolor4D* c) { return set_colour(n, &Rm_render_state::diffuse, c); }
RMenum rmNodeSetSpecularColor(RMnode* n, const RMcolor4D* c) { return set_colour(n, &Rm_render_state::specular, c); }
RMenum rmNodeSetEmissiveColor(RMnode* n, const RMcolor4D* c) { return set_colour(n, &Rm_render_state::emissive, c); }
RMenum rmNodeSetUnlitColor(RMnode* n, const RMcolor4D* c) { return set_colour(n, &Rm_render_state::unlit, c); }

RMenum rmNodeSetSpecularExponent(RMnode* n, float e) {
  // OpenGL takes shininess in 0..128.
  if (!(e >= 0.0f && e <= 128.0f)) return RM_WHACKED;
  return set_state(n, &Rm_render_state::specular_exponent, e);
}

RMenum rmNodeSetNormalizeNormals(RMnode* n, RMenum on) {
  // Any value other than RM_TRUE turns normalising off rather than failing.
  return set_state(n, &Rm_render_state::normalize, on == RM_TRUE);
}

RMenum rmNodeSetShader(RMnode* n, RMenum shader) {
  if (shader != RM_SHADER_SMOOTH && shader != RM_SHADER_FLAT && shader != RM_SHADER_NOLIGHT) return RM_WHACKED;
  return set_state(n, &Rm_render_state::shader, shader);
}

RMenum rmNodeSetPolygonDrawMode(RMnode* n, RMenum face, RMenum mode) {
  if (!n || (mode != RM_POINT && mode != RM_LINE && mode != RM_FILL)) return RM_WHACKED;
  // Writes through own_state on each call, with no same-value check, so every call moves the
  // structure stamp. RM_FRONT_AND_BACK sets both modes.
  if (face == RM_FRONT || face == RM_FRONT_AND_BACK) n->own_state().front_mode = mode;
  if (face == RM_BACK || face == RM_FRONT_AND_BACK) n->own_state().back_mode = mode;
  if (face != RM_FRONT && face != RM_BACK && face != RM_FRONT_AND_BACK) return RM_WHACKED;
  return RM_CHILL;
}

RMenum rmNodeSetPolygonCullMode(RMnode* n, RMenum mode) {
  if (mode != RM_CULL_NONE && mode != RM_CULL_FRONT && mode != RM_CULL_BACK && mode != RM_CULL_FRONT_AND_BACK)
    return RM_WHACKED;
  return set_state(n, &Rm_render_state::cull, mode);
}

RMenum rmNodeSetFrontFace(RMnode* n, RMenum winding) {
  if (winding != RM_CCW && winding != RM_CW) return RM_WHACKED;
  return set_state(n, &Rm_render_state::front_face, winding);
}

RMenum rmNodeSetLineStyle(RMnode* n, RMenum style) {
  // Accepts any value from RM_LINES_SOLID through RM_LINES_DASH_DASH_DOT.
  if (style < RM_LINES_SOLID || style > RM_LINES_DASH_DASH_DOT) return RM_WHACKED;
  return set_state(n, &Rm_render_state::line_style, style);
}

RMenum rmNodeGetLineStyle(const RMnode* n, RMenum* style) {
  // Reads only the node's own style, never an inherited one; a node that sets none fails.
  if (!n || !style || !n->state || !n->state->line_style) return RM_WHACKED;
  *style = *n->state->line_style;
  return RM_CHILL;
}

RMenum rmNodeSetLineWidth(RMnode* n, RMenum width) {
  if (width < RM_LINEWIDTH_1 || width > RM_LINEWIDTH_8) return RM_WHACKED;
  return set_state(n, &Rm_render_state::line_width, width);
}

RMenum rmNodeGetLineWidth(const RMnode* n, RMenum* width) {
  if (!n || !width || !n->state || !n->state->line_width) return RM_WHACKED;
  *width = *n->state->line_width;
  return RM_CHILL;
}

// ---- Scene parameters ----

RMenum rmNodeSetSceneViewport(RMnode* n, const float* vp) {
  if (!n || !vp) return RM_WHACKED;
  // Components 0 and 2, and 1 and 3, must lie within 0..1 with the first below the second. {0, 0,
  // 0.5, 1} passes, while {0.5, 0, 0.5, 1} fails as empty, and any NaN fails too.
  if (!(vp[0] >= 0.0f && vp[2] <= 1.0f && vp[0] < vp[2] && vp[1] >= 0.0f && vp[3] <= 1.0f && vp[1] < vp[3]))
    return RM_WHACKED;
  n->own_scene().viewport = std::array<float, 4>{vp[0], vp[1], vp[2], vp[3]};
  return RM_CHILL;
}

RMenum rmNodeGetSceneViewport(const RMnode* n, float* vp) {
  if (!n || !vp || !n->scene || !n->scene->viewport) return RM_WHACKED;
  std::copy(n->scene->viewport->begin(), n->scene->viewport->end(), vp);
  return RM_CHILL;
}

// Replaces a held copy of a scene parameter; a null object removes it.
template <class T>
static RMenum hold_copy(RMnode* n, std::unique_ptr<T>& slot, const T* object) {
  if (!n) return RM_WHACKED;
  // Holds its own copy, so the caller's object may go after the call.
  slot = object ? std::make_unique<T>(*object) : nullptr;
  return RM_CHILL;
}

template <class T>
static RMenum give_copy(const RMnode* n, const std::unique_ptr<T>& slot, T** copy) {
  // The out pointer is cleared first, so a failed call leaves null rather than a stale value.
  if (copy) *copy = nullptr;
  if (!n || !copy || !slot) return RM_WHACKED;
  *copy = new T(*slot);
  return RM_CHILL;
}

RMenum rmNodeSetSceneCamera3D(RMnode* n, const RMcamera3D* c) {
  if (!n || !c) return RM_WHACKED;
  return hold_copy(n, n->own_scene().camera, c);
}

RMenum rmNodeGetSceneCamera3D(const RMnode* n, RMcamera3D** copy) {
  if (!n) {
    if (copy) *copy = nullptr;
    return RM_WHACKED;
  }
  // An empty static pointer lets give_copy report a missing camera without creating scene
  // parameters on a const node.
  static const std::unique_ptr<RMcamera3D> none;
  return give_copy(n, n->scene ? n->scene->camera : none, copy);
}

RMenum rmNodeSetSceneBackgroundColor(RMnode* n, const RMcolor4D* c) {
  if (!n) return RM_WHACKED;
  // A null colour clears the background without creating scene parameters when the node has none.
  if (c)
    n->own_scene().background = *c;
  else if (n->scene)
    n->scene->background.reset();
  return RM_CHILL;
}

RMenum rmNodeGetSceneBackgroundColor(const RMnode* n, RMcolor4D* c) {
  if (!n || !c || !n->scene || !n->scene->background) return RM_WHACKED;
  *c = *n->scene->background;
  return RM_CHILL;
}

RMenum rmNodeSetSceneLight(RMnode* n, RMenum which, const RMlight* l) {
  if (!n || which < RM_LIGHT0 || which > RM_LIGHT7) return RM_WHACKED;
  // Lights RM_LIGHT0 to RM_LIGHT7 map to slots 0 to 7. A null light clears its slot, though scene
  // parameters are still created.
  return hold_copy(n, n->own_scene().lights[std::size_t(which - RM_LIGHT0)], l);
}

RMenum rmNodeSetSceneLightModel(RMnode* n, const RMlightModel* m) {
  if (!n) return RM_WHACKED;
  // A null model removes the held one, but own_scene still creates the parameters if missing.
  return hold_copy(n, n->own_scene().light_model, m);
}

RMenum rmNodeSetSceneFog(RMnode* n, const RMfog* f) {
  if (!n) return RM_WHACKED;
  return hold_copy(n, n->own_scene().fog, f);
}

RMenum rmNodeGetSceneFog(const RMnode* n, RMfog** copy) {
  if (!n) {
    if (copy) *copy = nullptr;
    return RM_WHACKED;
  }
  static const std::unique_ptr<RMfog> none;
  // As with the camera, a node without scene parameters fails and gets a null copy.
  return give_copy(n, n->scene ? n->scene->fog : none, copy);
}
