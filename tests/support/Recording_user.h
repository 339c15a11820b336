#ifndef KM_TESTS_RECORDING_USER_H
#define KM_TESTS_RECORDING_USER_H

#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Util/Text.h"

#include <string>
#include <vector>

namespace km_test {

// A user that keeps every report as "kind: text" and answers questions with fixed answers.
class Recording_user : public QV::User {
 public:
  void status(const QV::Text& t) override { add("status", t); }
  void info(const QV::Text& t) override { add("info", t); }
  void warning(const QV::Text& t) override { add("warning", t); }
  void error(const QV::Text& t) override { add("error", t); }
  void fatal_error(const QV::Text& t) override { add("fatal", t); }
  void clock() override { ++clocks; }
  bool question(const QV::Text& t) override {
    add("question", t);
    return answer;
  }
  bool choose(const QV::Text& t, const QV::Array_of<QV::Text>&, int& index) override {
    add("choose", t);
    index = 0;
    return answer;
  }
  bool choose(const QV::Text& t, const QV::Array_of<QV::Text>& options, QV::Text& choice) override {
    add("choose", t);
    if (options.size() > 0) choice = options.at(0);
    return answer;
  }

  std::vector<std::string> reports;
  int clocks = 0;
  bool answer = true;

 private:
  void add(const char* kind, const QV::Text& t) { reports.push_back(std::string(kind) + ": " + t.c_str()); }
};

}  // namespace km_test

#endif
