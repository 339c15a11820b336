/*
 * Writes a group's positions and velocities to one file as text frames, and a static map records
 * which monitor currently writes each file name. reset opens the file anew and takes the name over
 * from any monitor holding it. collect appends one frame per sample. close releases the map entry
 * only while this monitor still owns it. frames_for and bytes_for estimate a run's output from the
 * period and the atom count.
 */
#include "Measures/Monitor/Collect_phase_trajectory.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/File_words.h"
#include "Model/No_model.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"

#include <fstream>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <string>

namespace QV {

namespace {

// Which monitor writes each trajectory file now.
std::map<std::string, Collect_phase_trajectory*>& writers() {
  // A function-local static, created on first use. Its entries point at monitors, and each monitor
  // removes its own entry in close, which its destructor calls.
  static std::map<std::string, Collect_phase_trajectory*> by_file;
  return by_file;
}

}  // namespace

Collect_phase_trajectory::Collect_phase_trajectory(Atom_group& group, const Text& file_name, int precision,
                                                   const Text& location)
    : Monitor_frame(location), group_(&group), file_name_(file_name), precision_(precision) {}

Collect_phase_trajectory::Collect_phase_trajectory(const Text& location)
    : Monitor_frame(location), group_(&No_model::instance()), precision_(4) {}

Collect_phase_trajectory::~Collect_phase_trajectory() { close(); }

Monitor* Collect_phase_trajectory::create(Atom_group& group, const Text& class_name, Text location) const {
  Text file_name = Program_folders::report() + "phase_trajectory.xls";
  std::istringstream words(class_name.c_str());
  std::string word;
  // The first word is skipped as the class key; only a second word replaces the default name. For
  // example, "Collect_phase_trajectory out.xyz" writes out.xyz.
  if (words >> word && words >> word) file_name = word.c_str();
  return new Collect_phase_trajectory(group, file_name, 4, location);
}

void Collect_phase_trajectory::close() {
  if (!stream_) return;
  stream_.reset();
  auto& by_file = writers();
  auto it = by_file.find(file_name_.c_str());
  // Only the owner erases the entry, so a monitor whose file was taken over does not unregister
  // the new writer.
  if (it != by_file.end() && it->second == this) by_file.erase(it);
}

void Collect_phase_trajectory::reset() {
  Monitor_frame::reset();
  close();
  auto& by_file = writers();
  const std::string name = file_name_.c_str();
  auto it = by_file.find(name);
  // Two streams on one file would interleave their frames: the run starting now takes it.
  if (it != by_file.end()) it->second->close();
  auto stream = std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc);
  if (!*stream) {
    log_record(Text("Can not open the phase trajectory ") + file_name_ + "; no frames are written.");
    return;
  }
  stream_ = std::move(stream);
  by_file[name] = this;
}

void Collect_phase_trajectory::collect() {
  if (!stream_) return;
  const Atom_group& group = *group_;
  const int n = group.atom_count();
  const int width = precision_ + 4;
  std::ostringstream frame;
  // The classic locale keeps the decimal point a dot, whatever the global locale is.
  frame.imbue(std::locale::classic());
  frame << n << '\n' << " after         " << calls() << " steps " << '\n';
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    const Point_3D& r = atom.position();
    const Vector_3D_impl& v = atom.kit().velocity();
    frame << std::setw(5) << atom.element().symbol() << ' ';
    for (double x : {r.x(), r.y(), r.z(), v.x(), v.y(), v.z()})
      frame << right_aligned(fixed_decimals(x, precision_), static_cast<std::size_t>(width)) << ' ';
    frame << '\n';
  }
  *stream_ << frame.str() << std::flush;
}

int Collect_phase_trajectory::frames_for(int steps) const {
  // Example: period 10 and 95 steps give 9 frames; a monitor that is off, or a run of no steps,
  // gives 0.
  return is_on() && period() > 0 && steps > 0 ? steps / period() : 0;
}

double Collect_phase_trajectory::bytes_for(int steps) const {
  const int n = group_ ? group_->atom_count() : 0;
  // The count line, the steps line, and per atom the symbol in 5, six numbers of precision +
  // 4 each followed by a blank, and the line end.
  const double frame = 32 + static_cast<double>(n) * (7 + 6 * (precision_ + 5));
  // Example: 3 atoms at precision 4 take 32 + 3 * (7 + 6 * 9) = 215 bytes per frame.
  return frames_for(steps) * frame;
}

Monitor_presentation* Collect_phase_trajectory::new_table(const Text&) { QV_FLAW("Fix me"); }

Monitor_presentation* Collect_phase_trajectory::new_graph(const Text&) { QV_FLAW("Fix me"); }

}  // namespace QV
