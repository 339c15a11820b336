#ifndef QV_IO_INTERRUPTION_H
#define QV_IO_INTERRUPTION_H

namespace QV {

// How Stop ends a long computation inside its loops instead of after them. While a stoppable run
// is open, a Stop asks for its end, and the next busy-clock call of the computation throws Asked
// from wherever it is. Code on the way out passes Asked on as it passes any failure, dropping its
// half-made work, but tells no one: a Stop is no failure. The run's opener catches it.
// The clock throws once per run: the clean-up on the way out calls the clock too. Nor does it
// throw where a Stop is held back (Held): while the window's events run, since a computation
// started from them is not the run that was stopped and nothing may be thrown through the
// toolkit's event handlers; and in clean-up that must finish (a busy mark let go), where the
// Stop waits for the next clock call after it.
class Interruption {
 public:
  struct Asked {};

  // A stoppable run for the scope's lifetime; nested runs are one run. A Stop asked before it
  // opened is forgotten.
  class Run {
   public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
  };

  // Holds a Stop back for the scope's lifetime.
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
  };

  // A Stop: inside an open run, its next clock call throws; outside one nothing happens.
  static void ask();
  // Called by each busy clock: throws Asked where a Stop asked for it, once per run.
  static void at_clock();
  // In a handler that catches everything: whether Asked is the exception in hand, and passing
  // it on when it is.
  static bool in_hand() noexcept;
  static void pass_on();
};

}  // namespace QV

#endif
