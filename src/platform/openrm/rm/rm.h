#ifndef KM_PLATFORM_RM_H
#define KM_PLATFORM_RM_H

// The scene-graph kit of the 3D views: a C-style interface of nodes, primitives, cameras, lights,
// fog, a render pipe and picking, on plain OpenGL of the compatibility profile (fixed function,
// with spheres and cylinders ray-cast in GLSL where the context has it).
//
// The scene is plain data. Nodes, primitives, cameras, lights and fog exist without any OpenGL
// context; only rmFrame touches OpenGL, and only when a context is current. Picking (rmFramePick)
// is computed from the scene itself: rays against spheres and cylinders, screen distance for lines.
//
// Conventions:
// - Routines that can fail answer RM_CHILL (1) on success and RM_WHACKED (-1) on failure; routines
//   that make an object answer null on failure. A null argument is a failure, never a crash.
// - Matrices act on row vectors: a point p becomes p * M, so R * M applies R first, then M.
//   m[3][0..2] holds the translation.
// - Setters copy what they are given (RM_COPY_DATA); a getter of a scene parameter that answers an
//   object (rmNodeGetSceneCamera3D) hands the caller a copy to release.
//
// Ownership of nodes (explicit, so that nothing is deleted twice and nothing leaks):
// - A node belongs to whoever made it, and its primitives and scene parameters belong to the node.
// - A node hangs under at most one parent. rmNodeAddChild answers RM_WHACKED for a node that already
//   hangs under another parent or for a child that is an ancestor of the parent (no cycles).
// - rmNodeDelete deletes one node and its primitives; it first takes the node off its parent and
//   detaches its children, which stay alive for their owners.
// - rmSubTreeDelete deletes the node and the descendants that belong to the tree. A node carrying
//   client data (rmNodeSetClientData) belongs to its client: it is detached, with its own subtree
//   untouched, and its client deletes it later. A view's tree thus never deletes the atom and bond
//   nodes of the model visuals that hang under it.
// - rmNodeRemoveChild only reads the child: it answers RM_WHACKED when the child does not hang under
//   that parent, so a client whose parent has already been deleted can still let go of its node.

#include <cstddef>

typedef int RMenum;

enum : int {
  RM_WHACKED = -1,
  RM_CHILL = 1,
  RM_FALSE = 0,
  RM_TRUE = 1,

  // Data passed to setters is copied.
  RM_COPY_DATA = 0x0100,
  RM_DONT_COPY_DATA = 0x0101,

  // Pipe targets and processing modes (all behave alike here: one context, one thread).
  RM_PIPE_GLX = 0x0200,
  RM_PIPE_WGL = 0x0201,
  RM_PIPE_CR = 0x0202,
  RM_PIPE_NOPLATFORM = 0x0203,
  RM_PIPE_SERIAL = 0x0210,
  RM_PIPE_MULTISTAGE = 0x0211,
  RM_PIPE_MULTISTAGE_PARALLEL = 0x0212,

  // Render passes of a node.
  RM_RENDERPASS_3D = 0x0300,
  RM_RENDERPASS_2D = 0x0301,
  RM_RENDERPASS_ALL = 0x0302,
  RM_RENDERPASS_OPAQUE = 0x0310,
  RM_RENDERPASS_TRANSPARENT = 0x0311,

  // Primitive kinds.
  RM_SPHERES = 0x0400,
  RM_CYLINDERS = 0x0401,
  RM_LINES = 0x0402,  // disjoint segments: vertices 0-1, 2-3, ...

  // Model flags: sphere tessellation (level k is 2 * 4^k triangles) and cylinder facets.
  RM_SPHERES_8 = 1,
  RM_SPHERES_32 = 2,
  RM_SPHERES_128 = 3,
  RM_SPHERES_512 = 4,
  RM_CYLINDERS_4 = 0x0504,
  RM_CYLINDERS_8 = 0x0508,
  RM_CYLINDERS_16 = 0x0510,
  RM_CYLINDERS_32 = 0x0520,
  RM_CYLINDERS_64 = 0x0540,
  RM_CYLINDERS_128 = 0x0580,

  // Shaders.
  RM_SHADER_SMOOTH = 0x0600,
  RM_SHADER_FLAT = 0x0601,
  RM_SHADER_NOLIGHT = 0x0602,

  // Polygon faces, draw modes, culling and winding.
  RM_FRONT = 0x0700,
  RM_BACK = 0x0701,
  RM_FRONT_AND_BACK = 0x0702,
  RM_POINT = 0x0710,
  RM_LINE = 0x0711,
  RM_FILL = 0x0712,
  RM_CULL_NONE = 0x0720,
  RM_CULL_FRONT = 0x0721,
  RM_CULL_BACK = 0x0722,
  RM_CULL_FRONT_AND_BACK = 0x0723,
  RM_CCW = 0x0730,
  RM_CW = 0x0731,

  // Line styles: the dotted stipple is factor 1, pattern 0x1111 (one pixel in four).
  RM_LINES_SOLID = 0x0800,
  RM_LINES_DASHED = 0x0801,         // factor 1, pattern 0xF0F0
  RM_LINES_DOTTED = 0x0802,         // factor 1, pattern 0x1111
  RM_LINES_DOT_DASH = 0x0803,       // factor 1, pattern 0x1C47
  RM_LINES_DASH_DASH_DOT = 0x0804,  // factor 1, pattern 0xFAFA

  // Line widths in pixels.
  RM_LINEWIDTH_1 = 0x0901,
  RM_LINEWIDTH_2 = 0x0902,
  RM_LINEWIDTH_3 = 0x0903,
  RM_LINEWIDTH_4 = 0x0904,
  RM_LINEWIDTH_5 = 0x0905,
  RM_LINEWIDTH_6 = 0x0906,
  RM_LINEWIDTH_7 = 0x0907,
  RM_LINEWIDTH_8 = 0x0908,
  RM_LINEWIDTH_NARROW = RM_LINEWIDTH_1,
  RM_LINEWIDTH_MEDIUM = RM_LINEWIDTH_2,
  RM_LINEWIDTH_HEAVY = RM_LINEWIDTH_4,

  // Camera projections.
  RM_PROJECTION_PERSPECTIVE = 0x0A00,

  // Lights: the eight scene lights of a node, and light kinds.
  RM_LIGHT0 = 0x0B00,
  RM_LIGHT1 = 0x0B01,
  RM_LIGHT2 = 0x0B02,
  RM_LIGHT3 = 0x0B03,
  RM_LIGHT4 = 0x0B04,
  RM_LIGHT5 = 0x0B05,
  RM_LIGHT6 = 0x0B06,
  RM_LIGHT7 = 0x0B07,
  RM_LIGHT_DIRECTIONAL = 0x0B10
};

struct RMvertex2D {
  float x, y;
};
struct RMvertex3D {
  float x, y, z;
};
struct RMcolor3D {
  float r, g, b;
};
struct RMcolor4D {
  float r, g, b, a;
};
struct RMmatrix {
  float m[4][4];
};

class QOpenGLContext;
class QSurface;

struct RMnode;
struct RMprimitive;
struct RMpipe;
struct RMpick;
struct RMcamera3D;
struct RMlight;
struct RMlightModel;
struct RMfog;

// ---- Kit ----
// Prepares the kit once per process (shared tessellations are built lazily per context); safe to
// call again.
RMenum rmInit();
RMenum rmFinish();

// ---- Vertex arithmetic (single precision) ----
RMenum rmVertex3DDiff(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* result);   // a - b
RMenum rmVertex3DSum(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* result);    // a + b
RMenum rmVertex3DCross(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* result);  // a x b
double rmVertex3DDot(const RMvertex3D* a, const RMvertex3D* b);
double rmVertex3DMag(const RMvertex3D* a);
// Makes a unit vector; a zero vector stays zero and answers RM_WHACKED.
RMenum rmVertex3DNormalize(RMvertex3D* a);
// Normalises and answers the former length through magnitude (may be null).
RMenum rmVertex3DMagNormalize(RMvertex3D* a, double* magnitude);

// ---- Matrices ----
RMenum rmMatrixIdentity(RMmatrix* m);
RMenum rmMatrixCopy(RMmatrix* dst, const RMmatrix* src);
RMenum rmMatrixSetValue(RMmatrix* m, int row, int col, float value);
float rmMatrixGetValue(const RMmatrix* m, int row, int col);
RMenum rmMatrixMultiply(const RMmatrix* a, const RMmatrix* b, RMmatrix* result);  // a * b
RMenum rmMatrixTranspose(const RMmatrix* src, RMmatrix* dst);
// General inverse; RM_WHACKED for a singular matrix (dst untouched).
RMenum rmMatrixInverse(const RMmatrix* src, RMmatrix* dst);
// dst = [src 1] * m, no division by w (an affine transform of a point).
RMenum rmPointMatrixTransform(const RMvertex3D* src, const RMmatrix* m, RMvertex3D* dst);

// ---- Arc ball ----
// The rotation that turns the point (x1, y1) on the unit arc-ball sphere to (x2, y2) (normalised
// window coordinates, y up; points outside the unit circle lie on its rim). Identical points give
// the identity.
void rmauxArcBall(const float* x1, const float* y1, const float* x2, const float* y2, RMmatrix* result);

// ---- Cameras ----
// A new camera holds the defaults: eye (0, 0, 1), look-at (0, 0, 0), up (0, 1, 0), near 0.1,
// far 10, field of view 45 degrees (full vertical angle), aspect ratio 1, perspective.
RMcamera3D* rmCamera3DNew();
RMenum rmCamera3DDelete(RMcamera3D* c);
RMenum rmDefaultCamera3D(RMcamera3D* c);
RMenum rmCamera3DSetEye(RMcamera3D* c, const RMvertex3D* eye);
RMenum rmCamera3DGetEye(const RMcamera3D* c, RMvertex3D* eye);
RMenum rmCamera3DSetAt(RMcamera3D* c, const RMvertex3D* at);
RMenum rmCamera3DGetAt(const RMcamera3D* c, RMvertex3D* at);
RMenum rmCamera3DSetUpVector(RMcamera3D* c, const RMvertex3D* up);
RMenum rmCamera3DGetUpVector(const RMcamera3D* c, RMvertex3D* up);
RMenum rmCamera3DSetHither(RMcamera3D* c, float hither);
float rmCamera3DGetHither(const RMcamera3D* c);
RMenum rmCamera3DSetYon(RMcamera3D* c, float yon);
float rmCamera3DGetYon(const RMcamera3D* c);
RMenum rmCamera3DSetFOV(RMcamera3D* c, float degrees);
float rmCamera3DGetFOV(const RMcamera3D* c);
RMenum rmCamera3DSetAspectRatio(RMcamera3D* c, float aspect);
float rmCamera3DGetAspectRatio(const RMcamera3D* c);
RMenum rmCamera3DSetProjection(RMcamera3D* c, RMenum projection);
RMenum rmCamera3DGetProjection(const RMcamera3D* c);
// Aspect ratio of the viewport fraction vp (xmin, ymin, xmax, ymax of 0..1) of a w x h window.
RMenum rmCamera3DResetAspectRatio(RMcamera3D* c, const float* vp, int width, int height);

// ---- Lights and the light model ----
// A new light: directional, direction (0, 0, 1), ambient black, diffuse and specular white.
RMlight* rmLightNew();
RMenum rmLightDelete(RMlight* l);
RMenum rmLightSetType(RMlight* l, RMenum type);
RMenum rmLightGetType(const RMlight* l);
// Null colours leave that colour as it was.
RMenum rmLightSetColor(RMlight* l, const RMcolor4D* ambient, const RMcolor4D* diffuse, const RMcolor4D* specular);
RMenum rmLightGetColor(const RMlight* l, RMcolor4D* ambient, RMcolor4D* diffuse, RMcolor4D* specular);
// The light's direction, pointing from the scene toward the light.
RMenum rmLightSetXYZ(RMlight* l, const RMvertex3D* xyz);
RMenum rmLightGetXYZ(const RMlight* l, RMvertex3D* xyz);

// A new light model: ambient (0.2, 0.2, 0.2, 1), one-sided, infinite viewer.
RMlightModel* rmLightModelNew();
RMenum rmLightModelDelete(RMlightModel* m);
RMenum rmLightModelSetAmbient(RMlightModel* m, const RMcolor4D* ambient);
RMenum rmLightModelGetAmbient(const RMlightModel* m, RMcolor4D* ambient);
RMenum rmLightModelSetTwoSided(RMlightModel* m, RMenum on);
RMenum rmLightModelSetLocalViewer(RMlightModel* m, RMenum on);

// ---- Fog ----
// A new fog: mode GL_EXP, density 1, start 0, end 1, colour (0, 0, 0, 0). Mode is an OpenGL
// fog mode (GL_LINEAR, GL_EXP, GL_EXP2).
RMfog* rmFogNew();
RMenum rmFogDelete(RMfog* f);
RMenum rmFogSetMode(RMfog* f, unsigned int gl_mode);
unsigned int rmFogGetMode(const RMfog* f);
RMenum rmFogSetColor(RMfog* f, const RMcolor4D* colour);
RMenum rmFogGetColor(const RMfog* f, RMcolor4D* colour);
RMenum rmFogSetDensity(RMfog* f, float density);
float rmFogGetDensity(const RMfog* f);
RMenum rmFogSetStartEnd(RMfog* f, float start, float end);
RMenum rmFogGetStartEnd(const RMfog* f, float* start, float* end);

// ---- Primitives ----
RMprimitive* rmPrimitiveNew(RMenum kind);
// Deletes a primitive that no node holds; one added to a node is deleted with the node.
RMenum rmPrimitiveDelete(RMprimitive* p);
RMenum rmPrimitiveGetType(const RMprimitive* p);
// Setters copy the data (the copy mode and release function are accepted for the kit's signature;
// data is always copied and the release function, when given, is called on the caller's array at
// once for RM_DONT_COPY_DATA).
RMenum rmPrimitiveSetVertex3D(RMprimitive* p, int n, const RMvertex3D* v, RMenum copy, void (*release)(void*));
RMenum rmPrimitiveSetNormal3D(RMprimitive* p, int n, const RMvertex3D* v, RMenum copy, void (*release)(void*));
// Colours: one for the whole primitive, one per item (sphere, cylinder, segment) or one per vertex.
RMenum rmPrimitiveSetColor4D(RMprimitive* p, int n, const RMcolor4D* c, RMenum copy, void (*release)(void*));
// Radii: one for all, or one per sphere or cylinder.
RMenum rmPrimitiveSetRadii(RMprimitive* p, int n, const float* radii, RMenum copy, void (*release)(void*));
// Sphere tessellation (RM_SPHERES_8 ... RM_SPHERES_512) or cylinder facets (RM_CYLINDERS_4 ...).
RMenum rmPrimitiveSetModelFlag(RMprimitive* p, int flag);
int rmPrimitiveGetModelFlag(const RMprimitive* p);
int rmPrimitiveGetNVertices(const RMprimitive* p);
RMenum rmPrimitiveGetVertex3D(const RMprimitive* p, int* n, const RMvertex3D** v);

// ---- Nodes ----
RMnode* rmNodeNew(const char* name, RMenum renderpass_dims, RMenum renderpass_opacity);
RMenum rmNodeDelete(RMnode* n);
RMenum rmSubTreeDelete(RMnode* n);
// The node's name as a new string the caller frees with free(); null for a null node.
char* rmNodeGetName(const RMnode* n);
RMenum rmNodeAddChild(RMnode* parent, RMnode* child);
RMenum rmNodeRemoveChild(RMnode* parent, RMnode* child);
RMenum rmNodeRemoveAllChildren(RMnode* n);
int rmNodeGetNumChildren(const RMnode* n);
RMnode* rmNodeGetIthChild(const RMnode* n, int i);
RMnode* rmNodeGetParent(const RMnode* n);
RMenum rmNodeAddPrimitive(RMnode* n, RMprimitive* p);
int rmNodeGetNumPrims(const RMnode* n);
RMprimitive* rmNodeGetPrimitive(const RMnode* n, int i);
// Client data: not owned by the node; the release function, when given, is called with the node
// and the data when the node is deleted. A node with client data belongs to its client (see above).
RMenum rmNodeSetClientData(RMnode* n, void* data, void (*release)(RMnode*, void*));
void* rmNodeGetClientData(const RMnode* n);

// Transforms: a point p of the node becomes (p - centre) * rotate + centre + translate in the
// parent's space.
RMenum rmNodeSetRotateMatrix(RMnode* n, const RMmatrix* m);
RMenum rmNodeGetRotateMatrix(const RMnode* n, RMmatrix* m);
RMenum rmNodeSetTranslateVector(RMnode* n, const RMvertex3D* v);
RMenum rmNodeGetTranslateVector(const RMnode* n, RMvertex3D* v);
RMenum rmNodeSetCenter(RMnode* n, const RMvertex3D* c);
RMenum rmNodeGetCenter(const RMnode* n, RMvertex3D* c);
// This node's transform followed by those of its ancestors up to the root.
RMenum rmNodeGetCompositeModelMatrix(const RMnode* n, RMmatrix* m);
RMenum rmNodeSetBoundingBox(RMnode* n, const RMvertex3D* bmin, const RMvertex3D* bmax);
RMenum rmNodeGetBoundingBox(const RMnode* n, RMvertex3D* bmin, RMvertex3D* bmax);

// Render state, inherited by the subtree.
RMenum rmNodeSetAmbientColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeSetDiffuseColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeSetSpecularColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeSetEmissiveColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeSetUnlitColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeSetSpecularExponent(RMnode* n, float exponent);
RMenum rmNodeSetNormalizeNormals(RMnode* n, RMenum on);
RMenum rmNodeSetShader(RMnode* n, RMenum shader);
RMenum rmNodeSetPolygonDrawMode(RMnode* n, RMenum face, RMenum mode);
RMenum rmNodeSetPolygonCullMode(RMnode* n, RMenum mode);
RMenum rmNodeSetFrontFace(RMnode* n, RMenum winding);
RMenum rmNodeSetLineStyle(RMnode* n, RMenum style);
RMenum rmNodeGetLineStyle(const RMnode* n, RMenum* style);
RMenum rmNodeSetLineWidth(RMnode* n, RMenum width);
RMenum rmNodeGetLineWidth(const RMnode* n, RMenum* width);

// Scene parameters (copied in; released with the node).
RMenum rmNodeSetSceneViewport(RMnode* n, const float* vp);  // xmin, ymin, xmax, ymax of 0..1
RMenum rmNodeGetSceneViewport(const RMnode* n, float* vp);
RMenum rmNodeSetSceneCamera3D(RMnode* n, const RMcamera3D* c);
// A copy of the node's camera for the caller to release (rmCamera3DDelete); RM_WHACKED and null
// when the node holds no camera.
RMenum rmNodeGetSceneCamera3D(const RMnode* n, RMcamera3D** copy);
RMenum rmNodeSetSceneBackgroundColor(RMnode* n, const RMcolor4D* c);
RMenum rmNodeGetSceneBackgroundColor(const RMnode* n, RMcolor4D* c);
// A null light removes that light.
RMenum rmNodeSetSceneLight(RMnode* n, RMenum which, const RMlight* l);
RMenum rmNodeSetSceneLightModel(RMnode* n, const RMlightModel* m);
RMenum rmNodeSetSceneFog(RMnode* n, const RMfog* f);
// A copy of the node's fog for the caller to release; RM_WHACKED when the node holds none.
RMenum rmNodeGetSceneFog(const RMnode* n, RMfog** copy);

// ---- Pipe ----
// The pipe draws into the OpenGL context current when it is made current: Qt's QGLWidget or
// QOpenGLWidget makes its context current around its GL hooks, and the pipe adopts it.
RMpipe* rmPipeNew(RMenum target);
// Deletes the pipe (closing it first when still open).
RMenum rmPipeDelete(RMpipe* p);
RMenum rmPipeClose(RMpipe* p);
RMenum rmPipeSetProcessingMode(RMpipe* p, RMenum mode);
RMenum rmPipeGetProcessingMode(const RMpipe* p);
// The kit never swaps buffers itself; a swap function, when given, is called after each frame.
RMenum rmPipeSetSwapBuffersFunc(RMpipe* p, void (*swap)(const RMpipe*));
// The context to draw with, or null to adopt the context current at rmPipeMakeCurrent.
RMenum rmPipeSetContext(RMpipe* p, QOpenGLContext* context);
// The surface (a QWindow or QOffscreenSurface) the context is made current on, or null; and the size
// (zero allowed: a collapsed view draws and picks nothing).
RMenum rmPipeSetWindow(RMpipe* p, QSurface* surface, int width, int height);
RMenum rmPipeSetWindowSize(RMpipe* p, int width, int height);
RMenum rmPipeGetWindowSize(const RMpipe* p, int* width, int* height);
// Binds the pipe: with no context set, adopts the current one (RM_WHACKED when none is current);
// with a context and a surface, makes it current on the surface.
RMenum rmPipeMakeCurrent(RMpipe* p);
// Recorded only: the kit keeps its shared sphere and cylinder meshes in buffer objects whatever
// this says (under Mesa they draw faster than display lists), so frames look the same either way.
RMenum rmPipeSetDisplayListEnable(RMpipe* p, RMenum on);
RMenum rmPipeGetDisplayListEnable(const RMpipe* p);

// Whether spheres of the finest level and cylinders of 32 or more facets are ray-cast in shaders,
// and spheres of coarser levels drawn as instances of their level's mesh from GPU buffers (on by
// default; where the context has no GLSL or a shader fails they are drawn from meshes anyway).
// Off draws every sphere and cylinder from meshes, one at a time; the picture is the same within
// the difference between a tessellated and an exact surface (coarse levels keep their facets).
RMenum rmPipeSetImpostors(RMpipe* p, RMenum on);
RMenum rmPipeGetImpostors(const RMpipe* p);
// Whether ray-cast spheres are drawn in two passes, their depth first and then their colour only
// where they show (on by default; used where the depth buffer is single-sampled and can be read
// back). A rasteriser that runs every fragment of a shader writing its own depth then lights
// only the visible ones. The picture is the same either way.
RMenum rmPipeSetImpostorDepthPass(RMpipe* p, RMenum on);
// RM_TRUE when the pipe's last frame drew spheres in two passes.
RMenum rmPipeGetImpostorDepthPassUsed(const RMpipe* p);

// ---- Frames and picking ----
// Renders the tree under root through the pipe into its current context. RM_WHACKED when the pipe
// has no bound context that is current. A frame that runs out of memory throws std::bad_alloc,
// having dropped what it had built and left the context's state as it found it.
RMenum rmFrame(RMpipe* p, RMnode* root);
// Sends the data of the tree's primitives changed since the pipe's last frame to the GL ahead of
// the next rmFrame, which then has that much less to do; through the pipe's current context. The
// number of items sent: none where the tree or its structure changed since the last frame (the
// frame builds anew) or the context is not current. Throws std::bad_alloc as rmFrame does.
int rmFrameRefresh(RMpipe* p, RMnode* root);
// The nearest node under window point (x, y) (pixels, y down from the top, as Qt gives them) in
// the tree under root as the pipe would draw it; null when nothing lies there. No GL needed.
RMpick* rmFramePick(RMpipe* p, RMnode* root, int x, int y);
RMnode* rmPickedNode(const RMpick* pick);
RMprimitive* rmPickedPrimitive(const RMpick* pick);
int rmPickedPrimitiveIndex(const RMpick* pick);
// Depth of the hit in 0..1 (as the depth buffer would hold it).
float rmPickedPrimitiveZval(const RMpick* pick);
RMenum rmPickDelete(RMpick* pick);

#endif
