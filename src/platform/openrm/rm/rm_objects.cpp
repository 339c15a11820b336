// Cameras, lights, the light model and fog: small value objects that nodes hold copies of.

#include "rm_scene_data.h"

#include <cmath>

// The caller owns the result and frees it with rmCamera3DDelete.
RMcamera3D* rmCamera3DNew() { return new RMcamera3D; }

RMenum rmCamera3DDelete(RMcamera3D* c) {
  if (!c) return RM_WHACKED;
  delete c;
  return RM_CHILL;
}

RMenum rmDefaultCamera3D(RMcamera3D* c) {
  if (!c) return RM_WHACKED;
  *c = RMcamera3D();
  return RM_CHILL;
}

// Set and get one field of an object, failing on a null object or argument.
template <class Object, class Value>
static RMenum set_field(Object* o, Value Object::*field, const Value* v) {
  // A null object or a null value fails and leaves the field unchanged.
  if (!o || !v) return RM_WHACKED;
  o->*field = *v;
  return RM_CHILL;
}

// Copies the field out. On failure *v is not written.
template <class Object, class Value>
static RMenum get_field(const Object* o, Value Object::*field, Value* v) {
  if (!o || !v) return RM_WHACKED;
  *v = o->*field;
  return RM_CHILL;
}

// A null pointer counts as not finite, so the setters below reject a null vector before set_field
// sees it. A NaN or infinity in any one component also rejects it.
static bool finite(const RMvertex3D* v) {
  return v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

// The eye, at and up setters all refuse non-finite vectors and keep the old value.
RMenum rmCamera3DSetEye(RMcamera3D* c, const RMvertex3D* v) {
  return finite(v) ? set_field(c, &RMcamera3D::eye, v) : RM_WHACKED;
}
RMenum rmCamera3DGetEye(const RMcamera3D* c, RMvertex3D* v) { return get_field(c, &RMcamera3D::eye, v); }
RMenum rmCamera3DSetAt(RMcamera3D* c, const RMvertex3D* v) {
  return finite(v) ? set_field(c, &RMcamera3D::at, v) : RM_WHACKED;
}
RMenum rmCamera3DGetAt(const RMcamera3D* c, RMvertex3D* v) { return get_field(c, &RMcamera3D::at, v); }
RMenum rmCamera3DSetUpVector(RMcamera3D* c, const RMvertex3D* v) {
  return finite(v) ? set_field(c, &RMcamera3D::up, v) : RM_WHACKED;
}
RMenum rmCamera3DGetUpVector(const RMcamera3D* c, RMvertex3D* v) { return get_field(c, &RMcamera3D::up, v); }

// Positive finite values only: a zero or negative plane, angle or ratio would give a singular
// projection.
static RMenum set_positive(RMcamera3D* c, float RMcamera3D::*field, float v) {
  // NaN fails the v > 0 test as well. For example, 0.0f or -1 is rejected and 0.1f is stored.
  if (!c || !(v > 0.0f) || !std::isfinite(v)) return RM_WHACKED;
  c->*field = v;
  return RM_CHILL;
}

RMenum rmCamera3DSetHither(RMcamera3D* c, float v) { return set_positive(c, &RMcamera3D::hither, v); }
// These getters return 0.0f for a null camera. 0.0f is a value set_positive never stores.
float rmCamera3DGetHither(const RMcamera3D* c) { return c ? c->hither : 0.0f; }
RMenum rmCamera3DSetYon(RMcamera3D* c, float v) { return set_positive(c, &RMcamera3D::yon, v); }
float rmCamera3DGetYon(const RMcamera3D* c) { return c ? c->yon : 0.0f; }
RMenum rmCamera3DSetFOV(RMcamera3D* c, float v) {
  // Accepts a value only in the open range 0 to 180. Exactly 180 is refused before set_positive
  // runs.
  return v < 180.0f ? set_positive(c, &RMcamera3D::fov, v) : RM_WHACKED;
}
float rmCamera3DGetFOV(const RMcamera3D* c) { return c ? c->fov : 0.0f; }
RMenum rmCamera3DSetAspectRatio(RMcamera3D* c, float v) { return set_positive(c, &RMcamera3D::aspect, v); }
float rmCamera3DGetAspectRatio(const RMcamera3D* c) { return c ? c->aspect : 0.0f; }

RMenum rmCamera3DSetProjection(RMcamera3D* c, RMenum p) {
  // Only perspective is accepted. Any other projection fails and leaves the camera unchanged.
  if (!c || p != RM_PROJECTION_PERSPECTIVE) return RM_WHACKED;  // the views look in perspective only
  c->projection = p;
  return RM_CHILL;
}

// A null camera returns RM_WHACKED in place of a projection value.
RMenum rmCamera3DGetProjection(const RMcamera3D* c) { return c ? c->projection : RM_WHACKED; }

// The ratio is (vp[2] - vp[0]) times width over (vp[3] - vp[1]) times height. For example, vp
// {0,0,1,1} on an 800×600 window gives 800/600, about 1.33. A zero or negative width share is
// refused by set_positive.
RMenum rmCamera3DResetAspectRatio(RMcamera3D* c, const float* vp, int width, int height) {
  if (!c || !vp || width <= 0 || height <= 0) return RM_WHACKED;
  const float w = (vp[2] - vp[0]) * float(width);
  const float h = (vp[3] - vp[1]) * float(height);
  // A zero, negative or NaN height fails here, before the division.
  if (!(h > 0.0f)) return RM_WHACKED;
  return rmCamera3DSetAspectRatio(c, w / h);
}

RMlight* rmLightNew() { return new RMlight; }

RMenum rmLightDelete(RMlight* l) {
  if (!l) return RM_WHACKED;
  delete l;
  return RM_CHILL;
}

RMenum rmLightSetType(RMlight* l, RMenum type) {
  // Only directional lights are accepted. Any other type fails and keeps the current one.
  if (!l || type != RM_LIGHT_DIRECTIONAL) return RM_WHACKED;  // the views light with directions only
  l->type = type;
  return RM_CHILL;
}

RMenum rmLightGetType(const RMlight* l) { return l ? l->type : RM_WHACKED; }

// A null colour argument skips that term, so one colour can be set without touching the others.
RMenum rmLightSetColor(RMlight* l, const RMcolor4D* ambient, const RMcolor4D* diffuse, const RMcolor4D* specular) {
  if (!l) return RM_WHACKED;
  if (ambient) l->ambient = *ambient;
  if (diffuse) l->diffuse = *diffuse;
  if (specular) l->specular = *specular;
  return RM_CHILL;
}

// Each null output pointer is skipped, so a caller can read only the colours it needs.
RMenum rmLightGetColor(const RMlight* l, RMcolor4D* ambient, RMcolor4D* diffuse, RMcolor4D* specular) {
  if (!l) return RM_WHACKED;
  if (ambient) *ambient = l->ambient;
  if (diffuse) *diffuse = l->diffuse;
  if (specular) *specular = l->specular;
  return RM_CHILL;
}

// A null or non-finite position is refused and the old one is kept.
RMenum rmLightSetXYZ(RMlight* l, const RMvertex3D* v) {
  return finite(v) ? set_field(l, &RMlight::xyz, v) : RM_WHACKED;
}
RMenum rmLightGetXYZ(const RMlight* l, RMvertex3D* v) { return get_field(l, &RMlight::xyz, v); }

RMlightModel* rmLightModelNew() { return new RMlightModel; }

RMenum rmLightModelDelete(RMlightModel* m) {
  if (!m) return RM_WHACKED;
  delete m;
  return RM_CHILL;
}

RMenum rmLightModelSetAmbient(RMlightModel* m, const RMcolor4D* c) { return set_field(m, &RMlightModel::ambient, c); }
RMenum rmLightModelGetAmbient(const RMlightModel* m, RMcolor4D* c) { return get_field(m, &RMlightModel::ambient, c); }

RMenum rmLightModelSetTwoSided(RMlightModel* m, RMenum on) {
  if (!m) return RM_WHACKED;
  // Any value other than RM_TRUE, including an unknown enum, turns the flag off.
  m->two_sided = on == RM_TRUE;
  return RM_CHILL;
}

RMenum rmLightModelSetLocalViewer(RMlightModel* m, RMenum on) {
  if (!m) return RM_WHACKED;
  m->local_viewer = on == RM_TRUE;
  return RM_CHILL;
}

RMfog* rmFogNew() { return new RMfog; }

RMenum rmFogDelete(RMfog* f) {
  if (!f) return RM_WHACKED;
  delete f;
  return RM_CHILL;
}

RMenum rmFogSetMode(RMfog* f, unsigned int mode) {
  // GL_LINEAR, GL_EXP, GL_EXP2
  if (!f || (mode != 0x2601 && mode != 0x0800 && mode != 0x0801)) return RM_WHACKED;
  f->mode = mode;
  return RM_CHILL;
}

// A null fog returns 0, which is none of the accepted modes.
unsigned int rmFogGetMode(const RMfog* f) { return f ? f->mode : 0u; }

RMenum rmFogSetColor(RMfog* f, const RMcolor4D* c) { return set_field(f, &RMfog::colour, c); }
RMenum rmFogGetColor(const RMfog* f, RMcolor4D* c) { return get_field(f, &RMfog::colour, c); }

RMenum rmFogSetDensity(RMfog* f, float d) {
  // Zero is allowed. A negative, NaN or infinite density is refused.
  if (!f || !(d >= 0.0f) || !std::isfinite(d)) return RM_WHACKED;
  f->density = d;
  return RM_CHILL;
}

float rmFogGetDensity(const RMfog* f) { return f ? f->density : 0.0f; }

RMenum rmFogSetStartEnd(RMfog* f, float start, float end) {
  // Only finiteness is checked, so start may exceed end. If either value fails, neither is stored.
  if (!f || !std::isfinite(start) || !std::isfinite(end)) return RM_WHACKED;
  f->start = start;
  f->end = end;
  return RM_CHILL;
}

// Either output pointer may be null, in which case it is skipped.
RMenum rmFogGetStartEnd(const RMfog* f, float* start, float* end) {
  if (!f) return RM_WHACKED;
  if (start) *start = f->start;
  if (end) *end = f->end;
  return RM_CHILL;
}
