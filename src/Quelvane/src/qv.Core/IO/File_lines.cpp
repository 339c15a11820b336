#include "IO/File_lines.h"

#include "Util/Text.h"

#include <cstdlib>
#include <cstring>

namespace QV {

namespace {

constexpr std::size_t block_size = std::size_t(1) << 16;

}  // namespace

File_lines::File_lines(const Text& path) : file_(std::fopen(path.c_str(), "rb")), path_(path.c_str()) {
  if (file_ != nullptr) {
    // The block is the buffer: the stream's own would copy every byte once more.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    block_ = static_cast<char*>(std::malloc(block_size));
    if (block_ == nullptr) {
      std::fclose(file_);
      file_ = nullptr;
    }
  }
}

File_lines::~File_lines() {
  if (file_ != nullptr) std::fclose(file_);
  std::free(block_);
}

bool File_lines::fill() {
  at_ = 0;
  end_ = std::fread(block_, 1, block_size, file_);
  return end_ > 0;
}

void File_lines::keep(const char* from, std::size_t count) {
  if (long_.size() + count > max_line)
    throw Text("Line ") + Text(++number_) + " of file " + path_.c_str() + " is longer than " +
        Text(static_cast<unsigned long>(max_line)) + " characters: it is not a text file.";
  long_.append(from, count);
}

bool File_lines::next() {
  if (!read_line()) return false;
  // Editors on Windows start UTF-8 text with a byte-order mark: it belongs to no record, and left
  // in place it would hide the first line's first word.
  constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
  if (number_ == 1 && line_.substr(0, utf8_mark.size()) == utf8_mark) line_.remove_prefix(utf8_mark.size());
  // Any other mark, a second one at the start of the file too, hides the record of its line.
  if (line_.substr(0, utf8_mark.size()) == utf8_mark)
    throw Text("Line ") + Text(number_) + " of file " + path_.c_str() +
        " starts with a byte-order mark, as where two files were joined: its record would be lost.";
  const std::string_view start = line_.substr(0, 2);
  if (start == "\xFF\xFE" || start == "\xFE\xFF")
    throw Text("Line ") + Text(number_) + " of file " + path_.c_str() +
        " starts with the byte-order mark of UTF-16 text: save the file as UTF-8 or ASCII text.";
  return true;
}

bool File_lines::read_line() {
  if (file_ == nullptr) return false;
  long_.clear();
  bool any = false;  // something of a line was read, if only its line end
  for (;;) {
    if (at_ == end_ && !fill()) {
      if (!any) {
        line_ = std::string_view();
        return false;
      }
      line_ = long_;
      ++number_;
      line_ended_ = false;
      return true;
    }
    any = true;
    const char* start = block_ + at_;
    const std::size_t left = end_ - at_;
    // Two scans of the C library (vectorised) find the first line end of either kind.
    const void* lf = std::memchr(start, '\n', left);
    std::size_t n = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : left;
    if (const void* cr = std::memchr(start, '\r', n)) n = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    if (n == left) {
      keep(start, n);
      at_ = end_;
      continue;
    }
    const char ending = start[n];
    if (long_.empty()) {
      line_ = std::string_view(start, n);
    } else {
      keep(start, n);
      line_ = long_;
    }
    at_ += n + 1;
    ++number_;
    line_ended_ = true;
    if (ending == '\r') {
      // CR LF is one line end. The line may lie in the block that a refill replaces: keep it.
      if (at_ == end_) {
        if (long_.empty()) long_.assign(line_.data(), line_.size());
        line_ = long_;
        if (!fill()) return true;
      }
      if (block_[at_] == '\n') ++at_;
    }
    return true;
  }
}

bool File_lines::skip(int n) {
  for (int i = 0; i < n; ++i)
    if (!next()) return false;
  return true;
}

}  // namespace QV
