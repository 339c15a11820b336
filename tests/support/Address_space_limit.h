#ifndef KM_TESTS_ADDRESS_SPACE_LIMIT_H
#define KM_TESTS_ADDRESS_SPACE_LIMIT_H

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace km_test {

// While it lives, the process may map only so many bytes more than it holds now (as under
// ulimit -v): an allocation beyond fails as it would at the limit.
class Address_space_limit {
 public:
  explicit Address_space_limit(std::size_t headroom) {
    getrlimit(RLIMIT_AS, &previous_);
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit limited = previous_;
    limited.rlim_cur = rlim_t(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + headroom);
    set_ = pages > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
  }
  ~Address_space_limit() { setrlimit(RLIMIT_AS, &previous_); }
  Address_space_limit(const Address_space_limit&) = delete;
  Address_space_limit& operator=(const Address_space_limit&) = delete;
  bool set() const { return set_; }

 private:
  rlimit previous_{};
  bool set_ = false;
};

}  // namespace km_test

#endif
