#ifndef QV_STORABLE_FILE_STAMP_H
#define QV_STORABLE_FILE_STAMP_H

#include <cstdint>
#include <string>

namespace QV {

// What a file held when it was looked at: whether it was there, its size and a digest of its
// bytes. The bytes decide: a file touched or copied back with the same bytes is the same file,
// and one rewritten under its old time (a copy that keeps times) is another. The size only spares
// reading a file whose length already differs.
class File_stamp {
 public:
  // The file as it is now; a file that can not be read counts as missing.
  static File_stamp of(const std::string& path);
  bool exists() const { return exists_; }
  // Whether the file at path now holds what it held when stamped (both missing counts as same).
  bool holds_same(const std::string& path) const;

 private:
  bool exists_ = false;
  std::uintmax_t size_ = 0;
  std::uint64_t digest_ = 0;
};

}  // namespace QV

#endif
