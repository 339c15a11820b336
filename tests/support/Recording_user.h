#ifndef KM_TESTS_RECORDING_USER_H
#define KM_TESTS_RECORDING_USER_H

#include "Collections/Array_of.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace km_test {

// A user that keeps every report as "kind: text" and answers questions with fixed answers, or,
// for a choice by index, with the next scripted answer.
class Recording_user : public QV::User {
 public:
  void status(const QV::Text& t) override { add("status", t); }
  void info(const QV::Text& t) override { add("info", t); }
  void warning(const QV::Text& t) override { add("warning", t); }
  void error(const QV::Text& t) override { add("error", t); }
  void fatal_error(const QV::Text& t) override { add("fatal", t); }
  // As the window's clock: the events run, then a Stop they asked for ends the run there.
  void clock() override {
    ++clocks;
    if (on_clock) {
      const QV::Interruption::Held events;
      on_clock();
    }
    QV::Interruption::at_clock();
  }
  bool question(const QV::Text& t) override {
    add("question", t);
    return answer;
  }
  bool choose(const QV::Text& t, const QV::Array_of<QV::Text>& options, int& index) override {
    add("choose", t);
    offered.push_back(texts(options));
    if (fail_choose) QV_FLAW("Fix me");
    if (choices.empty()) {
      index = 0;
      return answer;
    }
    const int next = choices.front();
    choices.pop_front();
    if (next == dismissed) return false;
    index = next;
    return true;
  }
  bool choose(const QV::Text& t, const QV::Array_of<QV::Text>& options, QV::Text& choice) override {
    add("choose", t);
    if (options.size() > 0) choice = options.at(0);
    return answer;
  }

  std::vector<std::string> reports;
  int clocks = 0;
  // Run at each clock call, where the window lets its events run during a long computation.
  std::function<void()> on_clock;
  bool answer = true;
  // Answers to the choices by index, used in order; dismissed leaves the question unanswered.
  static constexpr int dismissed = -1;
  std::deque<int> choices;
  // The options offered by each choice by index, in order.
  std::vector<std::vector<std::string>> offered;
  // Every choice by index fails, as the console user's does.
  bool fail_choose = false;

 private:
  void add(const char* kind, const QV::Text& t) { reports.push_back(std::string(kind) + ": " + t.c_str()); }
  static std::vector<std::string> texts(const QV::Array_of<QV::Text>& options) {
    std::vector<std::string> out;
    for (int i = 0; i < options.size(); ++i) out.push_back(options.at(i).c_str());
    return out;
  }
};

}  // namespace km_test

#endif
