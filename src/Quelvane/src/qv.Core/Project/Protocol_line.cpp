/*
 * Splits a line into words separated by blanks, recording each word's start and end offsets.
 * word(n) and rest_from(n) cut pieces back out of the stored line.
 */
#include "Project/Protocol_line.h"

namespace QV {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Protocol_line::Protocol_line(const Text& line) : line_(line.c_str()) {
  std::size_t i = 0;
  const std::size_t n = line_.size();
  // Example: "Pause 5 wait here\r" gives starts 0, 6, 8, 13 and ends 5, 7, 12, 17.
  while (i < n) {
    while (i < n && is_blank(line_[i])) ++i;
    if (i == n) break;
    starts_.push_back(i);
    while (i < n && !is_blank(line_[i])) ++i;
    ends_.push_back(i);
  }
}

Text Protocol_line::word(int n) const {
  if (n < 1 || n > static_cast<int>(starts_.size())) return Text();
  return Text(line_.substr(starts_[n - 1], ends_[n - 1] - starts_[n - 1]).c_str());
}

Text Protocol_line::rest_from(int n) const {
  if (n < 1 || n > static_cast<int>(starts_.size())) return Text();
  // rest_from ends at the last word's end, so trailing blanks drop. In the example above,
  // rest_from(3) is substr(8, 9), which is "wait here".
  return Text(line_.substr(starts_[n - 1], ends_.back() - starts_[n - 1]).c_str());
}

}  // namespace QV
