/*
 * Implements the monitor base. execute counts every call; on each period-th call while on, it
 * counts a collection and runs collect, turning the first failure into a fatal-error report and
 * later failures into log records. reset zeroes the counters and rewrites every presentation. The
 * table and graph pointers refer into the adopted presentation list and are cleared when their
 * presentation is removed.
 */
#include "Measures/Monitor/Monitor_frame.h"

#include "IO/User.h"
#include "Util/Failure_text.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Type_name.h"

#include <typeinfo>

namespace QV {

void Monitor_presentation_frame::reset_monitor() { monitor_.reset(); }

Monitor_frame::Monitor_frame(const Text& location) : location_(location) {}

Monitor_frame::~Monitor_frame() = default;

void Monitor_frame::execute() {
  ++calls_;
  // Example: with period 5, samples are taken on calls 5, 10 and 15; calls_ still advances while
  // the monitor is off.
  if (!on_ || calls_ % period_ != 0) return;
  ++collections_;
  try {
    collect();
  } catch (...) {
    const Text where = Text(" in Monitor_frame::execute\n") + type_name(typeid(*this));
    if (failure_reported_) {
      // After the first report, further failures go only to the log, so a failing quantity is not
      // reported fatally on every period.
      log_record("Monitor sample failed again" + where + "\n" + failure_text_in_hand());
      return;
    }
    // Set before the report: a user whose report throws lets this failure out.
    failure_reported_ = true;
    User::instance().fatal_error(where);
  }
}

void Monitor_frame::show_graph() {
  if (graph_) graph_->show();
}

void Monitor_frame::update_graph() {
  if (graph_) graph_->update();
}

void Monitor_frame::reset() {
  collections_ = 0;
  calls_ = 0;
  failure_reported_ = false;
  // write makes each presentation start its output anew; a file table, for instance, recreates its
  // file with the header.
  for (int i = 0; i < presentations_.size(); ++i) presentations_.at(i).write();
}

void Monitor_frame::set_period(int period) {
  // A period of 0 would divide by zero in execute; below 1 means every step.
  period_ = period < 1 ? 1 : period;
}

void Monitor_frame::add_presentation(Monitor_presentation* presentation) { presentations_.adopt(presentation); }

void Monitor_frame::remove_presentation(Monitor_presentation* presentation) {
  presentations_.remove(presentation);
  if (presentation == table_) table_ = nullptr;
  if (presentation == graph_) graph_ = nullptr;
}

void Monitor_frame::set_table_file(const Text& file_name) { set_table(new_table(file_name)); }

void Monitor_frame::set_table(Monitor_presentation* table) {
  // The old table is removed before the new one is adopted, so table_ is not left naming a dropped
  // presentation.
  if (table_) remove_presentation(table_);
  table_ = table;
  add_presentation(table);
}

Monitor_presentation& Monitor_frame::table() const {
  if (!table_) QV_FLAW("The monitor has no table.");
  return *table_;
}

Monitor_presentation& Monitor_frame::graph() const {
  if (!graph_) QV_FLAW("The monitor has no graph.");
  return *graph_;
}

void Monitor_frame::tell_presentations() {
  for (int i = 0; i < presentations_.size(); ++i) presentations_.at(i).collected();
}

}  // namespace QV
