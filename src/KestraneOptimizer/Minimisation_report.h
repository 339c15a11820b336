#ifndef KESTRANE_OPTIMIZER_MINIMISATION_REPORT_H
#define KESTRANE_OPTIMIZER_MINIMISATION_REPORT_H

namespace QV {

class Minimizer;
class Model;
class Model_adapter;
class Stopwatch;
class Text;

// The outcome of a minimisation of the model as the window tells it: the status line
// (" E = ", the energy, the relative gradient, the iterations, the stop reasons and the seconds
// since the stopwatch started) and one log record headed by the model's file name, with the
// measures of the last stop test and the minimiser's call counts, followed by the record "\n".
// Asks the minimiser for the energy and the relative gradient once each.
void report_minimisation(Minimizer& minimizer, const Stopwatch& watch, Model& model);

// The end of a minimisation that failed after it started, as the window tells it: the status
// line and one log record headed by the model's file name say that it ended with an error and
// why, and how long it ran. The failure itself is reported once, by report_minimisation_failure;
// nothing here asks the minimiser for anything (the energy that failed would fail again).
void report_minimisation_error(const Text& cause, const Stopwatch& watch, Model& model);

// The end of a minimisation stopped while its start's energy was evaluated, before the
// minimiser was made: "User break." in the log, and the status line and a log record as for an
// error, saying that it stopped before its first step. No energy is known, none is evaluated.
void report_minimisation_stopped_at_start(const Stopwatch& watch, Model& model);

// The failure being handled, as report_minimisation_failure tells it ("Unknown error." for a
// kind it does not know). Never throws; call only inside a catch block.
Text minimisation_failure_text() noexcept;

// After a failed minimisation: the atoms go back to the adapter's last checkpoint, the last
// positions whose energy was evaluated (where they started, when the first evaluation failed).
void put_back_checkpoint(Model_adapter& adapter) noexcept;

// Reports the failure being handled to the user: a Text, a Flaw's message, a contract
// violation's text, a C string, a lack of memory in words or a standard exception's text as an
// error, anything else as the fatal error "Unknown error.". Never throws; call only inside a catch block.
void report_minimisation_failure() noexcept;

}  // namespace QV

#endif
