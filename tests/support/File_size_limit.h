#ifndef KM_TESTS_FILE_SIZE_LIMIT_H
#define KM_TESTS_FILE_SIZE_LIMIT_H

#include <csignal>
#include <sys/resource.h>

namespace km_test {

// While it lives, no file of this process can grow past the given size: a write past it fails
// as it would on a full disk.
class File_size_limit {
 public:
  explicit File_size_limit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~File_size_limit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  File_size_limit(const File_size_limit&) = delete;
  File_size_limit& operator=(const File_size_limit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = nullptr;
};

}  // namespace km_test

#endif
