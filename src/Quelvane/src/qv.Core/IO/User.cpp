#include "IO/User.h"

#include "Factory/Prototype_repository.h"
#include "Util/Log_entry.h"

namespace QV {

namespace {

User* the_user = nullptr;

// Passes everything on to the user but warnings.
class Without_warnings : public User {
 public:
  explicit Without_warnings(User& user) : user_(user) {}
  void status(const Text& text) override { user_.status(text); }
  void info(const Text& text) override { user_.info(text); }
  void warning(const Text&) override {}
  void error(const Text& text) override { user_.error(text); }
  void fatal_error(const Text& text) override { user_.fatal_error(text); }
  void clock() override { user_.clock(); }
  void run_events() override { user_.run_events(); }
  bool question(const Text& text) override { return user_.question(text); }
  bool choose(const Text& prompt, const Array_of<Text>& options, int& index) override {
    return user_.choose(prompt, options, index);
  }
  bool choose(const Text& prompt, const Array_of<Text>& options, Text& choice) override {
    return user_.choose(prompt, options, choice);
  }

 private:
  User& user_;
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

User::Warnings_said_already::Warnings_said_already()
    : told_(&instance()), quiet_(std::make_unique<Without_warnings>(*told_)) {
  the_user = quiet_.get();
}

User::Warnings_said_already::~Warnings_said_already() { the_user = told_; }

}  // namespace QV
