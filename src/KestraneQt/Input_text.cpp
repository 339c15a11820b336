/*
 * Turns user text, numbers and a model's atoms into lines for the input files of external
 * programs, with all numbers formatted the same way.
 */
#include "Input_text.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "IO/File_words.h"
#include "Model/Model.h"

namespace QV {

Text one_input_line(const Text& text) {
  Text result = text;
  for (int i = 0; i < result.size(); ++i) {
    const char c = result[i];
    // Each character is replaced in place, so the length stays the same: a"b becomes a b.
    if (c == '\n' || c == '\r' || c == '"' || c == '\'') result[i] = ' ';
  }
  return result;
}

Text input_number(double value, int digits) { return Text(general_number(value, digits).c_str()); }

Text atom_lines(const Model& model, const char* comment_mark) {
  Text lines;
  for (int i = 0; i < model.atom_count(); ++i) {
    const Atom& atom = model.atom(i);
    lines += Text(" ") + atom.element().symbol() + "    " + input_number(atom.x(), 15) + " " +
             input_number(atom.y(), 15) + " " + input_number(atom.z(), 15) + comment_mark + Text(i + 1) + "\n";
  }
  return lines;
}

}  // namespace QV
