#ifndef KM_TESTS_PROGRAM_TREE_H
#define KM_TESTS_PROGRAM_TREE_H

#include <gtest/gtest.h>

#include <string>

namespace km_test {

// A temporary program-folder tree (bin/, Report/, Work/, data/ForceField/ ...) that the
// engine's base folder points at for the life of the fixture; removed afterwards.
class Program_tree : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Absolute path of the tree, ending in '/'.
  const std::string& root() const { return root_; }
  // Writes a file below the tree (the folders on its way are made) and returns its full path.
  std::string write_file(const std::string& relative_path, const std::string& contents) const;
  static std::string read_file(const std::string& path);

 private:
  std::string root_;
  std::string saved_base_;
  std::string saved_start_;
};

// Makes a fresh empty folder below the system's temporary folder; returns it with a trailing '/'.
std::string make_temp_folder(const char* prefix);
void remove_tree(const std::string& path);
// The whole contents of a file; empty when it can not be read.
std::string whole_file(const std::string& path);

}  // namespace km_test

#endif
