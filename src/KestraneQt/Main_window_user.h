#ifndef KESTRANE_MAIN_WINDOW_USER_H
#define KESTRANE_MAIN_WINDOW_USER_H

#include "IO/User.h"
#include "Util/Text.h"

class QString;
class QTextBrowser;
class QWidget;

namespace QV {

// The graphic mode's user: status texts in the main window's status label, information into the
// Info tab, warnings and errors into the Warn tab (each with the time of day; a tab that is not
// in front gets the "!" mark), modal boxes for fatal errors and questions, the choose dialog, and
// the busy clock that keeps the window alive during long computations. An error is said in the
// status line too (its first line), which would otherwise still show what came before. What the status line, the
// Warn tab and the boxes show of a flaw's message is its description: the source place and time
// it was raised at are for the log, which has them.
class Main_window_user : public User {
 public:
  void status(const Text& text) override;
  void info(const Text& text) override;
  void warning(const Text& text) override;
  void error(const Text& text) override;
  void fatal_error(const Text& text) override;
  // Processes pending events at most every 0.05 s and animates the end of the status text at
  // most every 0.3 s; never lets a failure out.
  void clock() override;
  // Runs the waiting events turn by turn until a turn finds none (eight turns at most).
  void run_events() override;
  bool question(const Text& text) override;
  bool choose(const Text& prompt, const Array_of<Text>& options, int& index) override;
  bool choose(const Text& prompt, const Array_of<Text>& options, Text& choice) override;

  // True while the clock runs (timer handlers run inside it then).
  static bool busy_clock_running();

  // Keeps the errors reported while it lives (they go to the Warn tab as ever), so that a command
  // can also say them where the user is looking.
  class Error_record {
   public:
    Error_record();
    ~Error_record();
    Error_record(const Error_record&) = delete;
    Error_record& operator=(const Error_record&) = delete;
    // The errors, one a line; empty when there was none.
    const Text& text() const { return text_; }

   private:
    friend class Main_window_user;
    Error_record* outer_;
    Text text_;
  };

 private:
  // Appends the message, already as HTML, to the view of the tab. When repeats count, the same
  // message again right after itself only counts up on the line already there (warnings: one per
  // atom can come in a row; errors are each shown).
  static void append(QWidget* tab, QTextBrowser* view, const QString& html_message, bool repeats_count = false);
  // True when events are due (0.05 s since they last ran), after animating the status text when
  // 0.3 s have passed since its last step.
  static bool clock_step();
};

}  // namespace QV

#endif
