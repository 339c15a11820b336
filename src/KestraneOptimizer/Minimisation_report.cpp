/*
 * Turns a minimisation's outcome or failure into the status line, log records and the user's error
 * messages. report_minimisation reads the minimiser's results once; report_minimisation_error and
 * report_minimisation_stopped_at_start share report_end for runs with no outcome. The two failure
 * functions rethrow the exception being handled and sort it by kind in the same order, so the text
 * one returns matches what the other reports; an outer catch keeps both from throwing.
 */
#include "Minimisation_report.h"

#include "IO/User.h"
#include "Minimizer.h"
#include "Model_adapter.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "Util/Flaw_description.h"
#include "Util/Log_entry.h"
#include "Util/Stopwatch.h"
#include "Util/Text.h"

#include <cstdio>
#include <exception>
#include <new>

namespace QV {

namespace {

// Shared by both failure functions for a lack of memory.
const char* const memory_text = "There is not enough memory to go on with the minimisation.";

}  // namespace

void put_back_checkpoint(Model_adapter& adapter) noexcept {
  try {
    // Any exception is swallowed so that the function stays noexcept.
    adapter.retrieve();
  } catch (...) {
    // The atoms the adapter serves are gone: there is nothing to put back.
  }
}

void report_minimisation(Minimizer& minimizer, const Stopwatch& watch, Model& model) {
  const double energy = minimizer.func_val();
  const Text reasons = minimizer.stop_reasons().c_str();
  // Each call rewrites the gradient's dump (a line per coordinate): one serves both texts.
  const double gradient = minimizer.relative_gradient();
  // Five blanks separate the fields of the status line.
  const Text gap = "     ";
  User::instance().status(Text(" E = ") + Text(energy) + gap + " Grad = " + Text(gradient) + gap +
                          " Iter = " + Text(minimizer.iterations()) + gap + " " + reasons + gap +
                          Text(watch.seconds()) + " sec   ");
  // The energy keeps 15 digits, the stop measures 3 each; the iteration count is turned into a
  // double to get the same 3-digit form.
  const Text record =
      model.kit().file_name + "\n" + "Energy " + Text(energy, 15) + "  Gradient " +
      Text(gradient, 3) + " Step " + Text(minimizer.step_measure(), 3) + " Function " +
      Text(minimizer.function_measure(), 3) + " Iteration " + Text(static_cast<double>(minimizer.iterations()), 3) +
      "\n" + reasons + "   " + Text(watch.seconds()) + " sec\n" + "Call: " + Text(minimizer.function_calls()) +
      " function, " + Text(minimizer.gradient_calls()) + " gradient, " + Text(minimizer.bracketing_calls()) +
      " bracketing, " + Text(minimizer.brent_calls()) + " Brent, " + Text(minimizer.quadratic_calls()) +
      " quadratic, " + Text(minimizer.cubic_calls()) + " cubic, " + Text(minimizer.other_calls()) + " others. ";
  log_record(record);
  // A separate record that leaves an empty line after each run in the log.
  log_record("\n");
}

namespace {

// The status line and the log record of a run that ended without a minimiser's outcome.
void report_end(const Text& ended, const Stopwatch& watch, Model& model) {
  User::instance().status(ended + "     " + Text(watch.seconds()) + " sec   ");
  log_record(model.kit().file_name + "\n" + ended + "\n" + Text(watch.seconds()) + " sec\n");
  log_record("\n");
}

}  // namespace

void report_minimisation_error(const Text& cause, const Stopwatch& watch, Model& model) {
  report_end(Text("Optimization ended with an error: ") + cause, watch, model);
}

void report_minimisation_stopped_at_start(const Stopwatch& watch, Model& model) {
  // Logged before report_end's record, so "User break." comes first.
  log_record(Text("User break.\n"));
  report_end("Optimization stopped before its first step", watch, model);
}

Text minimisation_failure_text() noexcept {
  try {
    try {
      // Rethrows the exception being handled; with none being handled this ends the program.
      throw;
    } catch (const Text& text) {
      // The catches run in order: bad_alloc must come before std::exception to get memory_text
      // instead of its what().
      return text;
    } catch (const Flaw& flaw) {
      // The source place is in the log already, where the flaw wrote itself.
      return flaw_description(flaw);
    } catch (const DbC::Contract_violation& violation) {
      return violation.message();
    } catch (const char* text) {
      // A null C string gives empty text.
      return text ? text : "";
    } catch (const std::bad_alloc&) {
      return memory_text;
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "Unknown error.";
    }
  } catch (...) {
    // If making the text itself throws, the answer is empty text.
    return Text();
  }
}

void report_minimisation_failure() noexcept {
  try {
    try {
      throw;
    } catch (const Text& text) {
      User::instance().error(text);
    } catch (const Flaw& flaw) {
      User::instance().error(flaw_description(flaw));
    } catch (const DbC::Contract_violation& violation) {
      User::instance().error(violation.message());
    } catch (const char* text) {
      User::instance().error(text ? text : "");
    } catch (const std::bad_alloc&) {
      User::instance().error(memory_text);
    } catch (const std::exception& e) {
      User::instance().error(e.what());
    } catch (...) {
      // The only kind reported as a fatal error; every known kind is an ordinary error.
      User::instance().fatal_error("Unknown error.");
    }
  } catch (...) {
    // The user could not be told: standard error is all that is left.
    std::fputs("A failure of a minimisation could not be reported.\n", stderr);
  }
}

}  // namespace QV
