#ifndef KM_KESTRANE_QT_BUSY_CURSOR_H
#define KM_KESTRANE_QT_BUSY_CURSOR_H

namespace QV {

// The wait cursor over the whole program for as long as the object lives (they nest). It reaches
// the screen when events are next processed.
class Busy_cursor {
 public:
  Busy_cursor();
  ~Busy_cursor();
  Busy_cursor(const Busy_cursor&) = delete;
  Busy_cursor& operator=(const Busy_cursor&) = delete;
};

}  // namespace QV

#endif
