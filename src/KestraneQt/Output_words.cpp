/*
 * Reads words and numbers out of program output lines. The constructor splits a line at white
 * space, and number and integer accept a word only when all of it parses.
 */
#include "Output_words.h"

#include "IO/File_words.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace QV {

Output_words::Output_words(const Text& line) {
  std::istringstream stream(line.c_str());
  std::string word;
  while (stream >> word) words_.push_back(word);
}

bool Output_words::number(int i, double& value) const {
  if (i < 0 || i >= size()) return false;
  const char* begin = words_[i].c_str();
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(begin, &end);
  // A word with trailing characters is rejected, such as "1.5e", where strtod stops at the e. So
  // are a value out of range (ERANGE) and inf or nan.
  if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(read)) return false;
  value = read;
  return true;
}

bool Output_words::integer(int i, int& value) const {
  if (i < 0 || i >= size()) return false;
  const char* begin = words_[i].c_str();
  char* end = nullptr;
  const long read = std::strtol(begin, &end, 10);
  if (end == begin || *end != '\0') return false;
  value = int(read);
  return true;
}

std::string trimmed(const Text& line) { return std::string(trimmed(std::string_view(line.c_str()))); }

Text joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      if (!out.empty()) out += ' ';
      out += word;
    }
  }
  // Empty or all-blank texts add nothing, and no stray separator.
  return out.c_str();
}

Text energy_report(const char* label, double hartree) {
  // Multiplying by 627.509608 gives kcal/mol per Hartree: -1.0 Hartree reads -627.509608 kcal/mol.
  return Text(label) + Text(hartree, 15) + " Hartree   " + Text(hartree * 627.509608, 15) + " kcal/mol";
}

}  // namespace QV
