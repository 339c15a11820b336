#ifndef QV_IO_USER_H
#define QV_IO_USER_H

#include <memory>

namespace QV {

class Text;
template <class T>
class Array_of;

// The person using the program, as the engine sees them: engine code reports to the user,
// asks and lets them choose, and calls clock during long computations so that an
// interactive front end stays alive. The engine never talks to a window or terminal directly.
class User {
 public:
  virtual ~User() = default;
  virtual void status(const Text& text) = 0;       // replaces the previous status text
  virtual void info(const Text& text) = 0;
  virtual void warning(const Text& text) = 0;
  virtual void error(const Text& text) = 0;        // execution goes on
  virtual void fatal_error(const Text& text) = 0;  // from inside a failure handler
  virtual void clock() = 0;                        // called very often: must be cheap
  // Lets the window's waiting events run now, whatever the clock's pace (a computation showing a
  // step); nothing where there is no window.
  virtual void run_events() {}
  virtual bool question(const Text& text) = 0;     // true for yes
  // True with the chosen option's index (from 0) or text; false when cancelled (left unchanged).
  virtual bool choose(const Text& prompt, const Array_of<Text>& options, int& index) = 0;
  virtual bool choose(const Text& prompt, const Array_of<Text>& options, Text& choice) = 0;

  // For the loops over the atoms (or pairs) of a long computation: calls clock at step 0 and
  // every clock_block steps after, so that the window stays alive through a loop of any length
  // at the cost of a test per step.
  static constexpr int clock_block = 1024;
  static void clock_at(long long step) {
    if ((step & (clock_block - 1)) == 0) instance().clock();
  }

  // For destructors and other code that must not throw: the error goes to the user, or, when
  // that fails too, to the log; nothing escapes.
  static void error_or_log(const Text& text) noexcept;

  // The user registered in the prototype repository under User*; looked up on the first call
  // and kept, so a user registered later is not seen.
  static User& instance();
  // Forgets the kept user, so the next call looks the repository up again (after a restart
  // of the repository, as in tests).
  static void forget_instance();

  // Two passes over one file, the first to check it: while one lives, the user is told and asked
  // through it. The first pass goes to the user and is kept; in the second pass, after
  // second_pass, each warning and error the first one gave is not said again and each question
  // it asked takes the answer the user gave, so that everything is said and asked once. What
  // only the second pass says goes to the user.
  class Said_once {
   public:
    Said_once();
    ~Said_once();
    Said_once(const Said_once&) = delete;
    Said_once& operator=(const Said_once&) = delete;
    void second_pass();

   private:
    User* told_;
    std::unique_ptr<User> keeper_;
  };
};

}  // namespace QV

#endif
