/*
 * Lines are cut from the buffered output: next takes text up to a line feed, and rest takes the
 * unterminated tail.
 */
#include "Output_lines.h"

namespace QV {

namespace {

void strip_line_end(QByteArray& line) {
  // LF is chopped first, so CR LF loses both characters; a lone CR at the end is dropped too.
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
}

}  // namespace

bool Output_lines::next(QByteArray& line) {
  const int end = pending_.indexOf('\n');
  if (end < 0) return false;
  line = pending_.left(end + 1);
  pending_.remove(0, end + 1);
  strip_line_end(line);
  return true;
}

bool Output_lines::rest(QByteArray& line) {
  if (pending_.isEmpty()) return false;
  line = pending_;
  pending_.clear();
  strip_line_end(line);
  return true;
}

}  // namespace QV
