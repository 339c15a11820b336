#include "IO/File_words.h"

#include <charconv>
#include <cctype>
#include <algorithm>
#include <cmath>

namespace QV {

namespace {

bool separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void line_words(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separates(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separates(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

std::vector<std::string> line_words(const std::string& line) {
  std::vector<std::string_view> views;
  line_words(line, views);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string fixed_decimals(double value, int decimals) {
  char buffer[400];  // the widest double in fixed notation has 309 digits before the point
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "nan";
  // A negative value that rounds to zero is written as zero: "-0.000" is no number anyone wrote.
  const char* first = buffer;
  if (*first == '-' && std::all_of(first + 1, static_cast<const char*>(r.ptr), [](char c) { return c == '0' || c == '.'; }))
    ++first;
  return std::string(first, static_cast<const char*>(r.ptr));
}

std::string shortest_number(double value) {
  char buffer[64];
  if (value == 0) value = 0;  // -0 is written as 0
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
}

std::string general_number(double value, int digits) {
  char buffer[64];  // 17 significant digits, a sign, a point and an exponent at most
  if (value == 0) value = 0;  // -0 is written as 0
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, std::clamp(digits, 1, 17));
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
}

const char* number_start(const char* first, const char* last, double& value) {
  const char* p = first;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* digits = p;  // where from_chars starts: it takes no '+'
  // The decimal magnitude of the value, for telling a value too large from one too small.
  long magnitude = 0;
  bool seen_digit = false, seen_nonzero = false;
  for (; p != last && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    seen_digit = true;
    if (!seen_nonzero && *p == '0') continue;
    seen_nonzero = true;
    if (magnitude < 100000) ++magnitude;
  }
  if (p != last && *p == '.')
    for (++p; p != last && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      seen_digit = true;
      if (!seen_nonzero && *p == '0' && magnitude > -100000) --magnitude;
      if (*p != '0') seen_nonzero = true;
    }
  if (!seen_digit) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    bool negative_exponent = false;
    if (e != last && (*e == '+' || *e == '-')) negative_exponent = *e++ == '-';
    if (e != last && std::isdigit(static_cast<unsigned char>(*e))) {
      long exponent = 0;
      for (; e != last && std::isdigit(static_cast<unsigned char>(*e)); ++e)
        exponent = std::min(exponent * 10 + (*e - '0'), 1000000L);
      magnitude += negative_exponent ? -exponent : exponent;
      p = e;
    }
  }
  double v = 0;
  const std::from_chars_result r = std::from_chars(negative ? digits - 1 : digits, p, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return first;  // beyond the largest double
    v = negative ? -0.0 : 0.0;        // below the smallest: zero, as strtod gives
  } else if (r.ec != std::errc() || r.ptr != p) {
    return first;
  }
  value = v;
  return p;
}

std::string_view trimmed(std::string_view text) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string_view();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool whole_number(std::string_view word, double& value) {
  const char* end = word.data() + word.size();
  double v = 0;
  if (word.empty() || number_start(word.data(), end, v) != end) return false;
  value = v;
  return true;
}

bool whole_integer(std::string_view word, int& value) {
  const char* start = word.data();
  const char* end = start + word.size();
  if (start != end && *start == '+' && end - start > 1 && start[1] != '-') ++start;
  int v = 0;
  const std::from_chars_result r = std::from_chars(start, end, v);
  if (r.ec != std::errc() || r.ptr != end || start == end) return false;
  value = v;
  return true;
}

namespace {

// The blanks of a text stream in the "C" locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool Line_fields::skip_blanks() {
  if (failed_) return false;
  while (at_ != end_ && blank(*at_)) ++at_;
  return at_ != end_ || fail();
}

bool Line_fields::more() {
  if (failed_) return false;
  while (at_ != end_ && blank(*at_)) ++at_;
  return at_ != end_;
}

bool Line_fields::word(std::string_view& w) {
  last_ = std::string_view();
  if (!skip_blanks()) return false;
  const char* start = at_;
  while (at_ != end_ && !blank(*at_)) ++at_;
  w = last_ = std::string_view(start, static_cast<std::size_t>(at_ - start));
  return true;
}

bool Line_fields::word(std::string& w) {
  std::string_view v;
  if (!word(v)) return false;
  w.assign(v.data(), v.size());
  return true;
}

bool Line_fields::integer(int& v) {
  std::string_view w;
  if (!word(w)) return false;
  return whole_integer(w, v) || fail();
}

bool Line_fields::number(double& v) {
  std::string_view w;
  if (!word(w)) return false;
  double value = 0;
  if (!whole_number(w, value)) return fail();
  v = value;
  return true;
}

bool meant_as_number(std::string_view word) {
  if (word.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(word[0]);
  if (c == '+' || c == '-' || c == '.' || digit(static_cast<char>(c))) return true;
  // U+2212 minus sign, U+2012 figure dash, U+2013 en dash, U+FE63 small and U+FF0D full-width
  // hyphen-minus: what a number pasted from a typeset document starts with.
  for (std::string_view dash : {"\xE2\x88\x92", "\xE2\x80\x92", "\xE2\x80\x93", "\xEF\xB9\xA3", "\xEF\xBC\x8D"})
    if (word.substr(0, dash.size()) == dash) return true;
  std::string start(word.substr(0, 3));
  for (char& ch : start) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return start == "nan" || start == "inf";
}

std::string field_at(std::string_view line, std::string_view field) {
  const bool inside = field.data() >= line.data() && field.data() <= line.data() + line.size();
  std::string text = "'" + line_excerpt(field) + "'";
  if (inside) text += " at column " + std::to_string(field.data() - line.data() + 1);
  return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string line_excerpt(std::string_view line) {
  constexpr std::size_t shown = 200;
  // A NUL byte (the zero-filled tail a crash leaves in a file) is shown as \0: a message is
  // passed on as a C string, which would end there and lose the rest of what it says.
  std::string out;
  for (const char c : line.substr(0, shown)) {
    if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  if (line.size() > shown) out += "... (" + std::to_string(line.size()) + " characters)";
  return out;
}

}  // namespace QV
