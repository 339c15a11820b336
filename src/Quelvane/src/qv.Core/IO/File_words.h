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

// The shortest decimal text that reads back as the same double ("0.96", "-0.8", "123.456789",
// "1e-07"), always with "." whatever the user's locale.
std::string shortest_number(double value);

// The whole word is a finite decimal number (an optional sign, "." as the decimal point, an
// optional exponent); value is left alone otherwise.
bool whole_number(const std::string& word, double& value);
// The whole word is an integer that fits an int; value is left alone otherwise.
bool whole_integer(const std::string& word, int& value);

// The text right-aligned in the width; a wider text is kept whole.
std::string right_aligned(const std::string& text, std::size_t width);

}  // namespace QV

#endif
