#ifndef QV_MEASURES_MONITOR_MONITOR_FRAME_H
#define QV_MEASURES_MONITOR_MONITOR_FRAME_H

#include "Collections/Array_of.h"
#include "Measures/Monitor/Monitor.h"
#include "Measures/Monitor/Monitor_presentation.h"
#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

// The state every monitor shares: the counters, the period, the on switch and the owned
// presentations. execute counts the call and, every period-th call while on, counts a sample
// and runs collect. A collect that fails never stops the run: the first failure after a reset is
// reported to the user, later ones of the same run go to the log only, so a quantity that fails
// at every step does not bury the user under reports.
class Monitor_frame : public Monitor, public DbC {
 public:
  explicit Monitor_frame(const Text& location);
  ~Monitor_frame() override;
  Monitor_frame(const Monitor_frame&) = delete;
  Monitor_frame& operator=(const Monitor_frame&) = delete;

  void execute() override;
  Text location() const override { return location_; }
  bool is_on() const override { return on_; }
  void set_on(bool on) override { on_ = on; }
  void show_graph() override;
  void update_graph() override;
  void reset() override;
  int period() const override { return period_; }
  void set_period(int period) override;

  // Takes one sample and passes it on.
  virtual void collect() = 0;
  // A new table presentation writing the file, not yet added; the file is written by the
  // presentation's write (at the next reset), not here.
  virtual Monitor_presentation* new_table(const Text& file_name) = 0;
  virtual Monitor_presentation* new_graph(const Text& graph_name) = 0;

  // Takes the presentation over.
  void add_presentation(Monitor_presentation* presentation);
  // Deletes it; one not in the list fails with "No such reference." and nothing changes.
  void remove_presentation(Monitor_presentation* presentation);
  // A new table presentation for the file in place of the present one. Nothing is written yet:
  // the file is emptied and gets its header when a run starts (reset), so making a monitor never
  // destroys the tables of an earlier run.
  void set_table_file(const Text& file_name);
  void set_table(Monitor_presentation* table);
  bool has_table() const { return table_ != nullptr; }
  Monitor_presentation& table() const;
  bool has_graph() const { return graph_ != nullptr; }
  Monitor_presentation& graph() const;

  // Executions and samples since the last reset.
  int calls() const { return calls_; }
  int collections() const { return collections_; }
  int presentation_count() const { return presentations_.size(); }
  Monitor_presentation& presentation(int i) { return presentations_.at(i); }

 protected:
  // collected of every presentation, in list order.
  void tell_presentations();

 private:
  int collections_ = 0;
  int calls_ = 0;
  int period_ = 100;
  Array_of_own<Monitor_presentation> presentations_;
  Monitor_presentation* table_ = nullptr;
  Monitor_presentation* graph_ = nullptr;
  Text location_;
  bool on_ = true;
  // A failing sample has been reported to the user since the last reset.
  bool failure_reported_ = false;
};

}  // namespace QV

#endif
