/*
 * Turns phase timing on for as long as the profiler panel lives and shows the phase profile in its
 * form. The panel adds a listener command to the profile that calls renew_values, and the
 * destructor clears the list and turns timing off again. renew_values is throttled by a clock that
 * all panels share. It copies the profile's count and sixteen timings into the spin boxes, adds up
 * their sum, and, when the current model's first simulator drives a Model_as_md_subject, shows
 * that subject's three pair list sizes.
 */
#include "Panel_profiler.h"

#include "Event/Command.h"
#include "IO/User.h"
#include "Interaction/Phase_profile.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Model_as_md_subject.h"
#include "timer/Platform_timer.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <cstdint>

namespace QV {

namespace {

// One refresh clock for the program's life, shared by every profiler panel built.
struct Refresh_throttle {
  // False until the first renew_values call ever, which reads the frequency and sets the first
  // mark.
  bool started = false;
  // Counter ticks at the last refresh that changed the form.
  std::int64_t mark = 0;
  // Ticks per second, used as a divisor, so a zero frequency throws on the first call instead.
  std::int64_t frequency = 0;
};
Refresh_throttle throttle;

}  // namespace

Panel_profiler::Panel_profiler() : Panel("Profiler", "right") {
  ui.setupUi(this);
  connect(&timer_, &QTimer::timeout, this, &Panel_profiler::renew_values);
  Phase_profile& profile = Phase_profile::instance();
  profile.enabled = true;
  profile.listeners.append(new Command_template<Panel_profiler>(this, &Panel_profiler::renew_values));
  // On the first panel ever built this call only starts the clock and returns, so the form keeps
  // its designed values until a listener call comes 0.5 s or more later.
  renew_values();
}

Panel_profiler::~Panel_profiler() {
  Phase_profile& profile = Phase_profile::instance();
  profile.listeners.clear();
  profile.enabled = false;
}

void Panel_profiler::renew_values() {
  std::int64_t now = 0;
  platform::query_performance_counter(now);
  if (!throttle.started) {
    if (!platform::query_performance_frequency(throttle.frequency) || throttle.frequency == 0)
      throw "Does not support a high-resolution performance counter.";
    throttle.mark = now;
    throttle.started = true;
  }
  // With a frequency of 10,000,000, a gap of 3,000,000 ticks (0.3 s) returns at once and a gap of
  // 6,000,000 (0.6 s) goes on to show.
  if (static_cast<double>(now - throttle.mark) / static_cast<double>(throttle.frequency) < 0.5) return;
  // Calls inside the window are dropped, not deferred, so the form can lag until the next listener
  // call comes.
  throttle.mark = now;

  const Phase_profile& p = Phase_profile::instance();
  ui.spinBox_N->setValue(p.count);
  // Widget and value are paired so that one loop both sets every box and sums every value.
  const std::pair<QDoubleSpinBox*, double> shown[] = {
      {ui.doubleSpinBox_start, p.outer},
      {ui.doubleSpinBox_others, p.other},
      {ui.doubleSpinBox_make_list, p.make_list},
      {ui.doubleSpinBox_make_sublist, p.make_sublist},
      {ui.doubleSpinBox_calc_nonbonded_force, p.calc_nonbonded_force},
      {ui.doubleSpinBox_add_atom_force, p.add_atom_force},
      {ui.doubleSpinBox_add_bond_force, p.add_bond_force},
      {ui.doubleSpinBox_add_full_nonbonded_force, p.add_full_nonbonded_force},
      {ui.doubleSpinBox_add_long_force, p.add_long_force},
      {ui.doubleSpinBox_add_switching_force, p.add_switching_force},
      {ui.doubleSpinBox_add_water_force, p.add_water_force},
      {ui.doubleSpinBox_flush_force, p.flush_force},
      {ui.doubleSpinBox_kick, p.kick},
      {ui.doubleSpinBox_drift, p.drift},
      {ui.doubleSpinBox_lock, p.lock},
      {ui.doubleSpinBox_update, p.update}};
  double sum = 0;
  for (const auto& s : shown) {
    s.first->setValue(s.second);
    sum += s.second;
  }
  ui.doubleSpinBox_Sum->setValue(sum);

  Model_kit& kit = current_model().kit();
  // With no simulators, or a subject of another kind, the pair list boxes keep what they last
  // showed.
  if (kit.has_simulators())
    if (auto* subject = dynamic_cast<Model_as_md_subject*>(kit.first_simulator().subject())) {
      ui.spinBox_list3->setValue(subject->pair_list_entries(3));
      ui.spinBox_list2->setValue(subject->pair_list_entries(2));
      ui.spinBox_list1->setValue(subject->pair_list_entries(1));
    }
  // Paints at once rather than at the next pass of the event loop.
  repaint();
  // Last: the window may handle a close of this panel here.
  User::instance().clock();
}

}  // namespace QV
