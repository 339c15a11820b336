#include "IO/File_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using QV::Line_fields;

namespace {

// The same double, telling -0 from 0.
void expect_same(double expected, double got, const std::string& text) {
  EXPECT_EQ(expected, got) << text;
  EXPECT_EQ(std::signbit(expected), std::signbit(got)) << text;
}

}  // namespace

TEST(File_words, whole_number_reads_what_strtod_reads_and_refuses_the_rest) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Long texts whose size shows only in their digits, not in an exponent.
  const std::string zeros(400, '0');
  const Case long_cases[] = {{"0." + zeros + "1", true},  {"-0." + zeros + "1", true}, {"1" + zeros, false},
                             {"1" + zeros + "e-395", true}, {"0." + zeros + "1e500", true}};
  std::vector<Case> cases(std::begin(long_cases), std::end(long_cases));
  const Case short_cases[] = {
      {"0", true},        {"-0", true},      {"+1.5", true},     {".5", true},       {"-.5", true},
      {"5.", true},       {"1e-3", true},    {"1E+02", true},    {"12345.678e-2", true},
      {"0.1", true},      {"4e-320", true},  {"1e-400", true},   {"-1e-400", true},  {"0.000e999999", true},
      {"1e400", false},   {"-1e400", false}, {"", false},        {"+", false},       {"-", false},
      {".", false},       {"e5", false},     {"1e", false},      {"1e+", false},     {"1.5.2", false},
      {"1,5", false},     {"+-1", false},    {"--1", false},     {" 1", false},      {"1 ", false},
      {"nan", false},     {"-nan", false},   {"inf", false},     {"-inf", false},    {"infinity", false},
      {"0x1p3", false},   {"1e5.3", false},  {"3abc", false},    {"1d5", false},
  };
  cases.insert(cases.end(), std::begin(short_cases), std::end(short_cases));
  for (const Case& c : cases) {
    const std::string& text = c.text;
    double value = 42;
    ASSERT_EQ(QV::whole_number(text, value), c.accepted) << text;
    if (!c.accepted) {
      EXPECT_EQ(value, 42) << text;  // left alone
      continue;
    }
    char* end = nullptr;
    errno = 0;
    const double reference = std::strtod(text.c_str(), &end);
    EXPECT_EQ(end, text.c_str() + text.size()) << text;
    expect_same(reference, value, text);
  }
}

TEST(File_words, number_start_ends_where_strtod_ends_on_decimal_text) {
  const char* texts[] = {"1.5abc", "1e", "1e+x", "-2.5e3,7", "7.", "1.5.2", "+.25e-1)", "0042 x"};
  for (const char* text : texts) {
    double value = 0;
    const char* last = text + std::strlen(text);
    const char* stop = QV::number_start(text, last, value);
    char* end = nullptr;
    const double reference = std::strtod(text, &end);
    EXPECT_EQ(stop, end) << text;
    expect_same(reference, value, text);
  }
  for (const char* text : {"nan", "inf", "abc", ""}) {
    double value = 0;
    EXPECT_EQ(QV::number_start(text, text + std::strlen(text), value), text) << text;
  }
  // A hexadecimal number is its leading zero and then other text.
  const char* hex = "0x1p3";
  double value = 1;
  EXPECT_EQ(QV::number_start(hex, hex + 5, value), hex + 1);
  EXPECT_EQ(value, 0);
}

// Each field is a whole word, as a text stream in the "C" locale splits them, and a number or an
// integer is that whole word as strtod or strtol (decimal) reads it, finite and in range: "12abc"
// is no integer, not 12 and a word after it.
TEST(File_words, line_fields_read_whole_words_and_refuse_a_number_with_more_after_it) {
  enum Read { word, integer, number };
  const std::vector<std::vector<Read>> orders = {
      {number, number, number, word}, {integer, word, number, number}, {word, number, word, integer}};
  const char* lines[] = {"1.5 -2 3e2 C.3", "12abc 4 5", "1e 5", "1.5e+ 2", "+-1 2", "0x10 5 6", "nan 1",
                         "1e999 2", "-1e-400 x 3", " \t 7\v8\f9\r", "2147483648 1 2", "-2147483649 0",
                         "+5 .5 5. ", "", "   ", "1.2.3 4", "5.e3 e5 1", "- 3", "inf 2 2", "7 C1 0.0 0.0 0.0C.3",
                         "-0.6000x 1 2", "3-4 0.25x abc"};
  for (const char* line : lines)
    for (const std::vector<Read>& order : orders) {
      std::istringstream reference(line);
      reference.imbue(std::locale::classic());
      Line_fields fields(line);
      bool failed = false;  // the first field that does not read fails every later one
      for (std::size_t k = 0; k < order.size(); ++k) {
        const std::string where = std::string("'") + line + "' read " + std::to_string(k);
        std::string w;
        const bool present = !failed && static_cast<bool>(reference >> w);
        if (order[k] == word) {
          std::string got;
          ASSERT_EQ(fields.word(got), present) << where;
          if (present) { EXPECT_EQ(got, w) << where; }
          failed = !present;
        } else if (order[k] == integer) {
          char* end = nullptr;
          errno = 0;
          const long expected = present ? std::strtol(w.c_str(), &end, 10) : 0;
          const bool ok = present && end == w.c_str() + w.size() && errno == 0 && expected >= INT_MIN &&
                          expected <= INT_MAX;
          int got = 0;
          ASSERT_EQ(fields.integer(got), ok) << where;
          if (ok) { EXPECT_EQ(got, expected) << where; }
          failed = !ok;
        } else {
          char* end = nullptr;
          const double expected = present ? std::strtod(w.c_str(), &end) : 0;
          // strtod also reads "nan", "inf" and hexadecimal numbers, which are no numbers here.
          const bool ok = present && end == w.c_str() + w.size() && std::isfinite(expected) &&
                          w.find_first_not_of("+-.0123456789eE") == std::string::npos;
          double got = 0;
          ASSERT_EQ(fields.number(got), ok) << where;
          if (ok) expect_same(expected, got, where);
          failed = !ok;
        }
      }
    }
}

// A word meant as a number is one that starts as a number does, or as one pasted from a typeset
// document does; the other words are text.
TEST(File_words, a_word_meant_as_a_number_starts_as_one) {
  const std::pair<const char*, bool> cases[] = {
      {"1e999", true},  {"--0.1", true},         {"\xE2\x88\x92" "0.2", true}, {"\xE2\x80\x93" "1", true},
      {".5x", true},    {"+", true},             {"NaN", true},              {"-inf", true},
      {"2C", true},     {"CT", false},           {"methyl", false},          {"", false},
      {"e5", false},    {"\xC3\xA9t\xC3\xA9", false}, {"H_water1", false},       {"infant", true}};
  for (const auto& [word, meant] : cases) EXPECT_EQ(QV::meant_as_number(word), meant) << word;
  const std::string line = "O 0 0 0 1e999";
  EXPECT_EQ(QV::field_at(line, std::string_view(line).substr(8)), "'1e999' at column 9");
}

TEST(File_words, line_words_split_at_blanks_tabs_and_line_ends_only) {
  std::vector<std::string_view> words{"left over"};
  QV::line_words(" atom\t1 -  C\r\n\v x ", words);
  const std::vector<std::string_view> expected{"atom", "1", "-", "C", "\v", "x"};
  EXPECT_EQ(words, expected);
  QV::line_words(" \t\r\n", words);
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(QV::line_words("a  bc"), (std::vector<std::string>{"a", "bc"}));
}

// The number writer of every file: each form writes what the C library's printf writes in the
// "C" locale ("%.*g", "%.*f"), and what strtod reads back, except that a zero, or a negative
// number that rounds to zero, is written without its minus sign.
TEST(File_words, the_number_writer_writes_as_printf_does_and_never_a_negative_zero) {
  const double values[] = {0,     180,     3.5,      0.001,   1e-7,  -2.5e-5, 1.23456789012345678, -76.0107465155,
                           1e21,  123456,  1234567,  -0.7,    0.07,  1e-300,  -1e-300,             98765.4321};
  const int digits[] = {6, 15};
  for (double v : values)
    for (int d : digits) {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.*g", d, v);
      EXPECT_EQ(QV::general_number(v, d), printed) << v << " with " << d << " digits";
    }
  for (double v : values) {
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.5f", v);
    const std::string expected = std::strtod(printed, nullptr) == 0 ? "0.00000" : printed;
    EXPECT_EQ(QV::fixed_decimals(v, 5), expected) << v;
    EXPECT_EQ(std::strtod(QV::shortest_number(v).c_str(), nullptr), v) << v;
  }
  for (double zero : {-0.0, -1e-9}) {
    EXPECT_EQ(QV::general_number(-0.0, 15), "0");
    EXPECT_EQ(QV::general_number(-0.0, 6), "0");
    EXPECT_EQ(QV::fixed_decimals(zero, 6), "0.000000") << zero;
  }
  EXPECT_EQ(QV::shortest_number(-0.0), "0");
  EXPECT_EQ(QV::general_number(-1e-9, 6), "-1e-09");  // not zero: it keeps its sign
}
