#include "IO/File_words.h"

#include <charconv>
#include <cctype>
#include <cmath>

namespace QV {

namespace {

bool separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> line_words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separates(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separates(line[i])) ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

std::string fixed_decimals(double value, int decimals) {
  char buffer[400];  // the widest double in fixed notation has 309 digits before the point
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
}

std::string shortest_number(double value) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
}

bool whole_number(const std::string& word, double& value) {
  const char* start = word.data();
  const char* end = start + word.size();
  if (start != end && *start == '+') ++start;
  // Only a digit, a sign or a point may start a number here: "nan" and "inf" never do.
  if (start == end || !(std::isdigit(static_cast<unsigned char>(*start)) || *start == '-' || *start == '.')) return false;
  double v = 0;
  const std::from_chars_result r = std::from_chars(start, end, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool whole_integer(const std::string& word, int& value) {
  const char* start = word.data();
  const char* end = start + word.size();
  if (start != end && *start == '+' && end - start > 1 && start[1] != '-') ++start;
  int v = 0;
  const std::from_chars_result r = std::from_chars(start, end, v);
  if (r.ec != std::errc() || r.ptr != end || start == end) return false;
  value = v;
  return true;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace QV
