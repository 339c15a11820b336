#include "IO/User.h"

#include "Factory/Prototype_repository.h"
#include "Util/Log_entry.h"
#include "Util/Text.h"

#include <map>
#include <string>

namespace QV {

namespace {

User* the_user = nullptr;

// Passes everything on to the user. In the first pass it keeps the warnings and errors said and
// the answers given; in the second, it says none of those again and answers as the user did.
class Keeper : public User {
 public:
  explicit Keeper(User& user) : user_(user) {}
  void second_pass() { second_ = true; }
  void status(const Text& text) override { user_.status(text); }
  void info(const Text& text) override { user_.info(text); }
  void warning(const Text& text) override {
    if (!said_already(warnings_, text)) user_.warning(text);
  }
  void error(const Text& text) override {
    if (!said_already(errors_, text)) user_.error(text);
  }
  void fatal_error(const Text& text) override { user_.fatal_error(text); }
  void clock() override { user_.clock(); }
  void run_events() override { user_.run_events(); }
  bool question(const Text& text) override {
    const std::string asked = text.c_str();
    if (second_) {
      const auto given = answers_.find(asked);
      if (given != answers_.end()) return given->second;
      return user_.question(text);
    }
    const bool answer = user_.question(text);
    answers_.emplace(asked, answer);
    return answer;
  }
  bool choose(const Text& prompt, const Array_of<Text>& options, int& index) override {
    return user_.choose(prompt, options, index);
  }
  bool choose(const Text& prompt, const Array_of<Text>& options, Text& choice) override {
    return user_.choose(prompt, options, choice);
  }

 private:
  // In the first pass keeps the text and says false; in the second, true for each time the
  // first pass said it.
  bool said_already(std::map<std::string, int>& said, const Text& text) {
    if (!second_) {
      ++said[text.c_str()];
      return false;
    }
    const auto found = said.find(text.c_str());
    if (found == said.end() || found->second == 0) return false;
    --found->second;
    return true;
  }

  User& user_;
  bool second_ = false;
  std::map<std::string, int> warnings_, errors_;
  std::map<std::string, bool> answers_;
};

}  // namespace

User& User::instance() {
  if (!the_user) the_user = any_cast<User*>(Prototype_repository::instance().find(typeid(User*)));
  return *the_user;
}

void User::forget_instance() { the_user = nullptr; }

void User::error_or_log(const Text& text) noexcept {
  try {
    instance().error(text);
  } catch (...) {
    try {
      log_record(text);
    } catch (...) {
    }
  }
}

User::Said_once::Said_once() : told_(&instance()), keeper_(std::make_unique<Keeper>(*told_)) {
  the_user = keeper_.get();
}

User::Said_once::~Said_once() { the_user = told_; }

void User::Said_once::second_pass() { static_cast<Keeper&>(*keeper_).second_pass(); }

}  // namespace QV
