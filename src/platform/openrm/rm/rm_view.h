#ifndef KM_PLATFORM_RM_VIEW_H
#define KM_PLATFORM_RM_VIEW_H

// What the frame and the pick both need: the walk over a tree with the model-view matrix,
// projection and pixel viewport in force at every node, computed the same way for both.

#include "rm_scene_data.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rm_view_state {
  RMmatrix modelview;       // object -> eye (row vectors), this node's transform included
  RMmatrix projection;      // eye -> clip
  RMmatrix incoming;        // the model-view before this node's own transform (lights use it)
  bool has_camera = false;  // a camera above (or at) this node set the projection
  RMcamera3D camera;
  std::array<int, 4> viewport{0, 0, 0, 0};  // x, y (from the bottom), width, height in pixels
};

// Visits every node under root in drawing order (depth first, children in order). enter answers
// whether to descend; leave follows the node's subtree.
class Rm_visitor {
 public:
  virtual ~Rm_visitor() = default;
  virtual bool enter(const RMnode& node, const Rm_view_state& state) = 0;
  virtual void leave(const RMnode& /*node*/) {}
};

void rm_walk(const RMnode& root, int window_width, int window_height, Rm_visitor& visitor);

// A node among some of a tree's nodes listed in drawing order, the root first and every node's
// parent before it: with the index just past its subtree's entries.
struct Rm_walk_entry {
  const RMnode* node;
  std::size_t end;
};

// The nodes a later walk of a tree need enter, as a visitor found them on a walk of every node,
// and what they were found under: while those hold, the rest may be passed by.
struct Rm_walk_plan {
  std::vector<Rm_walk_entry> entries;
  const RMnode* root = nullptr;
  std::uint64_t structure = 0;  // the structure stamp
  const void* visitor_tag = nullptr;  // what else the visitor's choice rested on
};

// Visits the nodes of a plan's entries as rm_walk visits the tree's: with the same views, in the
// same order.
void rm_walk(const std::vector<Rm_walk_entry>& plan, int window_width, int window_height, Rm_visitor& visitor);

// Matrices of a camera (row vectors).
RMmatrix rm_view_matrix(const RMcamera3D& camera);
RMmatrix rm_projection_matrix(const RMcamera3D& camera);

// Window depth (0 near .. 1 far) of an eye-space z under a projection.
float rm_window_depth(const RMmatrix& projection, float eye_z);

#endif
