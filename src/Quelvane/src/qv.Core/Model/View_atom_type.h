#ifndef QV_MODEL_VIEW_ATOM_TYPE_H
#define QV_MODEL_VIEW_ATOM_TYPE_H

#include "Util/Text.h"

namespace QV {

// One display atom type: the radius and colour an element is drawn with. The further values
// are kept as read; the program uses none of them.
struct View_atom_type {
  Text name;
  double radius = 1.7;  // angstrom
  int red = 255, green = 20, blue = 147;
  double further_1 = 0.0;
  int further_2 = 200, further_3 = 0, further_4 = 0, further_5 = 255, further_6 = 0;
  int further_7 = 255, further_8 = 255, further_9 = 0, further_10 = 30;
  double further_11 = 0.5;

  // One row of the fixed-column table (without its line end). A field is read only when the
  // line reaches its first column; one whose columns hold no number keeps its default.
  static View_atom_type parse_row(const char* line);
};

}  // namespace QV

#endif
