// Feeds arbitrary bytes to the native model-file reader. Data errors are reported through the
// user and engine failures are Flaws; anything else (a crash, a leak, undefined behaviour) is
// a finding.
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Quelvane_file.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Answers every prompt silently. Questions and choices return false, so a reader that asks the
// user takes the refusing branch.
class Silent_user : public QV::User {
 public:
  void status(const QV::Text&) override {}
  void info(const QV::Text&) override {}
  void warning(const QV::Text&) override {}
  void error(const QV::Text&) override {}
  void fatal_error(const QV::Text&) override {}
  void clock() override {}
  bool question(const QV::Text&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, int&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, QV::Text&) override { return false; }
};

void quiet(const QV::Text&) {}

// Called once, through the static below. The process id in the path keeps concurrent fuzzing
// processes from writing to each other's file.
std::string set_up() {
  QV::set_log_writer(quiet);
  QV::Prototype_repository::instance().add(
      QV::Any(new QV::Any::Adopt_holder<QV::User*>(new Silent_user)));
  QV::register_default_prototypes();
  return "/tmp/km-fuzz-" + std::to_string(getpid()) + ".qvl";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = set_up();
  // The bytes go through a file because the reader takes a path, not a buffer.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  {
    QV::Quelvane_file file(*model);
    file.set_builder(new QV::Default_builder);
    try {
      file.read(path.c_str());
    } catch (const QV::Flaw&) {
    }
  }
  return 0;
}
