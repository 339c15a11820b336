#ifndef KESTRANE_QT_SHOW_MONITOR_H
#define KESTRANE_QT_SHOW_MONITOR_H

#include "Controller/Shell_commands.h"

namespace QV {

// Brings the monitors panel forward, making it on first use.
class Qt_show_monitor : public Show_monitor {
 public:
  void execute() override;
  Qt_show_monitor* clone() const override { return new Qt_show_monitor; }
};

}  // namespace QV

#endif
