#ifndef QV_CHEMTOOLS_TEXT_LINES_H
#define QV_CHEMTOOLS_TEXT_LINES_H

#include <cstdio>
#include <string>
#include <vector>

namespace QV {

// Line and word reading shared by the force-field definition files and parameter tables.
// Files may come with LF or CR LF line ends; a carriage return counts as a blank.

// The next whole line, however long, without its line end; false at the end of the file.
bool next_whole_line(std::FILE* file, std::string& line);
// Skips up to n lines; false when the file ended first.
bool skip_lines(std::FILE* file, int n);
// True for a blank, a tab, a carriage return or a line feed.
bool is_word_blank(char c);

}  // namespace QV

#endif
