// Nodes, primitives and scene parameters of the scene-graph kit: plain data, no OpenGL.
#include <rm/rm.h>
#include <rm/rm_scene_data.h>
#include "memory/Freed_memory.h"
#include "memory/Mapped_pages.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstdint>
#include <new>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

RMnode* node(const char* name) { return rmNodeNew(name, RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE); }

std::string name_of(const RMnode* n) {
  char* copy = rmNodeGetName(n);
  std::string s = copy ? copy : "<null>";
  std::free(copy);
  return s;
}

// Records which nodes with client data were deleted (through their release function).
std::set<const RMnode*> released;
void note_release(RMnode* n, void*) { released.insert(n); }

TEST(Scene_node, name_is_copied_and_handed_out_as_a_fresh_string) {
  std::string name = "Atom";
  RMnode* n = node(name.c_str());
  name[0] = 'X';
  char* first = rmNodeGetName(n);
  char* second = rmNodeGetName(n);
  EXPECT_STREQ(first, "Atom");
  EXPECT_NE(first, second);
  std::free(first);
  std::free(second);
  EXPECT_EQ(rmNodeGetName(nullptr), nullptr);
  EXPECT_EQ(rmNodeNew("x", 12345, RM_RENDERPASS_OPAQUE), nullptr);
  rmNodeDelete(n);
}

TEST(Scene_node, a_node_hangs_under_one_parent_and_never_closes_a_cycle) {
  RMnode* root = node("Root");
  RMnode* a = node("A");
  RMnode* b = node("B");
  ASSERT_EQ(rmNodeAddChild(root, a), RM_CHILL);
  EXPECT_EQ(rmNodeAddChild(root, a), RM_CHILL);  // already there: still once
  EXPECT_EQ(rmNodeGetNumChildren(root), 1);
  ASSERT_EQ(rmNodeAddChild(a, b), RM_CHILL);
  EXPECT_EQ(rmNodeAddChild(root, b), RM_WHACKED);  // b has a parent
  EXPECT_EQ(rmNodeAddChild(b, root), RM_WHACKED);  // root is b's ancestor
  EXPECT_EQ(rmNodeAddChild(b, b), RM_WHACKED);
  EXPECT_EQ(rmNodeGetParent(b), a);
  EXPECT_EQ(rmNodeGetIthChild(a, 0), b);
  EXPECT_EQ(rmNodeGetIthChild(a, 1), nullptr);

  EXPECT_EQ(rmNodeRemoveChild(root, b), RM_WHACKED);  // not root's child
  ASSERT_EQ(rmNodeRemoveChild(a, b), RM_CHILL);
  EXPECT_EQ(rmNodeGetParent(b), nullptr);
  EXPECT_EQ(rmNodeGetNumChildren(a), 0);
  EXPECT_EQ(rmNodeAddChild(root, b), RM_CHILL);  // free again
  rmSubTreeDelete(root);
}

TEST(Scene_node, children_keep_their_order_while_others_are_taken_off_in_any_order) {
  RMnode* object = node("Object");
  std::vector<RMnode*> kids;
  for (int i = 0; i < 1000; ++i) {
    kids.push_back(node(std::to_string(i).c_str()));
    rmNodeAddChild(object, kids.back());
  }
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < rmNodeGetNumChildren(object); ++i) out.push_back(name_of(rmNodeGetIthChild(object, i)));
    return out;
  };
  // Every third off, then from the back, then from the front, checking order and parents each time.
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i)
    if (i % 3 == 0)
      ASSERT_EQ(rmNodeRemoveChild(object, kids[std::size_t(i)]), RM_CHILL);
    else
      expected.push_back(std::to_string(i));
  EXPECT_EQ(names(), expected);
  for (int i = 998; i >= 500; --i)
    if (i % 3 != 0) {
      ASSERT_EQ(rmNodeRemoveChild(object, kids[std::size_t(i)]), RM_CHILL);
      expected.pop_back();
    }
  EXPECT_EQ(names(), expected);
  rmNodeAddChild(object, kids[0]);  // a returning child goes to the end
  expected.push_back("0");
  EXPECT_EQ(names(), expected);
  for (RMnode* k : kids)
    if (rmNodeGetParent(k) == object) {
      ASSERT_EQ(rmNodeRemoveChild(object, k), RM_CHILL);
      EXPECT_EQ(rmNodeRemoveChild(object, k), RM_WHACKED);  // only once
    }
  EXPECT_EQ(rmNodeGetNumChildren(object), 0);
  EXPECT_EQ(rmNodeGetIthChild(object, 0), nullptr);
  for (RMnode* k : kids) {
    EXPECT_EQ(rmNodeGetParent(k), nullptr);
    rmNodeDelete(k);
  }
  rmNodeDelete(object);
}

TEST(Scene_node, deleting_a_node_detaches_its_children_and_leaves_them_alive) {
  RMnode* parent = node("Object");
  RMnode* top = node("Scene");
  RMnode* child = node("Atom");
  rmNodeAddChild(top, parent);
  rmNodeAddChild(parent, child);
  ASSERT_EQ(rmNodeDelete(parent), RM_CHILL);
  EXPECT_EQ(rmNodeGetParent(child), nullptr);
  EXPECT_EQ(rmNodeGetNumChildren(top), 0);
  EXPECT_EQ(name_of(child), "Atom");  // still readable: the sanitizer build checks it
  rmNodeDelete(child);
  rmNodeDelete(top);
  EXPECT_EQ(rmNodeDelete(nullptr), RM_WHACKED);
}

TEST(Scene_node, subtree_delete_spares_nodes_that_belong_to_their_client_in_either_order) {
  // A view's tree with two model nodes hanging under its object node.
  for (bool view_first : {true, false}) {
    released.clear();
    RMnode* root = node("Root");
    RMnode* camera = node("Camera");
    RMnode* object = node("Object");
    rmNodeAddChild(root, camera);
    rmNodeAddChild(camera, object);
    int visual = 0;
    RMnode* atom = node("Atom");
    RMnode* bond = node("Bond");
    RMnode* inner = node("Inner");  // under a client's node: the client's business
    rmNodeAddChild(atom, inner);
    for (RMnode* n : {atom, bond}) {
      ASSERT_EQ(rmNodeSetClientData(n, &visual, note_release), RM_CHILL);
      rmNodeAddChild(object, n);
    }
    if (view_first) {
      ASSERT_EQ(rmSubTreeDelete(root), RM_CHILL);
      EXPECT_TRUE(released.empty());
      EXPECT_EQ(rmNodeGetParent(atom), nullptr);
      EXPECT_EQ(rmNodeGetParent(inner), atom);
      // The visual lets go of its node after the view is gone: the dead parent is not read.
      EXPECT_EQ(rmNodeRemoveChild(object, atom), RM_WHACKED);
      EXPECT_EQ(rmNodeDelete(atom), RM_CHILL);
      EXPECT_EQ(rmNodeDelete(bond), RM_CHILL);
    } else {
      EXPECT_EQ(rmNodeRemoveChild(object, atom), RM_CHILL);
      EXPECT_EQ(rmNodeDelete(atom), RM_CHILL);
      EXPECT_EQ(rmNodeDelete(bond), RM_CHILL);  // still hung: taken off first
      EXPECT_EQ(rmNodeGetNumChildren(object), 0);
      ASSERT_EQ(rmSubTreeDelete(root), RM_CHILL);
    }
    EXPECT_EQ(released, (std::set<const RMnode*>{atom, bond}));
    rmNodeDelete(inner);
  }
}

TEST(Scene_node, primitives_belong_to_one_node_and_go_with_it) {
  RMnode* n = node("Atom");
  RMprimitive* sphere = rmPrimitiveNew(RM_SPHERES);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(rmPrimitiveGetModelFlag(sphere), RM_SPHERES_512);
  ASSERT_EQ(rmNodeAddPrimitive(n, sphere), RM_CHILL);
  RMnode* other = node("Other");
  EXPECT_EQ(rmNodeAddPrimitive(other, sphere), RM_WHACKED);
  EXPECT_EQ(rmPrimitiveDelete(sphere), RM_WHACKED);  // the node deletes it
  EXPECT_EQ(rmNodeGetNumPrims(n), 1);
  EXPECT_EQ(rmNodeGetPrimitive(n, 0), sphere);
  rmNodeDelete(n);
  rmNodeDelete(other);
  EXPECT_EQ(rmPrimitiveNew(12345), nullptr);
  RMprimitive* loose = rmPrimitiveNew(RM_LINES);
  EXPECT_EQ(rmPrimitiveDelete(loose), RM_CHILL);
}

TEST(Scene_node, primitive_setters_copy_and_check_their_data) {
  RMprimitive* p = rmPrimitiveNew(RM_CYLINDERS);
  RMvertex3D v[2] = {{0, 0, 0}, {1, 2, 3}};
  ASSERT_EQ(rmPrimitiveSetVertex3D(p, 2, v, RM_COPY_DATA, nullptr), RM_CHILL);
  v[1].x = 99;
  int n = 0;
  const RMvertex3D* held = nullptr;
  rmPrimitiveGetVertex3D(p, &n, &held);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(held[1].x, 1.0f);

  const float bad_radii[][1] = {{-0.3f}, {NAN}, {INFINITY}};
  for (const auto& r : bad_radii) EXPECT_EQ(rmPrimitiveSetRadii(p, 1, r, RM_COPY_DATA, nullptr), RM_WHACKED);
  const float good[2] = {0.3f, 0.0f};
  EXPECT_EQ(rmPrimitiveSetRadii(p, 2, good, RM_COPY_DATA, nullptr), RM_CHILL);
  EXPECT_EQ(rmPrimitiveSetVertex3D(p, 2, nullptr, RM_COPY_DATA, nullptr), RM_WHACKED);
  EXPECT_EQ(rmPrimitiveSetVertex3D(p, -1, v, RM_COPY_DATA, nullptr), RM_WHACKED);

  EXPECT_EQ(rmPrimitiveSetModelFlag(p, RM_CYLINDERS_32), RM_CHILL);
  EXPECT_EQ(rmPrimitiveSetModelFlag(p, RM_SPHERES_8), RM_WHACKED);  // a sphere flag on a cylinder
  RMprimitive* s = rmPrimitiveNew(RM_SPHERES);
  for (int level : {RM_SPHERES_8, RM_SPHERES_32, RM_SPHERES_128, RM_SPHERES_512})
    EXPECT_EQ(rmPrimitiveSetModelFlag(s, level), RM_CHILL);
  EXPECT_EQ(rmPrimitiveSetModelFlag(s, 0), RM_WHACKED);
  EXPECT_EQ(rmPrimitiveSetModelFlag(s, 5), RM_WHACKED);
  EXPECT_EQ(rmPrimitiveGetModelFlag(s), RM_SPHERES_512);
  rmPrimitiveDelete(p);
  rmPrimitiveDelete(s);
}

// A view makes its buffers anew when the scene's structure changes. Setting what a node or
// primitive holds already (a step of a run renews every drawing) leaves the structure as it was;
// a change of how an item is drawn changes it.
TEST(Scene_node, setting_what_is_held_already_leaves_the_structure_as_it_was) {
  RMnode* n = node("Bond");
  RMprimitive* sphere = rmPrimitiveNew(RM_SPHERES);
  rmNodeAddPrimitive(n, sphere);
  const RMvertex3D at{1, 2, 3};
  rmPrimitiveSetVertex3D(sphere, 1, &at, RM_COPY_DATA, nullptr);
  const float zero_and_one[2] = {0.0f, 1.0f}, zero_and_two[2] = {0.0f, 2.0f}, one_and_zero[2] = {1.0f, 0.0f};
  const RMcolor4D plain{0.5f, 0.5f, 0.5f, 1}, other{0.2f, 0.5f, 0.5f, 1}, bright{2.0f, 2.0f, 2.0f, 1},
      brighter{3.0f, 2.0f, 2.0f, 1};
  const struct {
    const char* what;
    std::function<void()> first, again;
    bool changes;  // the second call changes the structure
  } cases[] = {
      {"line width again", [&] { rmNodeSetLineWidth(n, RM_LINEWIDTH_MEDIUM); }, [&] { rmNodeSetLineWidth(n, RM_LINEWIDTH_MEDIUM); }, false},
      {"line width changed", [&] { rmNodeSetLineWidth(n, RM_LINEWIDTH_MEDIUM); }, [&] { rmNodeSetLineWidth(n, RM_LINEWIDTH_HEAVY); }, true},
      {"line style again", [&] { rmNodeSetLineStyle(n, RM_LINES_DOTTED); }, [&] { rmNodeSetLineStyle(n, RM_LINES_DOTTED); }, false},
      {"line style changed", [&] { rmNodeSetLineStyle(n, RM_LINES_DOTTED); }, [&] { rmNodeSetLineStyle(n, RM_LINES_SOLID); }, true},
      {"colour again", [&] { rmNodeSetDiffuseColor(n, &plain); }, [&] { rmNodeSetDiffuseColor(n, &plain); }, false},
      {"colour changed", [&] { rmNodeSetDiffuseColor(n, &plain); }, [&] { rmNodeSetDiffuseColor(n, &other); }, true},
      {"radii with a zero, same zeros", [&] { rmPrimitiveSetRadii(sphere, 2, zero_and_one, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetRadii(sphere, 2, zero_and_two, RM_COPY_DATA, nullptr); }, false},
      {"radii with a zero moved", [&] { rmPrimitiveSetRadii(sphere, 2, zero_and_one, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetRadii(sphere, 2, one_and_zero, RM_COPY_DATA, nullptr); }, true},
      {"radii of another count", [&] { rmPrimitiveSetRadii(sphere, 2, zero_and_one, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetRadii(sphere, 1, one_and_zero, RM_COPY_DATA, nullptr); }, true},
      {"bright colour, bright again", [&] { rmPrimitiveSetColor4D(sphere, 1, &bright, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetColor4D(sphere, 1, &brighter, RM_COPY_DATA, nullptr); }, false},
      {"bright colour, then plain", [&] { rmPrimitiveSetColor4D(sphere, 1, &bright, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetColor4D(sphere, 1, &plain, RM_COPY_DATA, nullptr); }, true},
      {"plain colour, then bright", [&] { rmPrimitiveSetColor4D(sphere, 1, &plain, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetColor4D(sphere, 1, &bright, RM_COPY_DATA, nullptr); }, true},
      {"plain colour, another plain", [&] { rmPrimitiveSetColor4D(sphere, 1, &plain, RM_COPY_DATA, nullptr); },
       [&] { rmPrimitiveSetColor4D(sphere, 1, &other, RM_COPY_DATA, nullptr); }, false},
  };
  for (const auto& c : cases) {
    c.first();
    const std::uint64_t structure = rm_structure_stamp(), content = rm_content_stamp();
    c.again();
    EXPECT_EQ(rm_structure_stamp() != structure, c.changes) << c.what;
    if (std::string(c.what).find("radii") != std::string::npos || std::string(c.what).find("colour,") != std::string::npos) {
      EXPECT_NE(rm_content_stamp(), content) << c.what << ": the new data is sent";
    }
  }
  rmNodeDelete(n);
}

TEST(Scene_node, composite_matrix_turns_about_the_centre_then_translates_up_the_tree) {
  // Camera node: a quarter turn about z through the centre (1, 1, 0), translation -centre;
  // its child moves by (0, 0, 5).
  RMnode* camera = node("Camera");
  RMnode* child = node("Object");
  rmNodeAddChild(camera, child);
  RMmatrix R;
  rmMatrixIdentity(&R);
  R.m[0][0] = 0, R.m[0][1] = 1, R.m[1][0] = -1, R.m[1][1] = 0;
  const RMvertex3D centre{1, 1, 0}, shift{-1, -1, 0}, up{0, 0, 5};
  rmNodeSetRotateMatrix(camera, &R);
  rmNodeSetCenter(camera, &centre);
  rmNodeSetTranslateVector(camera, &shift);
  rmNodeSetTranslateVector(child, &up);

  RMmatrix m;
  ASSERT_EQ(rmNodeGetCompositeModelMatrix(child, &m), RM_CHILL);
  // (2, 1, 0): +5 z in the child; about the centre: (1, 0, 5) turns to (0, 1, 5); back +centre
  // and translated by -centre: (0, 1, 5).
  const RMvertex3D p{2, 1, 0};
  RMvertex3D r;
  rmPointMatrixTransform(&p, &m, &r);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  EXPECT_NEAR(r.z, 5, 1e-6);
  // The centre itself lands on the origin.
  ASSERT_EQ(rmNodeGetCompositeModelMatrix(camera, &m), RM_CHILL);
  rmPointMatrixTransform(&centre, &m, &r);
  EXPECT_NEAR(rmVertex3DMag(&r), 0, 1e-6);

  RMvertex3D got;
  rmNodeGetTranslateVector(camera, &got);
  EXPECT_EQ(got.x, -1.0f);
  const RMvertex3D nan_vector{NAN, 0, 0};
  EXPECT_EQ(rmNodeSetTranslateVector(camera, &nan_vector), RM_WHACKED);
  rmNodeGetTranslateVector(camera, &got);
  EXPECT_EQ(got.x, -1.0f);
  rmSubTreeDelete(camera);
}

TEST(Scene_node, camera_held_by_a_node_is_a_copy_in_both_directions) {
  RMcamera3D* c = rmCamera3DNew();
  const RMvertex3D eye{0, 0, 1000};
  rmCamera3DSetEye(c, &eye);
  rmCamera3DSetFOV(c, 20);
  rmCamera3DSetHither(c, 0.1f);
  rmCamera3DSetYon(c, 500);
  const float vp[4] = {0, 0, 1, 1};
  ASSERT_EQ(rmCamera3DResetAspectRatio(c, vp, 640, 480), RM_CHILL);
  EXPECT_FLOAT_EQ(rmCamera3DGetAspectRatio(c), 640.0f / 480.0f);
  const float half[4] = {0, 0, 0.5f, 1};
  rmCamera3DResetAspectRatio(c, half, 640, 480);
  EXPECT_FLOAT_EQ(rmCamera3DGetAspectRatio(c), 320.0f / 480.0f);

  RMnode* n = node("Camera");
  RMcamera3D* none = reinterpret_cast<RMcamera3D*>(1);
  EXPECT_EQ(rmNodeGetSceneCamera3D(n, &none), RM_WHACKED);
  EXPECT_EQ(none, nullptr);
  ASSERT_EQ(rmNodeSetSceneCamera3D(n, c), RM_CHILL);
  const RMvertex3D moved{0, 0, 50};
  rmCamera3DSetEye(c, &moved);  // the node keeps its own copy
  RMcamera3D* copy = nullptr;
  ASSERT_EQ(rmNodeGetSceneCamera3D(n, &copy), RM_CHILL);
  RMvertex3D e, at;
  rmCamera3DGetEye(copy, &e);
  rmCamera3DGetAt(copy, &at);
  RMvertex3D d;
  rmVertex3DDiff(&e, &at, &d);
  EXPECT_DOUBLE_EQ(rmVertex3DMag(&d), 1000.0);
  EXPECT_FLOAT_EQ(rmCamera3DGetFOV(copy), 20.0f);
  EXPECT_FLOAT_EQ(rmCamera3DGetYon(copy), 500.0f);

  // Nothing that would make the projection singular is taken.
  EXPECT_EQ(rmCamera3DSetYon(copy, 0), RM_WHACKED);
  EXPECT_EQ(rmCamera3DSetFOV(copy, 180), RM_WHACKED);
  EXPECT_EQ(rmCamera3DSetAspectRatio(copy, -1), RM_WHACKED);
  EXPECT_EQ(rmCamera3DResetAspectRatio(copy, vp, 0, 10), RM_WHACKED);
  rmCamera3DDelete(copy);
  rmCamera3DDelete(c);
  rmNodeDelete(n);
}

TEST(Scene_node, fog_lights_and_background_are_held_as_copies) {
  RMfog* fog = rmFogNew();
  ASSERT_EQ(rmFogSetMode(fog, 0x2601 /* GL_LINEAR */), RM_CHILL);
  EXPECT_EQ(rmFogSetMode(fog, 0x1234), RM_WHACKED);
  rmFogSetStartEnd(fog, 47.5f, 60.0f);
  RMnode* n = node("Scene");
  rmNodeSetSceneFog(n, fog);
  rmFogSetStartEnd(fog, 300, 400);
  RMfog* held = nullptr;
  ASSERT_EQ(rmNodeGetSceneFog(n, &held), RM_CHILL);
  float start = 0, end = 0;
  rmFogGetStartEnd(held, &start, &end);
  EXPECT_EQ(start, 47.5f);
  EXPECT_EQ(end, 60.0f);
  EXPECT_EQ(rmFogGetMode(held), 0x2601u);
  rmFogDelete(held);
  rmFogDelete(fog);

  RMlight* light = rmLightNew();
  EXPECT_EQ(rmLightGetType(light), RM_LIGHT_DIRECTIONAL);
  const RMvertex3D dir{-5, 5, -2};
  rmLightSetXYZ(light, &dir);
  EXPECT_EQ(rmNodeSetSceneLight(n, RM_LIGHT1, light), RM_CHILL);
  EXPECT_EQ(rmNodeSetSceneLight(n, RM_LIGHT7 + 1, light), RM_WHACKED);
  rmLightDelete(light);  // the node's copy lives on (the sanitizer build checks)

  const RMcolor4D background{0.6640625f, 0.630859375f, 0.564453125f, 1};
  rmNodeSetSceneBackgroundColor(n, &background);
  RMcolor4D got;
  ASSERT_EQ(rmNodeGetSceneBackgroundColor(n, &got), RM_CHILL);
  EXPECT_EQ(got.g, background.g);
  rmNodeDelete(n);
}

TEST(Scene_node, line_state_and_viewport_are_checked) {
  RMnode* n = node("Bond");
  RMenum style = 0, width = 0;
  EXPECT_EQ(rmNodeGetLineWidth(n, &width), RM_WHACKED);  // inherits
  ASSERT_EQ(rmNodeSetLineWidth(n, RM_LINEWIDTH_4), RM_CHILL);
  ASSERT_EQ(rmNodeSetLineStyle(n, RM_LINES_DOTTED), RM_CHILL);
  rmNodeGetLineWidth(n, &width);
  rmNodeGetLineStyle(n, &style);
  EXPECT_EQ(width, RM_LINEWIDTH_4);
  EXPECT_EQ(style, RM_LINES_DOTTED);
  EXPECT_EQ(rmNodeSetLineWidth(n, 0), RM_WHACKED);
  EXPECT_EQ(rmNodeSetLineStyle(n, RM_LINEWIDTH_1), RM_WHACKED);

  const float whole[4] = {0, 0, 1, 1}, inverted[4] = {0, 0, 0, 1}, outside[4] = {0, 0, 1.5f, 1};
  EXPECT_EQ(rmNodeSetSceneViewport(n, whole), RM_CHILL);
  EXPECT_EQ(rmNodeSetSceneViewport(n, inverted), RM_WHACKED);
  EXPECT_EQ(rmNodeSetSceneViewport(n, outside), RM_WHACKED);
  EXPECT_EQ(rmNodeSetSpecularExponent(n, -1), RM_WHACKED);
  EXPECT_EQ(rmNodeSetSpecularExponent(n, 20), RM_CHILL);
  rmNodeDelete(n);
}

TEST(Scene_node, pipe_without_a_current_context_neither_binds_nor_draws) {
  RMpipe* pipe = rmPipeNew(RM_PIPE_WGL);
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(rmPipeSetProcessingMode(pipe, RM_PIPE_MULTISTAGE), RM_CHILL);
  EXPECT_EQ(rmPipeSetSwapBuffersFunc(pipe, nullptr), RM_CHILL);
  EXPECT_EQ(rmPipeSetWindowSize(pipe, 100, 80), RM_CHILL);
  EXPECT_EQ(rmPipeSetWindowSize(pipe, -1, 80), RM_WHACKED);
  EXPECT_EQ(rmPipeSetContext(pipe, nullptr), RM_CHILL);
  EXPECT_EQ(rmPipeMakeCurrent(pipe), RM_WHACKED);
  RMnode* root = node("Root");
  EXPECT_EQ(rmFrame(pipe, root), RM_WHACKED);
  EXPECT_EQ(rmPipeClose(pipe), RM_CHILL);
  EXPECT_EQ(rmPipeDelete(pipe), RM_CHILL);
  rmNodeDelete(root);
  EXPECT_EQ(rmPipeNew(12345), nullptr);
}

// Not under the address or thread sanitizer: its heap is its own, not the C library's.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A software renderer allocates and frees large blocks every frame: freed at the top of the heap,
// their pages must stay rather than go back to the system and fault in again next frame.
TEST(Scene_node, once_a_pipe_exists_freed_blocks_come_back_without_page_faults) {
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  ASSERT_NE(pipe, nullptr);
  const std::size_t block = 100000, count = 400;  // below the size glibc maps apart; 40 MB in all
  auto faults_of_a_round = [&] {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
      blocks.push_back(static_cast<char*>(std::malloc(block)));
      if (blocks.back()) std::memset(blocks.back(), int(i), block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    getrusage(RUSAGE_SELF, &after);
    return after.ru_minflt - before.ru_minflt;
  };
  faults_of_a_round();
  // Every page given back would fault again: about 10 000 of them.
  EXPECT_LT(faults_of_a_round(), 1000);
  EXPECT_EQ(rmPipeDelete(pipe), RM_CHILL);
}

bool system_lends_huge_pages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// Whether the system has huge pages to lend just now: 8 MB of fresh mapping, asked for in huge
// pages, faults in no more than a tenth of its small pages. Right after a build under load, its
// memory in small pieces, the system may lend none for a while, whatever the process asks.
bool huge_pages_to_lend_now() {
  const std::size_t bytes = 4 * QV::huge_page_bytes;
  void* start = nullptr;
  try {
    start = QV::map_huge_pages(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  std::memset(start, 1, bytes);
  getrusage(RUSAGE_SELF, &after);
  QV::unmap_pages(start, bytes);
  return after.ru_minflt - before.ru_minflt < long(bytes / 4096 / 10);
}

// The first frame of a large model fills a hundred megabytes and more of fresh heap: once a pipe
// exists, that heap comes in huge pages, a fault for each 2 MB rather than each 4 kB.
TEST(Scene_node, once_a_pipe_exists_fresh_heap_blocks_fault_in_huge_pages) {
  if (!system_lends_huge_pages()) GTEST_SKIP() << "the system lends no huge pages";
  if (!huge_pages_to_lend_now()) GTEST_SKIP() << "the system has no huge pages to lend just now";
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  ASSERT_NE(pipe, nullptr);
  // Blocks of Mesa's sizes, from small bins to whole vertex buffers; 96 MB in all, fresh.
  const std::size_t sizes[] = {64 << 10, 1 << 20, 10 << 20};
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  std::vector<char*> blocks;
  std::size_t bytes = 0;
  for (std::size_t size : sizes)
    for (std::size_t taken = 0; taken < (32u << 20); taken += size) {
      blocks.push_back(static_cast<char*>(std::malloc(size)));
      ASSERT_NE(blocks.back(), nullptr);
      std::memset(blocks.back(), 1, size);
      bytes += size;
    }
  getrusage(RUSAGE_SELF, &after);
  for (char* b : blocks) std::free(b);
  // In small pages about 24 000 faults; in huge ones about 50.
  EXPECT_LT(after.ru_minflt - before.ru_minflt, long(bytes / 4096 / 10));
  EXPECT_EQ(rmPipeDelete(pipe), RM_CHILL);
}
// Resident pages of the process, in bytes.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The heap a pipe keeps for the frames goes back to the system when freed memory is released (as
// after a model closes): 80 MB of blocks freed stay resident until then.
TEST(Scene_node, the_heap_kept_for_frames_goes_back_when_freed_memory_is_released) {
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  ASSERT_NE(pipe, nullptr);
  const std::size_t block = 100000, count = 800;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(block)));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), int(i), block);
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
  const std::size_t kept = resident_bytes();
  QV::release_freed_memory();
  EXPECT_LT(resident_bytes() + block * count / 2, kept);
  EXPECT_EQ(rmPipeDelete(pipe), RM_CHILL);
}

#endif

}  // namespace
