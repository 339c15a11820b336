#ifndef KM_PLATFORM_RM_RESOLVED_STATE_H
#define KM_PLATFORM_RM_RESOLVED_STATE_H

// The render state in force at a node, every inherited field resolved to a value.

#include "rm_scene_data.h"

// Every inherited field resolved to a value.
struct Rm_resolved_state {
  RMcolor4D diffuse{0.8f, 0.8f, 0.8f, 1.0f};
  RMcolor4D specular{0.0f, 0.0f, 0.0f, 1.0f};
  RMcolor4D emissive{0.0f, 0.0f, 0.0f, 1.0f};
  RMcolor4D unlit{1.0f, 1.0f, 1.0f, 1.0f};
  float specular_exponent = 0.0f;
  int normalize = 0;  // int, not bool: the struct has no padding, so it compares with memcmp
  RMenum shader = RM_SHADER_SMOOTH;
  RMenum front_mode = RM_FILL, back_mode = RM_FILL;
  RMenum cull = RM_CULL_NONE;
  RMenum front_face = RM_CCW;
  RMenum line_style = RM_LINES_SOLID;
  RMenum line_width = RM_LINEWIDTH_1;

  void merge(const Rm_render_state& s) {
    if (s.diffuse) diffuse = *s.diffuse;
    if (s.specular) specular = *s.specular;
    if (s.emissive) emissive = *s.emissive;
    if (s.unlit) unlit = *s.unlit;
    if (s.specular_exponent) specular_exponent = *s.specular_exponent;
    if (s.normalize) normalize = *s.normalize ? 1 : 0;
    if (s.shader) shader = *s.shader;
    if (s.front_mode) front_mode = *s.front_mode;
    if (s.back_mode) back_mode = *s.back_mode;
    if (s.cull) cull = *s.cull;
    if (s.front_face) front_face = *s.front_face;
    if (s.line_style) line_style = *s.line_style;
    if (s.line_width) line_width = *s.line_width;
  }
};

#endif
