#include "memory/Mapped_pages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using QV::huge_page_bytes;

namespace {

// Pages of the range that the system holds in memory now.
std::size_t resident_pages(void* start, std::size_t bytes) {
  std::vector<unsigned char> in(bytes / QV::page_size());
  if (mincore(start, bytes, in.data()) != 0) return 0;
  std::size_t n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

bool system_faults_in_on_request() {
#ifdef MADV_POPULATE_WRITE
  void* page = QV::map_pages(QV::page_size());
  const bool done = madvise(page, QV::page_size(), MADV_POPULATE_WRITE) == 0;
  QV::unmap_pages(page, QV::page_size());
  return done;
#else
  return false;
#endif
}

}  // namespace

// Pages handed over to be faulted in keep whatever their user writes into them meanwhile, come
// into memory without being touched, and unmapping them while that goes on is safe.
TEST(Mapped_pages, pages_faulted_in_on_another_thread_keep_what_is_written_meanwhile) {
  constexpr std::size_t bytes = 8 * huge_page_bytes;
  auto* first = static_cast<unsigned char*>(QV::map_huge_pages(bytes));
  QV::fault_in_later(first, bytes);
  for (std::size_t i = 0; i < bytes; i += 4093) first[i] = static_cast<unsigned char>(i % 251 + 1);

  auto* second = static_cast<unsigned char*>(QV::map_huge_pages(bytes));
  QV::fault_in_later(second, bytes);
  if (system_faults_in_on_request()) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (resident_pages(second, bytes) < bytes / QV::page_size() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(resident_pages(second, bytes), bytes / QV::page_size());
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(second[i], 0) << i;
  }
  for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(first[i], i % 251 + 1) << i;

  // Handed over and let go of at once, before or while its pages are faulted in.
  void* third = QV::map_huge_pages(bytes);
  QV::fault_in_later(third, bytes);
  QV::unmap_pages(third, bytes);
  QV::unmap_pages(first, bytes);
  QV::unmap_pages(second, bytes);
}
