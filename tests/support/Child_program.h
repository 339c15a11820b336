#ifndef KM_TESTS_CHILD_PROGRAM_H
#define KM_TESTS_CHILD_PROGRAM_H

#include <string>
#include <vector>

namespace km_test {

// What a program run as a child process left behind.
struct Child_run {
  int status = -1;  // the exit status; -1 when it did not end normally
  std::string out;
  std::string err;
};

// Runs the program with the arguments (no shell), feeding it the input on standard input, and
// waits for it to end. Standard output and error are collected through files, so that a large
// output can not block the child.
Child_run run_child(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = "");

}  // namespace km_test

#endif
