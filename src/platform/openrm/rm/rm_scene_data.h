#ifndef KM_PLATFORM_RM_SCENE_DATA_H
#define KM_PLATFORM_RM_SCENE_DATA_H

// The plain data behind the kit's handles, shared by the scene, frame and pick code.

#include "rm.h"
#include "memory/Block_pool.h"
#include "rm_small_array.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RMcamera3D {
  RMvertex3D eye{0.0f, 0.0f, 1.0f};
  RMvertex3D at{0.0f, 0.0f, 0.0f};
  RMvertex3D up{0.0f, 1.0f, 0.0f};
  float hither = 0.1f;
  float yon = 10.0f;
  float fov = 45.0f;
  float aspect = 1.0f;
  RMenum projection = RM_PROJECTION_PERSPECTIVE;
};

struct RMlight {
  RMenum type = RM_LIGHT_DIRECTIONAL;
  RMcolor4D ambient{0.0f, 0.0f, 0.0f, 1.0f};
  RMcolor4D diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  RMcolor4D specular{1.0f, 1.0f, 1.0f, 1.0f};
  RMvertex3D xyz{0.0f, 0.0f, 1.0f};
};

struct RMlightModel {
  RMcolor4D ambient{0.2f, 0.2f, 0.2f, 1.0f};
  bool two_sided = false;
  bool local_viewer = false;
};

struct RMfog {
  unsigned int mode = 0x0800;  // GL_EXP
  RMcolor4D colour{0.0f, 0.0f, 0.0f, 0.0f};
  float density = 1.0f;
  float start = 0.0f;
  float end = 1.0f;
};

// Pooled, with room in itself for a bond's items (four vertices, two colours and radii): a scene
// holds one or more per atom and per bond.
struct RMprimitive {
  QV_POOLED(RMprimitive)

 public:
  RMenum kind = RM_SPHERES;
  int model_flag = 0;
  Rm_small_array<RMvertex3D, 4> vertices;
  Rm_small_array<RMvertex3D, 1> normals;
  Rm_small_array<RMcolor4D, 2> colours;
  Rm_small_array<float, 2> radii;
  RMnode* owner = nullptr;  // the node holding it, which deletes it
  std::uint64_t revision = 0;  // content stamp of its last data change (rm_content_changed)

  // Items: spheres (one per vertex), cylinders and segments (one per vertex pair).
  int item_count() const;
  float radius_of(int item) const;
  // Colour of an item's vertex (vertex index within the primitive); null when none is set.
  const RMcolor4D* colour_of(int item, int vertex) const;
};

// Render state a node may set for its subtree; unset fields inherit.
struct Rm_render_state {
  std::optional<RMcolor4D> ambient, diffuse, specular, emissive, unlit;
  std::optional<float> specular_exponent;
  std::optional<bool> normalize;
  std::optional<RMenum> shader;
  std::optional<RMenum> front_mode, back_mode;
  std::optional<RMenum> cull;
  std::optional<RMenum> front_face;
  std::optional<RMenum> line_style;
  std::optional<RMenum> line_width;
};

// A node's place within its parent: (p - center) * rotate + center + translate.
struct Rm_transform {
  Rm_transform();
  RMmatrix rotate;
  RMvertex3D translate{0.0f, 0.0f, 0.0f};
  RMvertex3D center{0.0f, 0.0f, 0.0f};
};

struct Rm_bounding_box {
  RMvertex3D min, max;
};

struct Rm_scene_parameters {
  std::optional<std::array<float, 4>> viewport;
  std::unique_ptr<RMcamera3D> camera;
  std::optional<RMcolor4D> background;
  std::array<std::unique_ptr<RMlight>, 8> lights;
  std::unique_ptr<RMlightModel> light_model;
  std::unique_ptr<RMfog> fog;
};

// Pooled: a scene holds one per atom and per bond.
struct RMnode {
  QV_POOLED(RMnode)

 public:
  std::string name;
  RMenum dims = RM_RENDERPASS_3D;
  RMenum opacity = RM_RENDERPASS_OPAQUE;
  RMnode* parent = nullptr;
  // Children in order. Taking one off leaves a hole (null) that a later compaction closes, so
  // that a view letting go of its atoms one by one costs no more than hanging them up did.
  std::vector<RMnode*> children;
  std::size_t holes = 0;  // null entries in children
  std::size_t slot = 0;   // this node's index in its parent's children
  Rm_small_array<RMprimitive*, 1> primitives;
  void* client_data = nullptr;
  void (*client_release)(RMnode*, void*) = nullptr;

  // A transform, a bounding box, render state and scene parameters are rare (a view sets them on
  // its own few nodes), so a node carries them only when set: an atom's node stays small.
  std::unique_ptr<Rm_transform> transform;
  std::unique_ptr<Rm_bounding_box> bounding_box;
  std::unique_ptr<Rm_render_state> state;
  std::unique_ptr<Rm_scene_parameters> scene;

  void add_child(RMnode* child);
  void take_child(RMnode* child);  // the child must hang here
  void compact();                  // closes the holes
  Rm_transform& own_transform();
  Rm_render_state& own_state();
  Rm_scene_parameters& own_scene();
  // The node's own transform as a matrix (row vectors); the identity when it has none.
  RMmatrix local_matrix() const;
};

// Whether every channel of a colour lies within 0..1 (a material colour, not one lit beyond it).
inline bool rm_plain_colour(const RMcolor4D& c) {
  return c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f && c.a >= 0.0f &&
         c.a <= 1.0f;
}

// Change stamps, so that a pipe keeping geometry in GPU buffers knows what to send again.
// The structure stamp moves whenever the tree, a node's render state or transform presence, or
// a primitive's tessellation changes (cached batches are then rebuilt); a primitive's data
// (vertices, normals, colours, radii) moves its own revision only. Moving a transform, the
// camera, lights or fog moves neither: they are read at every frame.
std::uint64_t rm_structure_stamp();
void rm_structure_changed();
std::uint64_t rm_content_stamp();
void rm_content_changed(RMprimitive& p);

struct RMpick {
  RMnode* node = nullptr;
  RMprimitive* primitive = nullptr;
  int index = -1;
  float zval = 1.0f;
};

#endif
