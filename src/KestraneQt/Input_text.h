#ifndef KESTRANE_INPUT_TEXT_H
#define KESTRANE_INPUT_TEXT_H

#include "Util/Text.h"

namespace QV {

class Model;

// A text typed by the user or taken from a file name, made fit to stand inside one line of a
// program's input: line breaks and quote characters become blanks, so the text can neither end
// its line nor close a quoted field.
Text one_input_line(const Text& text);

// A number of a program's input, as every file the program writes has its numbers
// (general_number): the digits are significant ones in printf's general form, with no "-0".
Text input_number(double value, int digits = 6);

// One line per atom of the model, in the model's order: blank, symbol, four blanks, x y z with
// 15 significant digits, then the comment mark and the atom's number from 1.
Text atom_lines(const Model& model, const char* comment_mark);

}  // namespace QV

#endif
