#ifndef KM_PLATFORM_RM_IMPOSTORS_H
#define KM_PLATFORM_RM_IMPOSTORS_H

// Spheres and cylinders ray-cast in a fragment shader instead of rasterised from meshes: a sphere
// is one quad, a cylinder one box, whatever its size on screen, and each pixel gets the exact
// surface, its depth and the fixed-function lighting and fog of the context. In a multisampled
// buffer a pixel on an outline covers the samples inside it (where the context lets a shader
// write the sample mask), so that outlines are as smooth as a mesh's edges. Where a cylinder ends
// at the centre of a sphere of its radius and colour (a stick model's atom), that end is drawn
// rounded and the sphere left out: the same surface, rasterised once.
//
// Spheres of the coarser levels of detail keep their facets: each batch is drawn as instances of
// its level's mesh, lit per vertex. Segments are batched the same way and drawn by the
// fixed-function pipeline.
//
// Geometry lives in buffer objects of the pipe's context between frames. Primitives are gathered
// into batches that share the node whose model-view places them, the node whose lights and fog
// are in force, and the render state; a turn of the model changes a matrix only. While the
// scene's structure stamp stays the same, a frame sends again only the primitives whose data
// changed since the last one.

#include "rm_resolved_state.h"
#include "rm_sphere_occlusion.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QOpenGLFunctions;

// What the context has in force when a batch is drawn.
struct Rm_impostor_lighting {
  bool lit = false;           // lighting on (else the colours show as they are)
  bool lights[8] = {};        // which lights are enabled
  float directions[8][3] = {};  // their unit directions in eye space
  int fog_mode = 0;           // 0 none, 1 linear, 2 exp, 3 exp2
  bool local_viewer = false;  // the light model's local viewer
  bool cull_back = false;     // back faces hidden (the inside of an open cylinder)
  int viewport[4] = {0, 0, 1, 1};  // x, y, width, height in pixels
  // The eye ray through the window point (x, y), of any length: x ray[0] + y ray[1] + ray[2].
  float ray[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  // The projection's clip z and w of an eye depth z: z depth[0] + depth[1], z depth[2] + depth[3].
  float depth[4] = {-1, 0, -1, 0};
  int samples = 0;  // of a pixel, in a multisampled buffer (else 0)
  int depth_bits = 0;  // of the depth buffer drawn into
};

class Rm_impostors {
 public:
  struct Batch {
    const RMnode* scope = nullptr;  // the node with the scene parameters in force
    const RMnode* frame = nullptr;  // the node whose model-view places the items
    RMenum kind = RM_SPHERES;
    bool lit = true;  // segments: they have normals
    int level = 0;    // spheres: their tessellation level
    int drawn_level = 0;  // spheres: the level this frame draws them at (see size_up)
    // Spheres: the sum of their squared radii and of their centres (as the batch was made), for
    // the share of the screen they cover.
    double squared_radii = 0, centres[3] = {0, 0, 0};
    double hidden_squared_radii = 0;  // of the spheres left to rounded cylinder ends
    float largest = 0, smallest = 0;  // spheres: the largest and smallest radius
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};  // the box around the spheres (their radii included)
    Rm_resolved_state state;
    // Its records lie in this range of the frame's (among those of other batches); they are
    // encoded straight into the buffer when it is sent.
    std::size_t first_record = 0, end_record = 0;
    std::size_t vertex_count = 0;
    unsigned int vertex_buffer = 0;
    // The corners of the quads drawn, where some are not (listed: spheres left to rounded
    // cylinder ends, the second halves of bonds drawn as one cylinder).
    bool listed = false;
    bool rounded = false;  // cylinders: some end is drawn rounded
    std::size_t index_count = 0;
    unsigned int index_buffer = 0;
    bool sent = false;
  };

  Rm_impostors();
  ~Rm_impostors();
  Rm_impostors(const Rm_impostors&) = delete;
  Rm_impostors& operator=(const Rm_impostors&) = delete;

  // Compiles the shaders on first use in the current context; false where the context lacks
  // GLSL or buffer objects, or a shader fails (the caller then draws meshes).
  bool ready();
  // Whether a primitive is drawn from batches under a state: segments, and as impostors the
  // finest spheres and smooth cylinders, filled and smoothly shaded, with no zero radius (drawn
  // as a point by the meshes).
  // Coarser spheres are drawn as instances of their level's mesh where the context can.
  bool suits(const RMprimitive& p, const Rm_resolved_state& s) const;
  // Whether a batch holds spheres ray-cast this frame (not instances of a coarse mesh).
  bool ray_cast_spheres(std::size_t i) const {
    return batches_[i].kind == RM_SPHERES && batches_[i].drawn_level == RM_SPHERES_512;
  }
  // Before a frame draws a batch of coarse spheres: how, by the size they show at through the
  // lighting's window and a model-view of that length scale. Those up to ray_cast_radius_pixels
  // are ray-cast: one quad each costs a software rasteriser about what the coarsest mesh does and
  // far less than the finer ones, whose vertices it shades on one thread (a million waters seen
  // whole, two or three pixels each, took 18 s in 128 facets a sphere, 2 s ray-cast; 110 592
  // sites of 4.6 to 18 pixels, 0.6 to 1.1 s against 0.12 to 0.17 s), and two passes then draw
  // only those that show; larger ones (a model this far away is not seen so large in a window of
  // any common size) keep the facets of their level.
  void size_up(std::size_t i, const Rm_impostor_lighting& l, const RMmatrix& modelview, float scale);
  // The largest radius, in pixels on the window, at which coarse spheres are ray-cast.
  static constexpr double ray_cast_radius_pixels = 20;

  // Starts a frame of the tree under root. True when the batches are built anew during this
  // frame's walk (add); false when those of the last frame still hold, with changed data sent.
  bool begin(const RMnode* root);
  // Sends the data changed since the last frame where its batches still hold for root, as the
  // next begin would; the items sent (none where the batches are to be built anew).
  std::size_t refresh(const RMnode* root);
  void add(const RMprimitive& p, const RMnode* scope, const RMnode* frame, const Rm_resolved_state& s);
  // The batches of a scope node, in the order they were made.
  const std::vector<std::size_t>& batches_of(const RMnode* scope) const;
  const Batch& batch(std::size_t i) const { return batches_[i]; }
  std::size_t batch_count() const { return batches_.size(); }
  // The numbers of a ray-cast sphere batch's spheres that the last frame of two passes drew (the
  // quads in the batch's order, last first), or null where it drew them all.
  const std::vector<std::uint32_t>* spheres_listed(std::size_t i) const {
    return i < occluded_listed_.size() && occluded_listed_[i] ? &occluded_[i] : nullptr;
  }
  // Draws a batch with the model-view and material already loaded; scale is the model-view's
  // length scale. False when the shaders for this lighting do not build (nothing drawn).
  // Spheres may be drawn in two passes (cylinders always take one): pass 1 writes their depth
  // alone, pass 2 (after capture_depth, depth writes off, depth test less or equal, batches and
  // spheres in the reverse of their order) their colour where they show; pass 0 does both at once.
  bool draw(std::size_t i, const Rm_impostor_lighting& lighting, float scale, int pass = 0);
  // Whether spheres may take two passes now: on, and a single-sampled depth buffer.
  bool depth_pass_possible();
  // Whether the frame drew spheres in two passes.
  bool depth_pass_used() const { return depth_pass_used_; }
  // How many times over the ray-cast sphere batch would cover a viewport of that many pixels,
  // seen through a model-view of that length scale, placing its centres at eye distance
  // centre_distance, with focal the projection's pixels per unit of width at unit distance.
  double cover(std::size_t i, double scale, double focal, double pixels, double centre_distance) const;
  // Copies the depth buffer within region (x, y, width, height, in the viewport) for pass 2 and
  // leaves it bound, read over the viewport; false when the context can not (two passes are then
  // never tried again in it).
  bool capture_depth(const int viewport[4], const int region[4]);
  // Before a scope's two passes: which spheres of its ray-cast batches may show, found on the
  // processor, so that both passes draw those only. begin_occlusion takes the viewport (x, y,
  // width, height) and projection (false where it can not tell: all are drawn); occlude then
  // lists a batch's spheres seen through its model-view, whose length scale is scale.
  bool begin_occlusion(const int viewport[4], const RMmatrix& projection);
  void occlude(std::size_t i, const RMmatrix& modelview, float scale);
  void end_occlusion();
  void release_depth();
  void set_depth_pass(bool on) { depth_pass_on_ = on; }
  // Draws a batch of segments through the fixed-function pipeline, with the state, model-view
  // and normal handling already set; leaves the colour array off.
  void draw_lines(std::size_t i);
  // The primitives of a batch, for drawing them another way.
  std::vector<const RMprimitive*> primitives_of(std::size_t i) const;
  // Ends a frame: the batches now describe the tree.
  void end();
  // Deletes programs and buffers (the context must be current).
  void release();

 private:
  struct Record {
    const RMprimitive* primitive;
    std::size_t batch;
    std::size_t first_vertex;  // in the batch
    int items;
    std::size_t first_end;  // its items' bytes in ends_
  };
  struct Program {
    unsigned int id = 0;
    int scale = -1, cull_back = -1, light_l = -1, light_h = -1;
    int viewport = -1, depth_first = -1, depth_margin = -1;
    int ray_x = -1, ray_y = -1, ray_0 = -1, depth_terms = -1, far_depth = -1;
    int edge_alpha = -1, half_pixels = -1;
  };

  // The program for a lighting, kind, pass and specular exponent, covering the samples of a
  // pixel one by one where they lie as in placing (place_samples; 0: whole pixels), or with
  // cover, whole pixels beside outlines by their share (cylinders: with rounded ends where rounded
  // is set), made on first use; null when it does not build.
  // Spheres as points where points is set.
  const Program* program(const Rm_impostor_lighting& l, RMenum kind, int pass, float shininess, int placing = 0,
                         bool cover = false, bool rounded = false, bool points = false, bool exact = false);
  // Whether a batch's spheres may be drawn as points under the model-view loaded: none so near
  // the eye, or seen so large, that a point could not hold it.
  bool points_fit(const Batch& b, const Rm_impostor_lighting& l, float scale) const;
  // Whether the colour pass of a batch's spheres under the model-view loaded tests each
  // fragment's own depth (EXACT), as one pass does: where a step of the depth buffer at the
  // batch's far side exceeds a hundredth of its smallest radius. Nearer, spheres meet one step on
  // about that share of their pixels or less (seams), and the rasteriser's test before the
  // shader, against each sphere's nearest depth, is kept: with the shader's own test a frame of
  // two passes took a quarter more processor time (CPK of 1tii.pdb fitted to a model window).
  bool depth_steps_matter(const Batch& b, const Rm_impostor_lighting& l, float scale) const;
  // How the batch's box is seen through a model-view m (column-major), whose length scale is
  // scale: the eye's least distance from the sphere around it, the window's pixels per unit at
  // unit distance and the angle from the axis to the window's corner; false where the lighting
  // can not tell.
  bool sight(const Batch& b, const Rm_impostor_lighting& l, float scale, const float* m, double& nearest, double& focal,
             double& corner) const;
  static bool finest(const Batch& b) { return b.kind == RM_SPHERES && b.level == RM_SPHERES_512; }
  bool build_program(Program& program, const std::string& vertex, const std::string& fragment);
  // Instances of the mesh of the level chosen for the batch this frame.
  bool draw_instances(const Batch& b, const Rm_impostor_lighting& l, int pass);
  // Reads where the buffer's samples lie: the number of that placing among those known (from 1),
  // 0 when there are too many to tell apart.
  int place_samples(int samples);
  void set_lights(const Program& program, const Rm_impostor_lighting& l);
  void send(std::size_t i);
  unsigned int new_buffer();
  // Lists the quads of a sent batch that are drawn, where some are not.
  void index(std::size_t i);
  void draw_quads(const Batch& b);
  // Fills the bound buffer of a target with size bytes written by fill, through a mapping where
  // the context has one (no copy), else through scratch_.
  template <class Fill>
  void fill_buffer(unsigned int target, std::size_t size, Fill fill);
  // Whether the last frame's batches still hold for a frame of the tree under root: the same
  // tree, its structure unchanged.
  bool batches_hold(const RMnode* root) const;
  // The items sent.
  std::size_t refresh_changed();
  // Pairs the ends of a scope's cylinders with the spheres centred there (same radius, colour,
  // frame and state): such an end is drawn rounded and such a sphere not at all. Fills ends_.
  void round_ends(const RMnode* scope);
  // Pairs them unless they were paired since the batches were made.
  void pair_ends_once(const RMnode* scope);
  void clear_batches();

  QOpenGLFunctions* f_ = nullptr;
  bool tried_ = false, ok_ = false;
  std::map<std::uint64_t, Program> programs_;
  int glsl_ = 0;  // the GLSL version the shaders build with (130, else 120), 0 before the first
  std::vector<Batch> batches_;
  std::map<const RMnode*, std::vector<std::size_t>> by_scope_;
  std::vector<Record> records_;
  std::vector<unsigned char> ends_;  // a byte per item of the records (see encode)
  std::vector<const RMnode*> rounded_scopes_;  // scopes paired since the batches were made
  std::vector<unsigned int> spare_buffers_;  // buffer names of dropped batches, reused
  using Map_range = void* (*)(unsigned int, std::intptr_t, std::intptr_t, unsigned int);
  using Unmap = unsigned char (*)(unsigned int);
  Map_range map_range_ = nullptr;
  Unmap unmap_ = nullptr;
  std::vector<unsigned char> scratch_;  // encoding space where buffers can not be mapped
  const RMnode* root_ = nullptr;
  std::uint64_t structure_ = 0, content_ = 0;
  bool building_ = false;
  std::size_t last_batch_ = std::size_t(-1);
  // Instances of the coarse sphere meshes: the GL entry points and one mesh per level.
  static constexpr int mesh_pass = 3;  // the program key of the mesh shaders
  using Divisor = void (*)(unsigned int, unsigned int);
  using Draw_instanced = void (*)(unsigned int, int, unsigned int, const void*, int);
  Divisor divisor_ = nullptr;
  Draw_instanced draw_instanced_ = nullptr;
  bool instancing_ = false;
  // Where the samples of a pixel lie, for the programs that cover them one by one: each placing
  // met (window buffers and framebuffer objects may differ) as the offsets of its samples from
  // the pixel's centre, x and y in turn.
  static constexpr int max_samples = 16;
  using Sample_position = void (*)(unsigned int, unsigned int, float*);
  Sample_position sample_position_ = nullptr;
  std::vector<std::vector<float>> sample_placings_;
  struct Mesh {
    unsigned int vertices = 0, indices = 0;
    int count = 0;
  };
  Mesh meshes_[5];
  // Two passes: the captured depth and where it came from.
  static constexpr int depth_unit = 7;  // a texture unit Qt's painters leave alone
  bool depth_pass_on_ = true, depth_pass_failed_ = false, depth_pass_used_ = false;
  unsigned int depth_texture_ = 0;
  int texture_size_[2] = {0, 0};
  float margin_ = 0;
  int depth_bits_ = 0;
  // The quad corners of a batch's spheres a pass draws, where occlude listed them.
  std::vector<std::uint32_t> kept_;
  unsigned int kept_buffer_ = 0;
  float point_limit_ = 0;  // the largest point the context draws, in pixels (0: no points)
  Rm_sphere_occlusion occlusion_;
  // The numbers of each batch's spheres that may show (last first), where occlude listed them.
  std::vector<std::vector<std::uint32_t>> occluded_;
  std::vector<char> occluded_listed_;
  // A batch's spheres (centre and radius, four floats each) and their numbers, as gathered when
  // the batches and their data were as counted.
  struct Sphere_list {
    std::uint64_t batches = 0, content = 0;
    std::vector<float> model;
    std::vector<std::uint32_t> numbers;
  };
  std::vector<Sphere_list> sphere_lists_;
  std::uint64_t batches_made_ = 1;  // counts the times the batches were made anew
  std::vector<float> eye_spheres_;
  std::vector<std::uint32_t> found_;
  std::vector<unsigned char> marks_;  // of the spheres found, to list them in order
  const std::vector<std::uint32_t>* occluded(std::size_t i) const {
    return occlusion_.started() && i < occluded_listed_.size() && occluded_listed_[i] ? &occluded_[i] : nullptr;
  }
};

#endif
