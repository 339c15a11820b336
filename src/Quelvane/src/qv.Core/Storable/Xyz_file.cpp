#include "Storable/Xyz_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "IO/File_lines.h"
#include "IO/Text_output.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Loss_list.h"
#include "IO/File_words.h"
#include "Util/Flaw.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

namespace {

// The element a symbol names: its first two characters with the case normalised ("CL" and "cl"
// are chlorine), else its first character alone ("C1" is carbon, "c" too); false for none.
bool element_of(std::string_view symbol, Element& element) {
  std::string s(symbol.substr(0, 2));
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (s.size() == 2) s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
  for (std::size_t n = s.size(); n >= 1; --n) {
    const std::string candidate = s.substr(0, n);
    if (std::isalpha(static_cast<unsigned char>(candidate[0])) && Element::is_element(candidate.c_str())) {
      element = Element(candidate.c_str());
      return true;
    }
  }
  return false;
}

// A word that is meant as a number: it starts as one ("0.5x", "3-4", "1,5"), or names a value
// that is none ("nan", "-inf"). A word that is not (a comment: "CT", "methyl") ends the numbers.
bool number_like(std::string_view word) {
  double ignored = 0;
  if (number_start(word.data(), word.data() + word.size(), ignored) != word.data()) return true;
  std::string_view rest = word;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  if (rest.size() < 3) return false;
  std::string start(rest.substr(0, 3));
  for (char& ch : start) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return start == "nan" || start == "inf";
}

// The charge or velocity after the coordinates: words 4 to 6 as far as they are numbers; false
// when the charge column holds a word meant as a number that is not a finite one. A later word
// that is no number starts the comment.
bool trailing_numbers(const std::vector<std::string_view>& w, double (&v)[3], int& count) {
  count = 0;
  for (std::size_t k = 4; k < w.size() && k < 7; ++k) {
    if (!whole_number(w[k], v[count])) return k > 4 || !number_like(w[k]);
    ++count;
  }
  return true;
}

// The first word of a text.
std::string_view first_word(std::string_view text) {
  std::vector<std::string_view> w;
  line_words(text, w);
  return w.empty() ? std::string_view() : w[0];
}

// A comment stays on its atom's line: its line breaks are written as blanks.
std::string one_line(const Text& comment) {
  std::string c = comment.c_str();
  for (char& ch : c)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return c;
}

// The number with the decimals, right-aligned in the width, and a blank.
std::string column(double value, int decimals, std::size_t width) {
  return right_aligned(fixed_decimals(value, decimals), width) + " ";
}

// The title line a write with comments puts over the atom lines.
std::string column_header() {
  return "<Element> <X> " + right_aligned("<Y>", 12) + " " + right_aligned("<Z>", 12) + " " +
         right_aligned("[Charge]", 14) + " [Comment] ";
}

// The line with its blanks trimmed at both ends.
std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::string_view();
  return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// Whether the line starts another frame: its first word is an atom count.
bool frame_start(std::string_view line) {
  std::vector<std::string_view> w;
  line_words(line, w);
  int count = 0;
  return !w.empty() && whole_integer(w[0], count) && count >= 0;
}

}  // namespace

void Xyz_file::check_file_name() const { check_extension(); }

bool Xyz_file::keeps_charge_of(const Atom& atom) const {
  const Vector_3D_impl& v = atom.kit().velocity();
  return v.x() == 0 && v.y() == 0 && v.z() == 0;
}

Text Xyz_file::lost_by_rewriting(const Text& file_name) const {
  File_lines file(file_name);
  if (!file.is_open()) return Text();
  int count = 0;
  if (!file.next() || !Line_fields(file.line()).integer(count) || count < 0) return Text();
  long title = 0, trailing = 0, frames = 0;
  if (file.next()) {
    const std::string_view line = trimmed(file.line());
    title = !line.empty() && line != trimmed(column_header()) ? 1 : 0;
  }
  const Model* m = serves_model() ? &model() : nullptr;
  std::vector<std::string_view> w;
  for (int i = 0; i < count && file.next(); ++i) {
    line_words(file.line(), w);
    double v[3] = {0, 0, 0};
    int numbers = 0;
    if (w.size() < 4 || !trailing_numbers(w, v, numbers)) continue;
    // The reader takes a charge (one number) or a velocity (three): what follows is not read.
    const std::size_t taken = 4 + (numbers == 3 ? 3 : numbers >= 1 ? 1 : 0);
    if (w.size() <= taken) continue;
    const std::string_view line = file.line();
    const std::string_view rest = trimmed(line.substr(static_cast<std::size_t>(w[taken].data() - line.data())));
    const bool held = m != nullptr && i < m->atom_count() && trimmed(one_line(m->atom(i).kit().comment())) == rest;
    if (!held) ++trailing;
  }
  while (file.next()) {
    if (!frame_start(file.line())) continue;
    ++frames;
    int atoms = 0;
    Line_fields(file.line()).integer(atoms);
    // Its title and atom lines.
    int passed = 0;
    while (passed <= atoms && file.next()) ++passed;
  }
  Loss_list lost;
  lost.add("title line", title);
  lost.add("text after the numbers of atom lines", trailing);
  lost.add("frames after the first", frames);
  return lost.text();
}

void Xyz_file::read(const Text& file_name) {
  set_read_whole(true);
  File_lines file(file_name);
  if (!file.is_open()) {
    User::instance().error(Text("Cannot open file ") + file_name);
    set_read_whole(false);
    return;
  }
  int count = 0;
  if (file.next()) {
    if (!Line_fields(file.line()).integer(count)) count = 0;
  }
  file.next();  // the title
  std::vector<std::string_view> w;  // the words of the line, kept from line to line
  for (int i = 0; i < count; ++i) {
    Element element;
    double x = 0, y = 0, z = 0;
    bool whole = false;
    double v[3] = {0, 0, 0};
    int numbers = 0;
    if (file.next()) {
      // Each number is a word of its own: "1,500" or "3.0x" is no coordinate, and "3-4" is not
      // a coordinate followed by a charge. After the coordinates a word that is no number starts
      // the comment, but one meant as a number that is not a finite one breaks the line as a bad
      // coordinate does: dropped, it would leave the atom without its charge, unsaid.
      line_words(file.line(), w);
      whole = w.size() >= 4 && whole_number(w[1], x) && whole_number(w[2], y) && whole_number(w[3], z) &&
              element_of(w[0], element) && trailing_numbers(w, v, numbers);
    }
    if (!whole) {
      User::instance().error(Text("File ") + file_name + " is broken at line " + Text(i + 3) + ".");
      set_read_whole(false);
      return;
    }
    Atom& atom = new_atom(element);
    atom.set_position(x, y, z);
    if (numbers == 3)
      atom.kit().set_velocity(v[0], v[1], v[2]);
    else if (numbers >= 1)
      atom.set_charge(v[0]);
  }
  // A trajectory holds more frames than the first, which alone is read.
  while (file.next()) {
    if (trimmed(file.line()).empty()) continue;
    if (frame_start(file.line())) User::instance().warning("Only first frame was read.");
    break;
  }
}

void Xyz_file::write(Text_output& out, bool comments) {
  Model& m = model();
  // The format holds nothing but the symbol: an element whose symbol reads back as another one
  // (or as none) can not be saved in it, and nothing is written.
  std::string refused;
  int refused_count = 0;
  for (int i = 0; i < m.atom_count(); ++i) {
    const Element& element = m.atom(i).element();
    Element read_back;
    if (element_of(element.symbol(), read_back) && read_back == element) continue;
    if (++refused_count <= 10)
      refused += std::string(refused.empty() ? "" : ", ") + element.symbol() + " (atom " + std::to_string(i + 1) + ")";
  }
  if (refused_count > 0) {
    if (refused_count > 10) refused += " and " + std::to_string(refused_count - 10) + " more";
    QV_FLAW(Text("The XYZ format can not hold the atoms ") + refused.c_str() +
            ": their element would read back as another one. Save the model in another format.");
  }
  Chemistry_link& chemistry = Chemistry_link::installed();
  out.print_line(Text(m.atom_count()));
  if (comments) {
    out.print_line(column_header().c_str());
  } else {
    out.print_line("");
  }
  for (int i = 0; i < m.atom_count(); ++i) {
    const Atom& atom = m.atom(i);
    const Atom_kit& kit = atom.kit();
    std::string row = right_aligned(atom.element().symbol(), 5) + " " + column(atom.x(), 6, 12) +
                      column(atom.y(), 6, 12) + column(atom.z(), 6, 12);
    const Vector_3D_impl& v = kit.velocity();
    if (v.x() != 0 || v.y() != 0 || v.z() != 0)
      row += column(v.x(), 8, 15) + column(v.y(), 8, 15) + column(v.z(), 8, 15);
    std::string comment;
    if (!kit.comment().is_blank())
      comment = one_line(kit.comment());
    else if (comments && kit.has_mot_type())
      comment = kit.mot_type().c_str();
    else if (comments && kit.fine_type_id() != 0)
      comment = chemistry.fine_type_name(kit.fine_type_id()).c_str();
    // A comment that begins like a number ("2C") would stand in the charge column: the charge
    // goes first then, even when it is 0.
    const bool velocity = v.x() != 0 || v.y() != 0 || v.z() != 0;
    if (!velocity && (atom.charge() != 0 || number_like(first_word(comment)))) row += column(atom.charge(), 5, 8);
    out.print_line((row + comment).c_str());
  }
}

}  // namespace QV
