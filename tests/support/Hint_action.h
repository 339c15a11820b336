#ifndef KM_TESTS_HINT_ACTION_H
#define KM_TESTS_HINT_ACTION_H

#include "Event/Command.h"
#include "Model/Model_event.h"

#include <functional>
#include <utility>

namespace km_test {

// A model listener that runs a function with each hint it is given.
struct Hint_action : QV::Command_1<QV::Model_event::Hint> {
  explicit Hint_action(std::function<void(QV::Model_event::Hint)> f) : f_(std::move(f)) {}
  void execute(QV::Model_event::Hint hint) override { f_(hint); }
  std::function<void(QV::Model_event::Hint)> f_;
};

}  // namespace km_test

#endif
