#ifndef KM_FUZZ_MODEL_FILE_FUZZ_H
#define KM_FUZZ_MODEL_FILE_FUZZ_H

// Feeds arbitrary bytes to one model-file reader. Data errors are reported through the user and
// engine failures are Flaws; anything else (a crash, a leak, undefined behaviour) is a finding.
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace km_fuzz {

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

inline void quiet(const QV::Text&) {}

// Registers a silent user and the default prototypes once; the file the bytes go to.
inline std::string set_up(const char* extension) {
  QV::set_log_writer(quiet);
  QV::Prototype_repository::instance().add(QV::Any(new QV::Any::Adopt_holder<QV::User*>(new Silent_user)));
  QV::register_default_prototypes();
  return "/tmp/km-fuzz-" + std::to_string(getpid()) + extension;
}

// Writes the bytes to the file and reads it into a new model with the reader of type File.
template <class File>
int read_as(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  File file(*model);
  file.set_builder(new QV::Default_builder);
  try {
    file.read(path.c_str());
  } catch (const QV::Flaw&) {
  } catch (const QV::Text&) {
    // A data error a reader may raise instead of reporting it; the storage part reports it.
  }
  return 0;
}

}  // namespace km_fuzz

#endif
