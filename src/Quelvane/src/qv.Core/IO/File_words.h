#ifndef QV_IO_FILE_WORDS_H
#define QV_IO_FILE_WORDS_H

#include <string>
#include <vector>

namespace QV {

// The words of a line of a text file: runs of characters between blanks, tabs, carriage
// returns and newlines.
std::vector<std::string> line_words(const std::string& line);

// The number in fixed-point notation with the given decimals, always with "." whatever the
// user's locale.
std::string fixed_decimals(double value, int decimals);

// The text right-aligned in the width; a wider text is kept whole.
std::string right_aligned(const std::string& text, std::size_t width);

}  // namespace QV

#endif
