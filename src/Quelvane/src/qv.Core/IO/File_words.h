#ifndef QV_IO_FILE_WORDS_H
#define QV_IO_FILE_WORDS_H

#include <string>
#include <string_view>
#include <vector>

namespace QV {

// The words of a line of a text file: runs of characters between blanks, tabs, carriage
// returns and newlines.
std::vector<std::string> line_words(const std::string& line);
// The text without the blanks, tabs, carriage returns and newlines at its two ends; empty when it
// holds nothing else. A view into the text.
std::string_view trimmed(std::string_view text);
// The same words as views into the line, in a vector the caller keeps from line to line, so that
// reading a file allocates nothing per line.
void line_words(std::string_view line, std::vector<std::string_view>& words);

// The number writer of every file the program writes (models, job inputs, tables): three forms,
// always with "." whatever the user's locale, and never a negative zero ("-0", "-0.000" is no
// number anyone wrote; a -0.000000 read from a file is written as 0).
//
// The number in fixed-point notation with the given decimals.
std::string fixed_decimals(double value, int decimals);
// The shortest decimal text that reads back as the same double ("0.96", "-0.8", "123.456789",
// "1e-07").
std::string shortest_number(double value);
// The number with at most the given significant digits in printf's general form ("%.*g":
// trailing zeros dropped, exponent form below 1e-4 or from 10^digits on): 180, 3.5, 1e-07.
std::string general_number(double value, int digits);

// The whole word is a finite decimal number (an optional sign, "." as the decimal point, an
// optional exponent); value is left alone otherwise. "nan", "inf" and hexadecimal numbers are
// not numbers here; a value too small for a double reads as zero, one too large as none.
bool whole_number(std::string_view word, double& value);
// The whole word is an integer that fits an int (an optional sign); value is left alone otherwise.
bool whole_integer(std::string_view word, int& value);

// Where the longest start of the text that is a decimal number as whole_number takes it ends,
// with its value; the text's start when it begins with none.
const char* number_start(const char* first, const char* last, double& value);

// A word meant as a number: it starts as one does (a sign, a digit, a point, or a dash of typeset
// text: a minus sign, an en dash, a figure dash), or names a value that is none ("nan", "-inf").
// A word that is not ("CT", "methyl") is text. A field meant as a number that whole_number does
// not take ("0.25x", "3-4", "--0.1", "1e999") is the file's error, never text or a shorter number.
bool meant_as_number(std::string_view word);

// Where a field of a line stands, for a message: the field quoted and its column, counted from 1
// ("'1e999' at column 31"). The field is a view into the line.
std::string field_at(std::string_view line, std::string_view field);

// Words, integers and numbers one after another from a line: blanks are skipped and each field
// is a whole word, so "12abc" is neither 12 nor an integer; the first field that does not read
// fails it and every later one.
class Line_fields {
 public:
  explicit Line_fields(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}
  bool word(std::string_view& w);
  bool word(std::string& w);
  // An integer that fits an int.
  bool integer(int& v);
  // A number that is not finite (1e999) counts as none: no NaN reaches a model.
  bool number(double& v);
  // Whether a further field follows: an optional field that is there must read.
  bool more();
  // The field read last, read or not; empty when the line had none left.
  std::string_view last() const { return last_; }

 private:
  bool skip_blanks();
  bool fail() { return failed_ = true, false; }

  const char* at_;
  const char* end_;
  std::string_view last_;
  bool failed_ = false;
};

// A line of a file as a message shows it: whole up to 200 characters, else its start, "..." and
// its length, so that a huge line never floods a message or the status bar; a NUL byte as \0.
std::string line_excerpt(std::string_view line);

// The text right-aligned in the width; a wider text is kept whole.
std::string right_aligned(const std::string& text, std::size_t width);

}  // namespace QV

#endif
