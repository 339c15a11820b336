#ifndef QV_MEASURES_MONITOR_MONITOR_PRESENTATION_H
#define QV_MEASURES_MONITOR_MONITOR_PRESENTATION_H

#include "Util/DbC.h"

namespace QV {

class Monitor;

// The output of a monitor (a table file). The monitor owns its presentations; a presentation
// only refers to its monitor.
class Monitor_presentation {
 public:
  virtual ~Monitor_presentation() = default;
  // Starts the output anew: the file is created (emptied) and gets its header line.
  virtual void write() = 0;
  virtual const char* file_name() const = 0;
  // Hands the presentation to its graph; tables have none and do nothing.
  virtual void show() = 0;
  virtual void update() = 0;
  // Called after every sample of the monitor: writes what the sample added.
  virtual void collected() = 0;
  // Resets the presented monitor.
  virtual void reset_monitor() = 0;
};

// The common part: the presented monitor, held by reference.
class Monitor_presentation_frame : public Monitor_presentation, public DbC {
 public:
  explicit Monitor_presentation_frame(Monitor& monitor) : monitor_(monitor) {}
  void reset_monitor() override;

 protected:
  Monitor& monitor_;
};

}  // namespace QV

#endif
