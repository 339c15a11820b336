#ifndef KESTRANE_OUTPUT_WORDS_H
#define KESTRANE_OUTPUT_WORDS_H

#include "Util/Text.h"

#include <cstring>
#include <string>
#include <vector>

namespace QV {

// A program's output line split into words at white space, read the way the output readers do:
// skip some words, read numbers. A word that is missing or not a whole number reads as false.
class Output_words {
 public:
  explicit Output_words(const Text& line);
  int size() const { return int(words_.size()); }
  const std::string& word(int i) const { return words_[i]; }
  bool number(int i, double& value) const;
  bool integer(int i, int& value) const;
  // The last word as a number.
  bool last_number(double& value) const { return !words_.empty() && number(size() - 1, value); }

 private:
  std::vector<std::string> words_;
};

// The energy report the readers show: label, E in Hartree and in kcal/mol, 15 significant digits.
Text energy_report(const char* label, double hartree);

// True when the text occurs in the line (case-sensitive).
inline bool has(const Text& line, const char* text) { return std::strstr(line.c_str(), text) != nullptr; }
// True when the line begins with the text, blanks included.
inline bool starts(const Text& line, const char* text) { return std::strncmp(line.c_str(), text, std::strlen(text)) == 0; }
// The line without its leading and trailing blanks.
std::string trimmed(const Text& line);
// The texts in order, each run of blanks within them made one blank, separated by " ".
Text joined(const std::vector<std::string>& texts);

}  // namespace QV

#endif
