#ifndef KM_TESTS_CHILD_PROGRAM_H
#define KM_TESTS_CHILD_PROGRAM_H

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace km_test {

// What a program run as a child process left behind.
struct Child_run {
  int status = -1;  // the exit status; -1 when it did not end normally
  std::string out;
  std::string err;
};

// Changes to the environment a child gets on top of ours: a name with a value is set, a name
// without one is removed.
using Environment_changes = std::map<std::string, std::optional<std::string>>;

// A program started as a child process (no shell) that runs while the test goes on. Standard
// input comes from the given text; standard output and error are collected through files, so
// that a large output can not block the child. A child still running when the object goes is
// asked to end (SIGTERM), then killed, and always reaped.
class Running_child {
 public:
  Running_child(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& input = "", const Environment_changes& environment = {});
  ~Running_child();
  Running_child(const Running_child&) = delete;
  Running_child& operator=(const Running_child&) = delete;

  // Whether the child has not ended yet.
  bool running();
  // Waits for the end, at most `seconds` (for ever when negative); a child still running then is
  // ended as by the destructor and its status is -1.
  Child_run wait(double seconds = -1);
  // What the child has written to its standard output so far.
  std::string output_so_far() const;
  pid_t pid() const { return pid_; }

 private:
  void end_it();
  pid_t pid_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
  std::string folder_;
};

// Runs the program with the arguments (no shell), feeding it the input on standard input, and
// waits for it to end.
Child_run run_child(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = "", const Environment_changes& environment = {});

}  // namespace km_test

#endif
