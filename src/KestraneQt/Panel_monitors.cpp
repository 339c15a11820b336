/*
 * Fills a table with the current model's simulator monitors and writes edits of its checkboxes and
 * period boxes back to those monitors. A rebuild reads each monitor into a new row and then
 * refreshes. A refresh writes the latest sample and the average of each scalar monitor into
 * columns 3 and 4. It runs only when the busy clock is stopped, ready_ is set and at least
 * refresh_spacing seconds have passed on the performance counter. A successful refresh clears
 * ready_, which the 200 ms timer sets again, so both gates must reopen before the next refresh.
 * Failures are logged and reported rather than thrown out of the slots.
 */
#include "Panel_monitors.h"

#include "Failure_report.h"
#include "IO/User.h"
#include "Main_window_user.h"
#include "Measures/Monitor/Collect_scalar.h"
#include "Measures/Monitor/Monitor.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Panel_graph_plot.h"
#include "timer/Platform_timer.h"
#include "Project/Project.h"
#include "Simulations/MD_simulator.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace QV {

namespace {

constexpr int row_height = 18;
// Upper bound of every period box; the lower bound is 1.
constexpr int largest_period = 1000000;
constexpr double refresh_spacing = 0.5;  // seconds

// Tells the user where a failure happened; the failure itself is in the log. Never throws.
void report(const char* where, bool fatal) noexcept {
  // Logging and telling the user are tried separately, so a failing log record still lets the
  // message reach the user.
  try {
    log_record(Text(where) + ": " + failure_in_hand() + "\n");
  } catch (...) {
  }
  try {
    if (fatal) User::instance().fatal_error(where);
    else User::instance().error(where);
  } catch (...) {
  }
}

void tell(const char* message) noexcept {
  try {
    User::instance().error(message);
  } catch (...) {
  }
}

std::int64_t counter_now() {
  // Stays 0 when the counter query does not write it.
  std::int64_t ticks = 0;
  platform::query_performance_counter(ticks);
  return ticks;
}

QSpinBox* period_box(int value, int step) {
  QSpinBox* box = new QSpinBox;
  // The range is set before the value, so a value outside 1 to largest_period is clamped into it.
  box->setRange(1, largest_period);
  box->setValue(value);
  box->setSingleStep(step);
  return box;
}

// General format, 6 significant digits: fixed or exponent, whichever is shorter.
QString number(double x) { return Text(x, 6).to_QString(); }

}  // namespace

Panel_monitors::Panel_monitors() : Panel("Monitor", "middle") {
  // renew_values divides by frequency_, so a zero frequency is refused here.
  if (!platform::query_performance_frequency(frequency_) || frequency_ == 0)
    throw "Does not support a high-resolution performance counter.";
  // Timing starts at construction: a refresh asked for within the first 0.5 s is skipped.
  last_refresh_ = counter_now();
  ready_timer_ = new QTimer(this);
  ready_timer_->setObjectName("ready_timer");
  ready_ = true;
  setupUi(this);
  listWidget->hide();
  frame->hide();
  tableWidget->setColumnWidth(0, 20);
  tableWidget->setColumnWidth(1, 65);
  tableWidget->setColumnWidth(2, 250);
  toolButton_plot->setIcon(QIcon((Program_folders::icon() + "flush_camera.png").to_QString()));
  connect(toolButton_make, &QToolButton::clicked, this, &Panel_monitors::make_monitor);
  connect(toolButton_plot, &QToolButton::clicked, this, &Panel_monitors::show_plot);
  connect(ready_timer_, &QTimer::timeout, this, &Panel_monitors::update_ready);
  ready_timer_->start(200);
}

Panel_monitors::~Panel_monitors() { delete ready_timer_; }

Simulator& Panel_monitors::simulator() { return current_model().kit().current_simulator(); }

void Panel_monitors::renew_current_model(Model&) {
  // Rows are rebuilt first so that the value refresh finds the cells it writes.
  renew(static_cast<Model_event::Hint>(rebuild_hint));
  renew(Model_event::moved);
}

void Panel_monitors::renew(Model_event::Hint hint) {
  // renewing_ is static, so a renew reached while another one runs, in any instance, is dropped.
  if (renewing_) {
    log_record("Panel_monitors::  reinter");
    return;
  }
  renewing_ = true;
  try {
    if (hint == rebuild_hint) rebuild();
    else renew_values();
  } catch (...) {
    report("in Panel_monitors::renew ()", true);
  }
  renewing_ = false;
}

void Panel_monitors::rebuild() {
  // Dropping all rows deletes the old cell widgets and items; with no model the table stays empty.
  tableWidget->setRowCount(0);
  tableWidget->horizontalHeader()->setMaximumHeight(20);
  if (Project::instance().model_count() < 1) return;
  Simulator& s = simulator();
  for (int i = 0; i < s.monitor_count(); ++i) {
    // Everything is read before the row is added: a monitor that fails leaves no half row.
    const Monitor& monitor = s.monitor(i);
    const bool is_on = monitor.is_on();
    const int period = monitor.period();
    const QString title = monitor.quantity().to_QString();
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    QCheckBox* on = new QCheckBox;
    on->setChecked(is_on);
    connect(on, &QCheckBox::stateChanged, this, &Panel_monitors::turn_on);
    tableWidget->setCellWidget(row, 0, on);
    // Value and step are both the monitor's period: a period of 50 steps 50, 100, 150.
    QSpinBox* each = period_box(period, period);
    connect(each, qOverload<int>(&QSpinBox::valueChanged), this, &Panel_monitors::set_observation_period);
    tableWidget->setCellWidget(row, 1, each);
    tableWidget->setItem(row, 2, new QTableWidgetItem(title));
    // Empty items are made so that renew_values has cells to write into.
    tableWidget->setItem(row, 3, new QTableWidgetItem(""));
    tableWidget->setItem(row, 4, new QTableWidgetItem(""));
    tableWidget->setRowHeight(row, row_height);
  }
  renew_values();
}

void Panel_monitors::renew_values() {
  if (Main_window_user::busy_clock_running() || !ready_) return;
  bool has_model = true;
  try {
    has_model = Project::instance().model_count() > 0;
  } catch (...) {
    report("model_count in Panel_monitors::renew_values ()", false);
  }
  if (!has_model) return;

  Simulator* s = nullptr;
  int count = 0;
  std::int64_t now = 0;
  try {
    now = counter_now();
    // Example: at 10,000,000 ticks per second, 4,000,000 ticks since the last refresh make 0.4 s,
    // under 0.5, so nothing is written and ready_ stays set.
    if (double(now - last_refresh_) / double(frequency_) < refresh_spacing) return;
    s = &simulator();
    count = s->monitor_count();
  } catch (...) {
    // With count 0 the loop below never reads through the null simulator pointer.
    report("get simulator in Panel_monitors::renew_values ()", true);
    count = 0;
  }

  tableWidget->setUpdatesEnabled(false);
  // The earlier blocking state is kept so that restoring it does not unblock a table someone else
  // blocked.
  const bool were_blocked = tableWidget->blockSignals(true);
  bool cell_missing = false;
  try {
    for (int i = 0; i < count && !cell_missing; ++i) {
      Collect_scalar* scalar = dynamic_cast<Collect_scalar*>(&s->monitor(i));
      // Non-scalar monitors and monitors without samples keep their cells as they are.
      if (!scalar || scalar->sample_count() < 1) continue;
      QString value, average;
      try {
        // S[k] is the sum of the first k + 1 samples.
        const int n = scalar->sample_count();
        // Example: with sums 2, 5 and 9 (n = 3), value is 9 − 5 = 4 and average is 9 / 3 = 3.
        value = number(n == 1 ? scalar->sum(0) : scalar->sum(n - 1) - scalar->sum(n - 2));
        average = number(scalar->sum(n - 1) / n);
      } catch (...) {
        // Both strings then stay empty, so the row's cells are cleared.
        report("monitor average in Panel_monitors::renew_values ()", true);
      }
      QTableWidgetItem* item3 = tableWidget->item(i, 3);
      // Row i is taken to show monitor i. A missing item ends the whole refresh with last_refresh_
      // and ready_ unchanged, so the next call tries again.
      if (!item3) {
        tell("item3==0 in Panel_monitors::renew_values ()");
        cell_missing = true;
        break;
      }
      QTableWidgetItem* item4 = tableWidget->item(i, 4);
      if (!item4) {
        tell("item4==0 in Panel_monitors::renew_values ()");
        cell_missing = true;
        break;
      }
      try {
        item3->setText(value);
        item4->setText(average);
      } catch (...) {
        report("item in Panel_monitors::renew_values ()", true);
      }
    }
  } catch (...) {
    report("set values in Panel_monitors::renew_values ()", true);
  }
  tableWidget->blockSignals(were_blocked);
  tableWidget->setUpdatesEnabled(true);
  if (cell_missing) return;
  try {
    tableWidget->update();
  } catch (...) {
    report("tableWidget->update in Panel_monitors::renew_values ()", true);
    return;
  }
  // Only a full pass stamps the time and clears ready_.
  last_refresh_ = now;
  ready_ = false;
}

void Panel_monitors::update_ready() { ready_ = true; }

void Panel_monitors::make_monitor() {
  try {
    QListWidgetItem* kind = listWidget->currentItem();
    // Nothing is added without a current, selected kind.
    if (!kind || !kind->isSelected()) return;
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    tableWidget->setCellWidget(row, 0, new QCheckBox);
    tableWidget->setCellWidget(row, 1, period_box(1, 1000));
    // The new row gets no items in columns 3 and 4, and a location choice in column 5.
    tableWidget->setItem(row, 2, new QTableWidgetItem(kind->text()));
    QComboBox* location = new QComboBox;
    location->addItems({"Common", "Model", "Simulator"});
    tableWidget->setCellWidget(row, 5, location);
    tableWidget->resizeRowToContents(row);
  } catch (...) {
    report_failure_to_user("Making a monitor row");
  }
}

void Panel_monitors::show_plot() {
  try {
    Panel_graph_plot::instance().show_panel();
  } catch (...) {
    report_failure_to_user("Showing the plot");
  }
}

void Panel_monitors::turn_on(int) {
  try {
    Simulator& s = simulator();
    // The int argument is ignored. Every row whose column 0 holds a checkbox sets monitor i, so a
    // single change rewrites all the flags.
    for (int i = 0; i < s.monitor_count(); ++i)
      if (QCheckBox* on = qobject_cast<QCheckBox*>(tableWidget->cellWidget(i, 0))) s.monitor(i).set_on(on->isChecked());
  } catch (...) {
    report_failure_to_user("Switching the monitors");
  }
}

void Panel_monitors::set_observation_period(int) {
  try {
    Simulator& s = simulator();
    for (int i = 0; i < s.monitor_count(); ++i)
      if (QSpinBox* each = qobject_cast<QSpinBox*>(tableWidget->cellWidget(i, 1))) s.monitor(i).set_period(each->value());
  } catch (...) {
    report_failure_to_user("Setting the observation periods");
  }
}

void Panel_monitors::showEvent(QShowEvent* event) {
  Panel::showEvent(event);
  const int width = splitter->width();
  // Example: a 500-pixel splitter is split into 150 and 350.
  const int left = int(width * 0.3);
  splitter->setSizes({left, width - left});
  // Every show rebuilds the rows and then asks for a value refresh.
  renew(static_cast<Model_event::Hint>(rebuild_hint));
  renew(Model_event::moved);
}

}  // namespace QV
