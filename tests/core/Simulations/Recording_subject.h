/*
 * Provides a test double for the MD subject interface that records each call as a short text entry
 * in journal, so a test can compare the exact order of calls a simulator makes. kicked and drifted
 * add up the intervals passed to both kick overloads and to drift. The energy and
 * degree-of-freedom queries return fixed numbers, and lock stores the flag that is_locked returns.
 * Setting fail_on makes the matching call throw once its entry is recorded.
 */
#ifndef KM_TESTS_CORE_SIMULATIONS_RECORDING_SUBJECT_H
#define KM_TESTS_CORE_SIMULATIONS_RECORDING_SUBJECT_H

#include "Simulations/MD_subject.h"
#include "Util/Text.h"

#include <string>
#include <vector>

namespace km_test {

// An MD subject that writes each call into a journal ("kick 0.5 5", intervals with %lg), sums the
// kick and drift intervals, keeps a busy mark and fails on request.
class Recording_subject : public QV::MD_subject {
 public:
  void start() override { note("start"); }
  void finish() override { note("finish"); }
  void zero_virial() override { note("zero_virial"); }
  double degrees_of_freedom() override { return 3; }
  double H() override { return 1; }
  double K() override { return 2; }
  double U() override { return 3; }
  void list(int hint, double R, double skin) override { note("list " + n(hint) + " " + n(R) + " " + n(skin)); }
  void list(int hint, double skin) override { note("list " + n(hint) + " " + n(skin)); }
  void F(int hint, double R, double switching) override { note("F " + n(hint) + " " + n(R) + " " + n(switching)); }
  void F(int hint) override { note("F " + n(hint)); }
  void clear_moment(int hint) override { note("clear_moment " + n(hint)); }
  void kick(int substeps, double interval, int hint) override {
    // Both kick overloads add to the same total, so a test sees the sum whichever overload the
    // caller used.
    kicked += interval;
    note("kick " + n(substeps) + " " + n(interval) + " " + n(hint));
  }
  void kick(double interval, int hint) override {
    kicked += interval;
    note("kick " + n(interval) + " " + n(hint));
  }
  void drift(double interval) override {
    drifted += interval;
    note("drift " + n(interval));
  }
  void keep_configuration() override { note("keep"); }
  void restore_configuration() override { note("restore"); }
  void update(bool final) override { note(final ? "update final" : "update"); }
  bool is_locked() override { return locked; }
  // is_locked returns whatever the last lock call set, and the entry is written even when the flag
  // does not change.
  void lock(bool on) override {
    locked = on;
    note(on ? "lock" : "unlock");
  }
  void set_temperature(const QV::Temperature_unit&) override { note("set_temperature"); }

  std::vector<std::string> journal;
  double kicked = 0;
  double drifted = 0;
  bool locked = false;
  std::string fail_on;  // a journal entry that throws after it is written

 private:
  static std::string n(double v) { return QV::Text(v).c_str(); }
  static std::string n(int v) { return QV::Text(v).c_str(); }
  // An empty fail_on never matches, so by default no call throws. A match throws a QV::Text of
  // "failed " followed by the entry, for example "failed drift 0.5".
  void note(const std::string& s) {
    journal.push_back(s);
    if (!fail_on.empty() && s == fail_on) throw QV::Text(("failed " + s).c_str());
  }
};

}  // namespace km_test

#endif
