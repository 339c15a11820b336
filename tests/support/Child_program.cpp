/*
 * Runs a program as a child process without a shell. Its standard input comes from a file in a
 * temporary folder, and its output and error go to files in the same folder. The constructor
 * builds argv and envp, forks and execs. running polls without blocking. end_it asks the child to
 * stop, then kills it, then reaps it. wait either blocks or polls until a deadline and then reads
 * the files. The destructor ends the child and removes the folder.
 */
#include "support/Child_program.h"

#include "support/Program_tree.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace km_test {

namespace {

// Our environment with the changes made; built before the fork, since the child may only call
// what is safe after a fork in a process with threads.
std::vector<std::string> changed_environment(const Environment_changes& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An entry is dropped when its name, the text before '=', is in the changes. For example, with
    // {"HOME": "/tmp", "LANG": none}, the old HOME and LANG entries go and "HOME=/tmp" is added at
    // the end.
    if (changes.count(entry.substr(0, entry.find('=')))) continue;
    out.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) out.push_back(name + "=" + *value);
  return out;
}

// The pointers point into the strings, so texts must outlive them and must not change. The final
// null is the end marker that execve needs.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Running_child::Running_child(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, const Environment_changes& environment)
    : folder_(make_temp_folder("km-child-")) {
  const std::string in_path = folder_ + "in", out_path = folder_ + "out", err_path = folder_ + "err";
  std::ofstream(in_path, std::ios::binary) << input;

  std::vector<std::string> argument_texts{program};
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers(argument_texts);
  std::vector<std::string> environment_texts = changed_environment(environment);
  std::vector<char*> envp = pointers(environment_texts);

  pid_ = fork();
  if (pid_ < 0) {
    // A constructor that throws never runs the destructor, so the folder is removed here.
    remove_tree(folder_);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 127 means a file could not be opened or execve failed. _exit skips the parent's
    // atexit handlers and its copied stdio buffers.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

Running_child::~Running_child() {
  end_it();
  remove_tree(folder_);
}

bool Running_child::running() {
  if (reaped_) return false;
  int status = 0;
  pid_t done;
  // With WNOHANG, waitpid returns 0 while the child is still alive, so reaped_ stays false.
  // Interrupted calls are retried.
  while ((done = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done == pid_) {
    reaped_ = true;
    wait_status_ = status;
  } else if (done < 0) {
    // Not our child any more: never signal a number the system may have given to another.
    reaped_ = true;
    wait_status_ = -1;
  }
  return !reaped_;
}

void Running_child::end_it() {
  if (!running()) return;
  // The child gets up to 5 seconds to exit after SIGTERM, checked every 20 ms, before SIGKILL.
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (running()) kill(pid_, SIGKILL);
  // The blocking wait reaps a child that was killed. If the child was already reaped, waitpid
  // fails with something other than EINTR and the loop ends.
  while (waitpid(pid_, &wait_status_, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  // The status is -1 after any forced end, even for a child that exited on its own during the
  // grace period.
  wait_status_ = -1;
}

Child_run Running_child::wait(double seconds) {
  if (seconds < 0) {
    while (!reaped_) {
      if (waitpid(pid_, &wait_status_, 0) == pid_)
        reaped_ = true;
      else if (errno != EINTR)
        throw std::runtime_error("waitpid failed");
    }
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Returns at once, keeping the real status, when the child ended before the deadline.
    end_it();
  }
  Child_run run;
  // Only a normal exit gives a status. For example, exit(3) gives 3, and death by a signal gives
  // -1.
  run.status = wait_status_ != -1 && WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
  run.out = whole_file(folder_ + "out");
  run.err = whole_file(folder_ + "err");
  return run;
}

std::string Running_child::output_so_far() const { return whole_file(folder_ + "out"); }

Child_run run_child(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                    const Environment_changes& environment) {
  // The temporary is destroyed after wait has copied the output into the returned value, and only
  // then is the folder removed.
  return Running_child(program, arguments, input, environment).wait();
}

}  // namespace km_test
