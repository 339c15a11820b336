#include "memory/Address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace QV {

bool address_space_left(std::size_t& left, std::size_t& limit) {
  rlimit l{};
  if (getrlimit(RLIMIT_AS, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return false;
  // The first number of statm is the size of every mapping, in pages.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return false;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const unsigned long long used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
  limit = std::size_t(l.rlim_cur);
  left = used < l.rlim_cur ? std::size_t(l.rlim_cur - used) : 0;
  return true;
}

}  // namespace QV
