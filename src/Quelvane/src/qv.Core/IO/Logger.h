#ifndef QV_IO_LOGGER_H
#define QV_IO_LOGGER_H

#include "IO/Text_output.h"
#include "Util/DbC.h"
#include "Util/Own.h"

namespace QV {

class Text;

// The process-wide log. Each record is printed on the current output as it is, flushed at once
// (so the file holds everything written before an abnormal end) and appended to the log text.
// The output starts as "_log.txt" in the Report folder, truncated; when that file cannot be
// opened the log goes to standard error instead and the program carries on.
class Logger : public Text_output, public DbC {
 public:
  static Logger& instance();

  // One record; nothing happens while the logger is disabled.
  Logger& write(const Text& record);

  // Installs a new output (owned from now on) and hands the previous one back to the caller.
  Own<Text_output> set_output(Text_output* output);

  // Opens "_log.txt" in the current Report folder anew (truncated) as the output,
  // for when the program folders have moved since the log was first opened.
  void reopen();
  // A new output on "_log.txt" in the current Report folder (truncated), or on standard error
  // when the file can not be opened; the caller owns it.
  static Text_output* open_file_output();

  // Direct writes to the output: no enabled test, nothing kept in the log text.
  Text_output& print(const Text& text) override;
  Text_output& print_line(const Text& text) override;
  Text_output& flush() override;

  // The log entry's default writer: to the logger while it exists, else to standard error.
  static void write_record(const Text& record);
  // Told by process-wide objects as they are destroyed at exit: from then on records go to the
  // logger only if it was made before, else to standard error.
  static void exit_begun();

  bool enabled;

 private:
  Logger();
  ~Logger() override;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  Own<Text_output> output_;
};

}  // namespace QV

#endif
