#ifndef QV_MEASURES_MONITOR_COLLECT_PHASE_TRAJECTORY_H
#define QV_MEASURES_MONITOR_COLLECT_PHASE_TRAJECTORY_H

#include "Measures/Monitor/Monitor_frame.h"

#include <iosfwd>
#include <memory>

namespace QV {

class Atom_group;

// Records the phase-space trajectory of a group: every sample writes one XMOL frame, the atom
// count, " after         <steps> steps ", then per atom its element symbol (right-aligned in 5)
// and its position and velocity (fixed, precision digits after the point, each right-aligned in
// precision + 4 and followed by a blank). The file is created (emptied) when a run starts
// (reset), not when the monitor is made, and stays open until the next run start or the
// monitor's end. One file has one writer: a monitor that opens a file another monitor is
// writing takes it over, and the other writes nothing until its own next run. A file that can
// not be opened is logged and the run goes on without frames.
class Collect_phase_trajectory : public Monitor_frame {
 public:
  Collect_phase_trajectory(Atom_group& group, const Text& file_name, int precision, const Text& location);
  // A prototype for the monitor registry: no group, no file.
  explicit Collect_phase_trajectory(const Text& location);
  ~Collect_phase_trajectory() override;

  // A monitor of the group writing "phase_trajectory.xls" in the Report folder, or the file named
  // by the second word of class_name, with precision 4.
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_phase_trajectory"; }
  Text quantity() const override { return "Phase trajectory"; }
  // Counters to zero, then the file is opened anew (emptied).
  void reset() override;
  // Writes one frame.
  void collect() override;
  // Fail with "Fix me": the monitor writes its own file and has no presentations.
  Monitor_presentation* new_table(const Text& file_name) override;
  Monitor_presentation* new_graph(const Text& graph_name) override;

  const Text& file_name() const { return file_name_; }
  int precision() const { return precision_; }
  // The frames a run of that many steps writes (one every period-th step while on) and about
  // how many bytes they take: every number at its least width, as with coordinates below
  // 1000 A.
  int frames_for(int steps) const;
  double bytes_for(int steps) const;
  // True while the monitor holds its file open for writing.
  bool is_writing() const { return stream_ != nullptr; }

 private:
  void close();

  Atom_group* group_;
  Text file_name_;
  std::unique_ptr<std::ofstream> stream_;
  int precision_;
};

}  // namespace QV

#endif
