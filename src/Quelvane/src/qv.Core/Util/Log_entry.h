#ifndef QV_UTIL_LOG_ENTRY_H
#define QV_UTIL_LOG_ENTRY_H

namespace QV {

class Text;

// The one entry point through which engine code writes a record to the process-wide log.
// By default records go to the logger (made on the first record); a writer can be put in its
// place, and setting none restores the logger.
using Log_writer = void (*)(const Text& record);

void log_record(const Text& record);
Log_writer set_log_writer(Log_writer writer);  // returns the previous writer

}  // namespace QV

#endif
