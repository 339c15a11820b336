#ifndef KESTRANE_OUTPUT_LINES_H
#define KESTRANE_OUTPUT_LINES_H

#include <QByteArray>

namespace QV {

// Cuts a child program's output, as it arrives in chunks, into whole lines. A line is handed out
// without its line end (LF, or CR LF); a line that arrives in several chunks is joined, never cut.
class Output_lines {
 public:
  void append(const QByteArray& chunk) { pending_ += chunk; }
  // Takes the next complete line into `line`; false when no complete line is waiting.
  bool next(QByteArray& line);
  // Takes what is left after the last line end (the program ended without one); false when nothing.
  bool rest(QByteArray& line);
  void clear() { pending_.clear(); }

 private:
  QByteArray pending_;
};

}  // namespace QV

#endif
