#ifndef KM_BENCH_PROGRAM_TREE_H
#define KM_BENCH_PROGRAM_TREE_H

// A temporary program tree for the window benchmarks; the including target defines KM_SOURCE_DIR.
#include "Util/Program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace km_bench {

// The folders the program expects, with the shipped force fields and display parameters; "" when
// no temporary folder could be made.
inline std::string program_tree() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "km-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "";
  const std::string root = pattern + "/";
  for (const char* d : {"bin", "Work", "doc", "Report", "data/Icon", "data/Images"}) fs::create_directories(root + d);
  for (const char* folder : {"ForceField", "Parameters"})
    fs::copy(fs::path(KM_SOURCE_DIR) / "data" / folder, root + "data/" + folder, fs::copy_options::recursive);
  return root;
}

// Makes a program tree and points the program's start folder and base at it, as a start from
// its bin/ would; returns the tree's root.
inline std::string enter_program_tree() {
  const std::string root = program_tree();
  QV::Program_folders::set_start_folder((root + "bin").c_str());
  QV::Program_folders::base() = root.c_str();
  return root;
}

}  // namespace km_bench

#endif
