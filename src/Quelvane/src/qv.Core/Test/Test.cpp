/*
 * Runs one self-test and keeps its counts. run() zeroes them, times body() with the platform
 * performance counter, turns any exception into a crash report, and then logs the summary line.
 * check and check_equal count passes and hand failures to report_failure, which writes them to the
 * log and, when set, to the output. mark_if_untested compares the running total between calls to
 * spot steps that checked nothing.
 */
#include "Test/Test.h"

#include "IO/Text_output.h"
#include "Test/Test_suite.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Type_name.h"

#include "timer/Platform_timer.h"

#include <cstdint>
#include <exception>
#include <typeinfo>

namespace QV {

namespace {

// Blanks up to the given length; a line already that long gets none.
void pad(Text& line, int length) {
  while (line.size() < length) line += Text(" ");
}

}  // namespace

Test::Test(const Text& suite_name)
    : output_(nullptr), passed_(0), failed_(0), total_at_last_mark_(0), untested_(false), duration_(0) {
  // Registration happens in the constructor, so declaring the static object is all a test needs to
  // be listed.
  Test_suite::get(suite_name).add(this);
}

Test::~Test() {
  output_ = nullptr;
  passed_ = failed_ = total_at_last_mark_ = 0;
  duration_ = 0;
  // Static tests go at exit while the registry, made before the first of them, still lives.
  Test_suite::forget(this);
}

Text Test::type_name() const { return QV::type_name(typeid(*this)); }

void Test::run() {
  passed_ = failed_ = total_at_last_mark_ = 0;
  untested_ = false;
  try {
    std::int64_t start = 0, end = 0, frequency = 0;
    platform::query_performance_counter(start);
    // Without a usable frequency no duration can be computed; the thrown const char* lands in the
    // crash branch below before body() runs.
    if (!platform::query_performance_frequency(frequency) || frequency == 0)
      throw "Does not support a high-resolution performance counter.";
    body();
    platform::query_performance_counter(end);
    // For example, 3000 ticks at 1000000 per second give 0.003 seconds. A run that throws leaves
    // duration_ as it was, 0 until a run ends normally.
    duration_ = static_cast<double>(end - start) / static_cast<double>(frequency);
  } catch (const DbC::Contract_violation&) {
    log_record("\n");
    report_crash();
  } catch (const Flaw& f) {
    log_record("\n\n");
    log_record("Test crash:\n");
    log_record("flaw - ");
    log_record(f.message());
    log_record("\n\n");
    report_crash();
  } catch (const char* s) {
    log_record("\n\n");
    log_record("Test crash:\n");
    log_record(s);
    log_record("\n\n");
    report_crash();
  } catch (const Text& t) {
    // Engine code throws texts too: say what it was rather than "Unknown exception".
    log_record("\n\n");
    log_record("Test crash:\n");
    log_record(t);
    log_record("\n\n");
    report_crash();
  } catch (const std::exception& e) {
    log_record("\n\n");
    log_record("Test crash:\n");
    log_record("standart exception - ");
    log_record(QV::type_name(typeid(e)));
    log_record("\n");
    log_record(e.what());
    log_record("\n\n");
    report_crash();
  } catch (...) {
    log_record("\n\n");
    log_record("Test crash:\nUnknown exception\n\n");
    report_crash();
  }
  print_summary();
}

void Test::check(const Text& comment, bool condition, const Text& expression, const char* file, int line) {
  if (condition) {
    ++passed_;
    return;
  }
  report_failure(comment + "\n(" + expression + ")", file, line);
}

void Test::check_equal(double a, double b, double tolerance, const char* file, int line) {
  check_equal(Text(), a, b, tolerance, file, line);
}

void Test::check_equal(const Text& what, double a, double b, double tolerance, const char* file, int line) {
  // Written so that a NaN on either side fails.
  if (tolerance * tolerance > (a - b) * (a - b)) {
    ++passed_;
    return;
  }
  const Text values = Text("Two double values must be equal\n(") + Text(a) + " == " + Text(b) + ")";
  report_failure(what.size() == 0 ? values : what + "\n" + values, file, line);
}

// Two checks and then a mark return 2. A second mark with no check in between finds the total
// still 2 and sets untested_, which stays set until the next run().
int Test::mark_if_untested() {
  const int total = passed_ + failed_;
  if (total == total_at_last_mark_) untested_ = true;
  total_at_last_mark_ = total;
  return total;
}

void Test::report_failure(const Text& text, const char* file, int line) {
  ++failed_;
  // The report names the test class and the source file and line passed in by the check macro.
  const Text report = type_name() + " failure: \n" + text + ",\n" + file + " (line " + Text(line) + ")";
  log_record("\n");
  log_record(report);
  log_record("\n\n");
  // The output is optional; with none set, the failure goes only to the log.
  if (output_) output_->print_line(report);
}

void Test::report_crash() {
  ++failed_;
  const Text report = type_name() + " crash! \n";
  log_record("\n");
  log_record(report);
  log_record("\n\n");
  if (output_) output_->print_line(report);
}

// Fields are padded to fixed widths: the counts to 22 characters and the type name to 59, so
// summaries line up unless a name is too long. For example, "Failed 0  Passed 4 " has 19
// characters and gets 3 blanks.
Text Test::summary_line(int failed, int passed, const Text& type_name, double duration, bool untested) {
  Text line = Text("Failed ") + Text(failed) + "  Passed " + Text(passed) + " ";
  pad(line, 22);
  line += type_name + " ";
  pad(line, 59);
  // Durations of 0.01 seconds or less print as "0.    sec" instead of going through Text(duration,
  // 2).
  line += duration > 0.01 ? Text(duration, 2) + " sec" : Text("0.    sec");
  if (untested) line += Text(" NO TESTING!");
  return line;
}

void Test::print_summary() {
  log_record(summary_line(failed_, passed_, type_name(), duration_, untested_));
  log_record("\n");
}

}  // namespace QV
