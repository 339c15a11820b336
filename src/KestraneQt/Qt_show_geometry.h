#ifndef KESTRANE_QT_SHOW_GEOMETRY_H
#define KESTRANE_QT_SHOW_GEOMETRY_H

#include "Controller/Shell_commands.h"

namespace QV {

// Brings the geometry panel forward, making it first when there is none.
class Qt_show_geometry : public Show_geometry {
 public:
  void execute() override;
  Qt_show_geometry* clone() const override { return new Qt_show_geometry; }
};

}  // namespace QV

#endif
