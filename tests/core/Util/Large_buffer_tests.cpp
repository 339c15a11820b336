#include "Util/Large_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using QV::Large_buffer;

// Each buffer is aligned for any type and holds what is written into all of its bytes; one of a
// large page or more starts on a large-page boundary, so that the system can back it with them.
TEST(Large_buffer, gives_aligned_writable_memory_of_every_size) {
  const std::size_t large_page = std::size_t(2) << 20;
  for (std::size_t bytes : {std::size_t(0), std::size_t(100), large_page - 1, large_page, 5 * large_page + 3}) {
    Large_buffer buffer(bytes);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    ASSERT_NE(buffer.data(), nullptr) << bytes;
    EXPECT_EQ(address % alignof(std::max_align_t), 0u) << bytes;
    if (bytes >= large_page) {
      EXPECT_EQ(address % large_page, 0u) << bytes;
    }
    auto* b = static_cast<unsigned char*>(buffer.data());
    for (std::size_t k = 0; k < bytes; ++k) b[k] = static_cast<unsigned char>(k * 7);
    for (std::size_t k = 0; k < bytes; k += 4093) ASSERT_EQ(b[k], static_cast<unsigned char>(k * 7)) << bytes << " " << k;
    if (bytes > 0) {
      EXPECT_EQ(b[bytes - 1], static_cast<unsigned char>((bytes - 1) * 7)) << bytes;
    }
  }
}
