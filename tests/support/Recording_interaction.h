#ifndef KM_TESTS_RECORDING_INTERACTION_H
#define KM_TESTS_RECORDING_INTERACTION_H

#include "Interaction/Interaction_frame.h"
#include "Util/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace km_test {

// An interaction that writes every call it gets into a shared journal as "<name> <operation>",
// returns the energy and virial it is given, and can fail on request. With own_mark it keeps a
// busy mark of its own, as the pair-list interaction does; otherwise it keeps the frame's.
class Recording_interaction : public QV::Interaction_frame {
 public:
  Recording_interaction(std::vector<std::string>& journal, const char* tag, double energy_value = 0)
      : journal_(journal), tag_(tag), energy_value_(energy_value) {}
  ~Recording_interaction() override { note("deleted"); }

  double energy() override {
    note("energy");
    fail_if("energy");
    energy_ = energy_value_;
    return energy_;
  }
  void start() override { call("start"); }
  void finish() override { call("finish"); }
  void clear() override {
    call("clear");
    Interaction_frame::clear();
  }
  void prepare() override { call("prepare"); }
  void forces() override { call("forces"); }

  void add_switching_force(double radius, double width, const QV::Switching_list& list) override {
    call("add_switching_force " + number(radius) + " " + number(width));
    lists.push_back(&list);
  }
  void add_long_force(const QV::Pair_list& list) override {
    call("add_long_force");
    lists.push_back(&list);
  }
  void add_short_force() override { call("add_short_force"); }
  void make_switching_list(QV::Switching_list& target, double radius, const QV::Switching_list& source) override {
    call("make_switching_list " + number(radius));
    lists.push_back(&target);
    lists.push_back(&source);
  }
  void make_long_list(QV::Switching_list& target, double radius, const QV::Pair_list& source) override {
    call("make_long_list " + number(radius));
    lists.push_back(&target);
    lists.push_back(&source);
  }
  void make_list(QV::Pair_list& list, double skin) override {
    call("make_list " + number(skin));
    lists.push_back(&list);
  }
  void make_own_list(double skin) override { call("make_own_list " + number(skin)); }

  QV::Text name() const override { return tag_.c_str(); }

  bool locked() const override {
    if (!own_mark) return Interaction_frame::locked();
    const_cast<Recording_interaction*>(this)->note("locked");
    if (fail_in == "locked") throw QV::Text(tag_.c_str()) + " failed in locked";
    return mark;
  }
  void set_locked(bool on) override {
    if (!own_mark) {
      note("frame set_locked");
      return;
    }
    call(on ? "set_locked 1" : "set_locked 0");
    mark = on;
  }

  // Sets what the frame keeps, as a real term's evaluation would.
  void set_results(double energy, double virial, double xx, double yy, double zz) {
    energy_ = energy;
    virial_ = virial;
    virial_xx_ = xx;
    virial_yy_ = yy;
    virial_zz_ = zz;
  }
  double stored_energy() const { return energy_; }
  // What energy returns from now on.
  void set_energy(double e) { energy_value_ = e; }

  bool own_mark = false;
  bool mark = false;
  std::string fail_in;  // the operation that throws a Text instead of finishing
  std::vector<const void*> lists;  // the lists received, in order
  std::function<void(const std::string&)> on_call;  // runs after each journal entry

 private:
  void note(const std::string& what) {
    journal_.push_back(tag_ + " " + what);
    if (on_call) on_call(what);
  }
  void call(const std::string& what) {
    note(what);
    fail_if(what);
  }
  void fail_if(const std::string& what) {
    if (what == fail_in) throw QV::Text(tag_.c_str()) + " failed in " + what.c_str();
  }
  static std::string number(double v) { return QV::Text(v).c_str(); }

  std::vector<std::string>& journal_;
  std::string tag_;
  double energy_value_;
};

}  // namespace km_test

#endif
