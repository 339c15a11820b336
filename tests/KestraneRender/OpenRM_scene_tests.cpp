/*
 * Tests for the OpenRM view scene, checking its node tree, camera, fog, level-of-detail callback
 * and mouse-driven camera moves. Small helpers read state back from the scene's camera and scene
 * nodes through the OpenRM getters. Each test builds its own scene with a window size and an
 * optional level callback, then drives it and reads the nodes back.
 */
#include "Render/OpenRM_scene.h"

#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using QV::OpenRM_scene;

// Plain copy of the camera values the tests compare, so no RMcamera3D has to outlive a helper.
struct Camera_view {
  RMvertex3D eye, at, up;
  float fov, yon;
};

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function; with no
// camera it returns the zeroed view, so the later checks fail instead of crashing.
Camera_view camera_of(const OpenRM_scene& scene) {
  RMcamera3D* camera = nullptr;
  EXPECT_EQ(RM_CHILL, rmNodeGetSceneCamera3D(scene.camera_node(), &camera));
  Camera_view view{};
  if (!camera) return view;
  rmCamera3DGetEye(camera, &view.eye);
  rmCamera3DGetAt(camera, &view.at);
  rmCamera3DGetUpVector(camera, &view.up);
  view.fov = rmCamera3DGetFOV(camera);
  view.yon = rmCamera3DGetYon(camera);
  // The getter hands back a camera object that this helper deletes once its values are copied out.
  rmCamera3DDelete(camera);
  return view;
}

// Returns through references so ASSERT_EQ can stop early here; the fog object read back is deleted
// after use.
void fog_of(const OpenRM_scene& scene, float& start, float& end, unsigned& mode) {
  RMfog* fog = nullptr;
  ASSERT_EQ(RM_CHILL, rmNodeGetSceneFog(scene.scene_node(), &fog));
  rmFogGetStartEnd(fog, &start, &end);
  mode = rmFogGetMode(fog);
  rmFogDelete(fog);
}

RMmatrix rotation_of(const OpenRM_scene& scene) {
  RMmatrix m;
  rmNodeGetRotateMatrix(scene.camera_node(), &m);
  return m;
}

RMvertex3D translation_of(const OpenRM_scene& scene) {
  RMvertex3D t;
  rmNodeGetTranslateVector(scene.camera_node(), &t);
  return t;
}

void expect_identity(const RMmatrix& m, float tolerance = 1e-6f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(i == j ? 1.0f : 0.0f, m.m[i][j], tolerance) << i << "," << j;
}

// Frees the string returned by rmNodeGetName and maps a null name to an empty string.
std::string name_of(const RMnode* node) {
  char* name = rmNodeGetName(node);
  std::string s = name ? name : "";
  std::free(name);
  return s;
}

TEST(View_scene, set_up_builds_the_four_nodes_and_puts_the_eye_at_50_with_its_fog_and_level_of_detail) {
  std::vector<int> levels;
  OpenRM_scene scene(300, 200, [&](int level) { levels.push_back(level); });
  EXPECT_EQ("Root", name_of(scene.root()));
  ASSERT_EQ(1, rmNodeGetNumChildren(scene.root()));
  EXPECT_EQ(scene.camera_node(), rmNodeGetIthChild(scene.root(), 0));
  EXPECT_EQ("Camera", name_of(scene.camera_node()));
  EXPECT_EQ(scene.scene_node(), rmNodeGetIthChild(scene.camera_node(), 0));
  EXPECT_EQ("Scene", name_of(scene.scene_node()));
  EXPECT_EQ(scene.object(), rmNodeGetIthChild(scene.scene_node(), 0));
  EXPECT_EQ("Object", name_of(scene.object()));
  EXPECT_EQ(0, rmNodeGetNumChildren(scene.object()));

  const Camera_view camera = camera_of(scene);
  EXPECT_FLOAT_EQ(0, camera.eye.x);
  EXPECT_FLOAT_EQ(0, camera.eye.y);
  EXPECT_FLOAT_EQ(50, camera.eye.z);
  EXPECT_FLOAT_EQ(0, camera.at.z);
  EXPECT_FLOAT_EQ(1, camera.up.y);
  EXPECT_FLOAT_EQ(20, camera.fov);
  EXPECT_FLOAT_EQ(10000, camera.yon);  // the far plane 500 of the new camera is gone
  EXPECT_DOUBLE_EQ(50.0, scene.camera_distance());
  float start, end;
  unsigned mode;
  fog_of(scene, start, end, mode);
  EXPECT_FLOAT_EQ(47.5f, start);
  EXPECT_FLOAT_EQ(60.0f, end);
  EXPECT_EQ(0x2601u, mode);  // linear
  // Constructing the scene fires the callback exactly once, with the level for distance 50.
  EXPECT_EQ(std::vector<int>{11}, levels);

  RMcolor4D background;
  ASSERT_EQ(RM_CHILL, rmNodeGetSceneBackgroundColor(scene.root(), &background));
  EXPECT_FLOAT_EQ(0.6640625f, background.r);  // 170/256: (170, 161, 144) on the screen
  EXPECT_FLOAT_EQ(0.630859375f, background.g);
  EXPECT_FLOAT_EQ(0.564453125f, background.b);
  expect_identity(rotation_of(scene));
}

// The level is reported through the callback on each distance change, and the distance reads back
// within 0.1 percent.
TEST(View_scene, the_level_of_detail_follows_the_distance) {
  int level = -1;
  OpenRM_scene scene(100, 100, [&](int l) { level = l; });
  const struct {
    double distance;
    int level;
  } cases[] = {{50, 11}, {711, 3}, {712, 2}, {1600, 2}, {1601, 1}, {6400, 1}, {6401, 0}, {1, 80}};
  for (const auto& c : cases) {
    scene.set_camera_distance(c.distance);
    EXPECT_EQ(c.level, level) << c.distance;
    EXPECT_NEAR(c.distance, scene.camera_distance(), 1e-3 * c.distance);
  }
}

// A size of 0 returns false and leaves the distance at 50 and the translation at zero.
TEST(View_scene, a_fit_puts_a_sphere_of_the_size_into_the_view_about_its_centre_and_size_0_changes_nothing) {
  OpenRM_scene scene(200, 200);
  EXPECT_FALSE(scene.fit(1, 2, 3, 0));
  EXPECT_DOUBLE_EQ(50.0, scene.camera_distance());
  EXPECT_FLOAT_EQ(0, translation_of(scene).x);

  EXPECT_TRUE(scene.fit(1, -2, 3, 10));
  EXPECT_NEAR(28.37109, scene.camera_distance(), 1e-4);
  // The camera translation is the negated sphere centre, while the node centre is the sphere
  // centre itself.
  const RMvertex3D t = translation_of(scene);
  EXPECT_FLOAT_EQ(-1, t.x);
  EXPECT_FLOAT_EQ(2, t.y);
  EXPECT_FLOAT_EQ(-3, t.z);
  RMvertex3D centre;
  rmNodeGetCenter(scene.camera_node(), &centre);
  EXPECT_FLOAT_EQ(1, centre.x);
  EXPECT_FLOAT_EQ(-2, centre.y);
  EXPECT_FLOAT_EQ(3, centre.z);
}

// A drag from y=100 to y=0 in a 200-high window is half a side upward, so the factor is 2 and the
// distance goes from 50 to 100.
TEST(View_scene, zoom_doubles_the_distance_for_half_a_side_upward_and_never_goes_through_the_look_at_point) {
  std::vector<int> levels;
  OpenRM_scene scene(200, 200, [&](int l) { levels.push_back(l); });
  scene.zoom(100, 0);  // centre to the top edge of a square window: factor 1 + 1
  EXPECT_NEAR(100.0, scene.camera_distance(), 1e-3);
  scene.zoom(0, 100);  // back down: factor 1 - 1 is clamped
  EXPECT_NEAR(100.0 * OpenRM_scene::minimum_zoom_factor, scene.camera_distance(), 1e-3);
  // Each further drag of a whole side asks for a negative factor; repeated, the distance settles
  // at minimum_distance with the eye still on the +z side.
  scene.zoom(0, 200);  // factor -1 would put the eye behind the look-at point
  scene.zoom(0, 200);
  scene.zoom(0, 200);
  EXPECT_NEAR(OpenRM_scene::minimum_distance, scene.camera_distance(), 1e-4);
  EXPECT_GT(camera_of(scene).eye.z, 0.0f);
  for (int level : levels) {
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 200);
  }
  // A NaN distance also ends up at minimum_distance.
  scene.set_camera_distance(std::nan(""));
  EXPECT_NEAR(OpenRM_scene::minimum_distance, scene.camera_distance(), 1e-4);
}

TEST(View_scene, pan_moves_the_camera_translation_with_the_mouse_in_the_screen_plane) {
  OpenRM_scene scene(200, 200);
  // Half the fov in radians, tan(10°)≈0.17633, times 10 pixels times distance 50 times 2 over the
  // 200-pixel height gives about 0.8816 per 10-pixel move.
  const double step = std::tan(20 * 0.0174532925 * 0.5) * 10 * 50 * 2 / 200;
  scene.pan(100, 100, 110, 100);  // 10 pixels right
  RMvertex3D t = translation_of(scene);
  EXPECT_NEAR(step, t.x, 1e-5);
  EXPECT_NEAR(0, t.y, 1e-6);
  // Screen y grows downward, so a downward move gives negative model y.
  scene.pan(110, 100, 110, 110);  // 10 pixels down
  t = translation_of(scene);
  EXPECT_NEAR(step, t.x, 1e-5);
  EXPECT_NEAR(-step, t.y, 1e-5);
  EXPECT_NEAR(0, t.z, 1e-6);
}

// A zero-length drag leaves the rotation at identity.
TEST(View_scene, an_arc_ball_drag_to_the_right_turns_the_front_to_the_right_and_no_move_turns_nothing) {
  OpenRM_scene scene(200, 200);
  scene.rotate(100, 100, 100, 100);
  expect_identity(rotation_of(scene));
  scene.rotate(100, 100, 120, 100);
  const RMmatrix r = rotation_of(scene);
  RMvertex3D front = {0, 0, 1}, turned;
  // The turned front vector must lean toward +x, stay in the xz plane and keep unit length.
  rmPointMatrixTransform(&front, &r, &turned);
  EXPECT_GT(turned.x, 0.05f);
  EXPECT_NEAR(0, turned.y, 1e-6);
  EXPECT_NEAR(1.0, rmVertex3DMag(&turned), 1e-5);
  // flush_camera resets the rotation matrix to identity.
  scene.flush_camera();
  expect_identity(rotation_of(scene));
}

TEST(View_scene, turns_about_the_screen_axes_have_their_element_layout_and_undo_each_other) {
  OpenRM_scene scene(200, 200);
  const float co = std::cos(0.1f), si = std::sin(0.1f);
  const struct {
    int axis;
    int p, q;
    float pq;
  } cases[] = {{0, 1, 2, si}, {1, 0, 2, -si}, {2, 0, 1, si}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    scene.flush_camera();
    scene.turn(c.axis, 0.1);
    const RMmatrix m = rotation_of(scene);
    EXPECT_FLOAT_EQ(co, m.m[c.p][c.p]);
    EXPECT_FLOAT_EQ(co, m.m[c.q][c.q]);
    EXPECT_FLOAT_EQ(c.pq, m.m[c.p][c.q]);
    EXPECT_FLOAT_EQ(-c.pq, m.m[c.q][c.p]);
    scene.turn(c.axis, -0.1);
    expect_identity(rotation_of(scene));
  }
}

TEST(View_scene, a_mouse_shift_becomes_a_model_shift_in_the_screen_plane_or_along_the_line_of_sight) {
  OpenRM_scene scene(200, 200);
  // Unlike the pan step this uses the whole 20° field: tan(20°)·50/200 ≈ 0.0910 model units per
  // pixel.
  const double k = std::tan(20 * 0.0174532925) * 50 / 200;  // the full field of view
  OpenRM_scene::Shift s = scene.mouse_shift_to_model(10, 4, false);
  EXPECT_NEAR(-10 * k, s.shift[0], 1e-5);  // left is -x at the start orientation
  EXPECT_NEAR(4 * k, s.shift[1], 1e-5);
  EXPECT_NEAR(0, s.shift[2], 1e-6);
  EXPECT_NEAR(1, s.toward_viewer.z, 1e-6);
  // With the flag set, vertical mouse motion goes along the line of sight into shift[2] and
  // nothing goes to x.
  s = scene.mouse_shift_to_model(10, 4, true);
  EXPECT_NEAR(0, s.shift[0], 1e-6);
  EXPECT_NEAR(-4 * k, s.shift[2], 1e-5);

  // Turned half a turn about y, the screen's left is +x of the model.
  scene.turn(1, M_PI);
  // After half a turn about y, a rightward mouse shift becomes +x.
  s = scene.mouse_shift_to_model(10, 0, false);
  EXPECT_NEAR(10 * k, s.shift[0], 1e-4);
}

}  // namespace
