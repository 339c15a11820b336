// Picking computed from the scene: a known view, spheres, cylinders and lines at hand-computed
// window positions.
#include <rm/rm.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 200 x 200 window looking from (0, 0, 50) at the origin with a 20 degree field of view: a
// point (x, y, 0) appears at pixel (100 + x * k, 100 - y * k), k = 100 / (50 tan 10 degrees).
const double k = 100.0 / (50.0 * std::tan(10.0 * std::acos(-1.0) / 180.0));
int column(double x) { return int(std::floor(100.0 + x * k)); }
int row(double y) { return int(std::floor(100.0 - y * k)); }

class Scene_pick : public ::testing::Test {
 protected:
  void SetUp() override {
    pipe = rmPipeNew(RM_PIPE_GLX);
    rmPipeSetWindowSize(pipe, 200, 200);
    root = rmNodeNew("Root", RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
    camera_node = rmNodeNew("Camera", RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
    object = rmNodeNew("Object", RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
    const float vp[4] = {0, 0, 1, 1};
    rmNodeSetSceneViewport(root, vp);
    rmNodeAddChild(root, camera_node);
    rmNodeAddChild(camera_node, object);
    RMcamera3D* c = rmCamera3DNew();
    const RMvertex3D eye{0, 0, 50};
    rmCamera3DSetEye(c, &eye);
    rmCamera3DSetFOV(c, 20);
    rmCamera3DSetHither(c, 0.1f);
    rmCamera3DSetYon(c, 10000);
    rmCamera3DResetAspectRatio(c, vp, 200, 200);
    rmNodeSetSceneCamera3D(camera_node, c);
    rmCamera3DDelete(c);
  }
  void TearDown() override {
    rmSubTreeDelete(root);
    rmPipeDelete(pipe);
  }

  RMnode* add(const char* name, RMenum kind, std::vector<RMvertex3D> v, std::vector<float> radii) {
    RMnode* n = rmNodeNew(name, RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
    RMprimitive* p = rmPrimitiveNew(kind);
    rmPrimitiveSetVertex3D(p, int(v.size()), v.data(), RM_COPY_DATA, nullptr);
    if (!radii.empty()) rmPrimitiveSetRadii(p, int(radii.size()), radii.data(), RM_COPY_DATA, nullptr);
    rmNodeAddPrimitive(n, p);
    rmNodeAddChild(object, n);
    return n;
  }

  RMnode* picked(int x, int y) {
    RMpick* pick = rmFramePick(pipe, root, x, y);
    RMnode* n = rmPickedNode(pick);
    rmPickDelete(pick);
    return n;
  }

  RMpipe* pipe = nullptr;
  RMnode *root = nullptr, *camera_node = nullptr, *object = nullptr;
};

TEST_F(Scene_pick, sphere_is_hit_inside_its_silhouette_and_missed_beside_it) {
  RMnode* atom = add("Atom", RM_SPHERES, {{4, 0, 0}}, {1.0f});
  EXPECT_EQ(picked(column(4), row(0)), atom);
  EXPECT_EQ(picked(column(4.9), row(0)), atom);
  EXPECT_EQ(picked(column(4), row(0.9)), atom);
  EXPECT_EQ(picked(column(5.2), row(0)), nullptr);
  EXPECT_EQ(picked(column(4), row(-1.2)), nullptr);
  EXPECT_EQ(picked(100, 100), nullptr);
  // Outside the window: nothing, not a wrapped-around pixel.
  EXPECT_EQ(picked(-1, 100), nullptr);
  EXPECT_EQ(picked(200, 100), nullptr);
}

TEST_F(Scene_pick, nearest_hit_wins_whatever_the_order_of_the_nodes) {
  for (bool far_first : {true, false}) {
    RMnode *nearer, *farther;
    if (far_first) {
      farther = add("Atom", RM_SPHERES, {{0, 0, -10}}, {2.0f});
      nearer = add("Atom", RM_SPHERES, {{0, 0, 10}}, {1.0f});
    } else {
      nearer = add("Atom", RM_SPHERES, {{0, 0, 10}}, {1.0f});
      farther = add("Atom", RM_SPHERES, {{0, 0, -10}}, {2.0f});
    }
    RMpick* pick = rmFramePick(pipe, root, 100, 100);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(rmPickedNode(pick), nearer);
    const float z = rmPickedPrimitiveZval(pick);
    EXPECT_GT(z, 0.0f);
    EXPECT_LT(z, 1.0f);
    rmPickDelete(pick);
    // Taken away, the sphere behind is found.
    rmNodeRemoveChild(object, nearer);
    EXPECT_EQ(picked(100, 100), farther);
    rmNodeDelete(nearer);
    rmNodeDelete(farther);
  }
}

TEST_F(Scene_pick, several_spheres_in_one_primitive_report_the_index_hit) {
  add("Atoms", RM_SPHERES, {{-4, 0, 0}, {4, 0, 0}}, {1.0f, 1.0f});
  RMpick* pick = rmFramePick(pipe, root, column(4), row(0));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(rmPickedPrimitiveIndex(pick), 1);
  rmPickDelete(pick);
}

TEST_F(Scene_pick, cylinder_is_hit_along_its_length_only) {
  RMnode* bond = add("Bond", RM_CYLINDERS, {{-3, 2, 0}, {3, 2, 0}}, {0.3f});
  EXPECT_EQ(picked(column(0), row(2)), bond);
  EXPECT_EQ(picked(column(2.5), row(2.2)), bond);
  EXPECT_EQ(picked(column(0), row(2.5)), nullptr);
  EXPECT_EQ(picked(column(3.5), row(2)), nullptr);  // past its end
  // A sphere in front of the cylinder hides it.
  RMnode* atom = add("Atom", RM_SPHERES, {{0, 2, 1}}, {0.5f});
  EXPECT_EQ(picked(column(0), row(2)), atom);
}

TEST_F(Scene_pick, line_is_hit_within_a_few_pixels_of_its_width) {
  RMnode* wire = add("Bond", RM_LINES, {{-4, -3, 0}, {4, -3, 0}}, {});
  const int y = row(-3);
  EXPECT_EQ(picked(column(0), y), wire);
  EXPECT_EQ(picked(column(0), y + 3), wire);
  EXPECT_EQ(picked(column(0), y - 6), nullptr);
  rmNodeSetLineWidth(wire, RM_LINEWIDTH_8);  // half width 4: reaches farther
  EXPECT_EQ(picked(column(0), y - 6), wire);
  EXPECT_EQ(picked(column(5), y), nullptr);  // past its end
}

TEST_F(Scene_pick, camera_node_turn_and_translation_move_what_is_picked) {
  // A fit to the centre (10, 0, 0): the atom there comes to the window centre.
  RMnode* atom = add("Atom", RM_SPHERES, {{10, 0, 0}}, {1.0f});
  EXPECT_EQ(picked(100, 100), nullptr);
  const RMvertex3D centre{10, 0, 0}, shift{-10, 0, 0};
  rmNodeSetCenter(camera_node, &centre);
  rmNodeSetTranslateVector(camera_node, &shift);
  EXPECT_EQ(picked(100, 100), atom);
  // A quarter turn about y through the centre takes the atom at (14, 0, 0), 4 to the right of the
  // centre, onto the line of sight, 4 nearer the eye.
  RMnode* side = add("Atom", RM_SPHERES, {{14, 0, 0}}, {0.5f});
  EXPECT_EQ(picked(column(4), row(0)), side);
  RMmatrix R;
  rmMatrixIdentity(&R);
  R.m[0][0] = 0, R.m[0][2] = 1, R.m[2][0] = -1, R.m[2][2] = 0;  // (1, 0, 0) -> (0, 0, 1)
  rmNodeSetRotateMatrix(camera_node, &R);
  EXPECT_EQ(picked(100, 100), side);  // now in front of the atom at the centre
  EXPECT_EQ(picked(column(4), row(0)), nullptr);
}

TEST_F(Scene_pick, detached_and_unviewed_nodes_are_not_picked) {
  RMnode* atom = add("Atom", RM_SPHERES, {{0, 0, 0}}, {1.0f});
  rmNodeRemoveChild(object, atom);
  EXPECT_EQ(picked(100, 100), nullptr);
  // Behind the eye or beyond the far plane.
  rmNodeDelete(atom);
  add("Atom", RM_SPHERES, {{0, 0, 60}}, {1.0f});
  add("Atom", RM_SPHERES, {{0, 0, -20000}}, {1.0f});
  EXPECT_EQ(picked(100, 100), nullptr);
  EXPECT_EQ(rmFramePick(nullptr, root, 1, 1), nullptr);
  EXPECT_EQ(rmFramePick(pipe, nullptr, 1, 1), nullptr);
}

}  // namespace
