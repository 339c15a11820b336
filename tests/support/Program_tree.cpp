/*
 * Builds a throwaway folder tree below the system temporary folder and points the engine's program
 * folders at it for each test. SetUp makes the tree and saves the old base and start folders
 * before changing them. TearDown puts both back before it deletes the tree. The remaining helpers
 * write and read whole files byte for byte.
 */
#include "support/Program_tree.h"

#include "Util/Program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace km_test {

std::string make_temp_folder(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, which is why pattern is a mutable string. On failure
  // this throws instead of going on in an unknown folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern + "/";
}

void remove_tree(const std::string& path) {
  std::error_code ignored;
  // Errors are ignored, so a tree that is already gone or only partly removable never fails
  // TearDown.
  fs::remove_all(path, ignored);
}

void Program_tree::SetUp() {
  root_ = make_temp_folder("km-tree-");
  for (const char* d : {"bin", "Work", "doc", "Report", "CP2K", "Firefly", "nwchem/bin", "data/ForceField",
                        "data/Parameters", "data/Kernels", "data/Repository/- Amino Acids", "data/Images",
                        "data/Icon", "data/Tests", "data/TestsRubbish"})
    fs::create_directories(root_ + d);
  saved_base_ = QV::Program_folders::base().c_str();
  saved_start_ = QV::Program_folders::start_folder();
  QV::Program_folders::set_start_folder((root_ + "bin").c_str());
  QV::Program_folders::base() = root_.c_str();
}

void Program_tree::TearDown() {
  QV::Program_folders::base() = saved_base_.c_str();
  QV::Program_folders::set_start_folder(saved_start_.c_str());
  remove_tree(root_);
}

std::string Program_tree::write_file(const std::string& relative_path, const std::string& contents) const {
  const fs::path p = fs::path(root_) / relative_path;
  // The folders on the way are made first, so relative_path may name folders outside the fixed
  // list made in SetUp.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

std::string Program_tree::read_file(const std::string& path) { return whole_file(path); }

std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // Streaming the whole buffer keeps every byte as written. A file that can not be opened gives an
  // empty string.
  s << in.rdbuf();
  return s.str();
}

}  // namespace km_test
