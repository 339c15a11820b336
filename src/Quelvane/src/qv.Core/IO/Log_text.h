#ifndef QV_IO_LOG_TEXT_H
#define QV_IO_LOG_TEXT_H

#include "Event/Command.h"
#include "Event/Event.h"
#include "Util/Text.h"

namespace QV {

// Every record written to the log since the start, in memory, with listeners that run
// after each record (the GUI's log view follows the log this way).
class Log_text {
 public:
  static Log_text& instance();

  // Appends the record, then runs every listener in index order. Records written while the
  // listeners run are appended without running them again; a listener's failure is reported
  // on standard error and goes no further.
  void append(const Text& record);

  const Text& all() const { return all_; }
  // Listener commands, owned; one detached while a record is being announced is deleted afterwards.
  Event<Command>& listeners() { return listeners_; }

 private:
  Log_text() = default;
  Log_text(const Log_text&) = delete;
  Log_text& operator=(const Log_text&) = delete;

  Text all_;
  Event<Command> listeners_;
  int length_ = 0;  // the log grows for the whole run: appending must not rescan or copy it
};

}  // namespace QV

#endif
