#include "ChemTools/Text_lines.h"

namespace QV {

bool next_whole_line(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::fgetc(file);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::fgetc(file);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool skip_lines(std::FILE* file, int n) {
  std::string ignored;
  for (int i = 0; i < n; ++i)
    if (!next_whole_line(file, ignored)) return false;
  return true;
}

bool is_word_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_word_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_word_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace QV
