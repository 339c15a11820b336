#ifndef KM_TESTS_SHIPPED_DATA_H
#define KM_TESTS_SHIPPED_DATA_H

#include <filesystem>
#include <string>

namespace km_test {

// Copies a shipped data folder (data/<folder> of the source tree) to `to`, leaving out the force
// field "last" (last.ff, last_*.xls): a program run from build/stage writes it back into the
// source tree, and another test may be rewriting it while this one copies, which breaks the copy.
inline void copy_shipped_data(const std::string& folder, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::path from = fs::path(KM_SOURCE_DIR) / "data" / folder;
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = fs::path(to) / fs::relative(e.path(), from);
    const std::string name = e.path().filename().string();
    if (e.is_directory()) {
      fs::create_directories(target);
    } else if (name != "last.ff" && !(name.rfind("last_", 0) == 0 && e.path().extension() == ".xls")) {
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace km_test

#endif
