/*
 * Stamps a file with whether it is a regular, readable file, its size and a 64-bit digest of its
 * bytes. A path is later compared against the stamp in order: existence first, then size. Only
 * when both agree are the bytes read and digested again.
 */
#include "Storable/File_stamp.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace QV {

namespace {

// A 64-bit digest of the stream's bytes, eight at a time: reading the file costs more than this.
bool digest_of(std::ifstream& in, std::uint64_t& digest) {
  constexpr std::size_t chunk = 1 << 16;  // a multiple of 8: only the file's last bytes are short
  std::vector<char> buffer(chunk);
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  std::uint64_t total = 0;
  while (in) {
    in.read(buffer.data(), chunk);
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    std::size_t i = 0;
    for (; i + 8 <= got; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, buffer.data() + i, 8);
      h = (h ^ word) * 0x100000001b3ull;
      h ^= h >> 29;
    }
    // Fewer than eight bytes left at the file's end are folded in one at a time.
    for (; i < got; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ull;
    total += got;
  }
  // A read that stops at end of file sets only eof and fail, so bad alone marks a read error.
  if (in.bad()) return false;
  digest = h ^ total;
  return true;
}

}  // namespace

File_stamp File_stamp::of(const std::string& path) {
  File_stamp stamp;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return stamp;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return stamp;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open() || !digest_of(in, stamp.digest_)) return stamp;
  stamp.exists_ = true;
  stamp.size_ = size;
  return stamp;
}

bool File_stamp::holds_same(const std::string& path) const {
  std::error_code error;
  const bool there = std::filesystem::is_regular_file(path, error);
  if (there != exists_) return false;
  // Both missing counts as the same; a file that exists now but did not then, or the reverse, does
  // not.
  if (!there) return true;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size != size_) return false;
  const File_stamp now = of(path);
  return now.exists_ && now.digest_ == digest_;
}

}  // namespace QV
