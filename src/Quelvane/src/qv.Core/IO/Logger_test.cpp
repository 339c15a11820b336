/*
 * A test built as a global object, checking that the logger writes each kind of value as the
 * expected text. body swaps the logger's output for an Output that copies every record into a
 * scratch file and keeps the latest one as last_record_. It then runs three groups of checks:
 * texts, values and character arrays. Each check writes one value and compares last_record_ with
 * the text it should give. The logger's previous output is handed back when body leaves, however
 * it leaves.
 */
#include "IO/File_text_output.h"
#include "IO/Logger.h"
#include "IO/Text_output.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cstring>

namespace QV {

namespace {

// The file name that values passes to check with each row, because that loop calls check directly
// rather than through QV_CHECK.
const char* const source_file = "../src/Quelvane/src/qv.Core/IO/Logger_test";

}  // namespace

class Logger_test : public Test {
 public:
  Logger_test() : Test("correctness") {}

  // Records what the log prints, into "_log_test.txt" in the TestsRubbish folder and as the
  // last record.
  class Output : public Text_output {
   public:
    // The scratch file is opened with mode "w" when an Output is made. body makes one before the
    // logger is pointed at it.
    Output() : file(new File_text_output(Program_folders::tests_rubbish() + "_log_test.txt", "w")) {}
    Text_output& print(const Text& text) override {
      file().print(text);
      // Only the latest text is kept; each print or print_line replaces it. It holds the text
      // without any newline print_line adds.
      last_record_ = text;
      return *this;
    }
    Text_output& print_line(const Text& text) override {
      file().print_line(text);
      last_record_ = text;
      return *this;
    }

    Own<File_text_output> file;
    Text last_record_;
  };

 protected:
  // The output must be installed before the first group runs, so that every write lands in
  // test_output_.
  void body() override {
    Logger& log = Logger::instance();
    // test_output_ keeps a plain pointer to the Output after set_output takes ownership, so the
    // checks can read last_record_ while the logger holds it.
    test_output_ = new Output;
    // The log's own output comes back whatever happens in the groups: a failure here must not
    // send the rest of the session's log into the scratch file.
    struct Restore {
      Logger& log;
      Own<Text_output> saved;
      ~Restore() {
        try {
          // saved is empty when set_output threw, and then there is nothing to give back. The
          // catch keeps the destructor from throwing while the stack unwinds.
          if (saved.is_valid()) log.set_output(saved.release());
        } catch (...) {
        }
      }
    } restore{log, Own<Text_output>()};
    restore.saved = log.set_output(test_output_);
    texts(log);
    mark_if_untested();
    values(log);
    mark_if_untested();
    character_array(log);
    mark_if_untested();
  }

 private:
  void texts(Logger& log) {
    log.write(Text());
    QV_CHECK("Test class Text", test_output_->last_record_ == "");
    log.write("\n");
    log.write("Test 1 text");
    QV_CHECK("Test class Text", test_output_->last_record_ == "Test 1 text");
    log.write("\n");
  }

  void values(Logger& log) {
    const struct {
      Text value;
      const char* comment;
      const char* expected;
    } rows[] = {
        {Text(false), "Test bool", "false"},
        {Text(true), "Test bool", "true"},
        {Text('a'), "Test char", "a"},
        {Text(static_cast<short>(1)), "Test short", "1"},
        {Text(2), "Test int", "2"},
        {Text(3L), "Test long", "3"},
        {Text(static_cast<unsigned short>(4)), "Test unsigned short", "4"},
        {Text(5U), "Test unsigned int", "5"},
        {Text(6UL), "Test unsigned long", "6"},
        {Text(7.7f), "Test float", "7.7"},
        {Text(8.8), "Test double", "8.8"},
        {Text(9.9L), "Test long double", "9.9"},
    };
    for (const auto& row : rows) {
      log.write(row.value);
      check(row.comment, test_output_->last_record_ == row.expected,
            Text("test_output_->last_record_ == \"") + row.expected + "\"", source_file, __LINE__);
      log.write("\n");
    }
    // The check accepts the address with or without a 0x prefix.
    log.write(Text(reinterpret_cast<const void*>(0x11110000)));
    QV_CHECK("Test void*", test_output_->last_record_ == "11110000" || test_output_->last_record_ == "0x11110000");
    log.write("\n");
  }

  void character_array(Logger& log) {
    // A writable char array, so that the Text is built from a char buffer and not from a string
    // literal.
    char text[16];
    std::strcpy(text, "char*");
    log.write(Text(text));
    QV_CHECK("Test char*", test_output_->last_record_ == "char*");
    log.write("\n");
  }

  Output* test_output_ = nullptr;
};

Logger_test the_logger_test;

}  // namespace QV
