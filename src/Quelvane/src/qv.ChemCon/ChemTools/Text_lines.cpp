/*
 * Reads force-field files byte by byte: whole lines of any length with LF or CR LF stripped, line
 * skipping, and the word-blank test.
 */
#include "ChemTools/Text_lines.h"

namespace QV {

bool next_whole_line(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::fgetc(file);
  // A file that ends in LF gives no extra empty line, because the next call meets EOF at once.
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

}  // namespace QV
