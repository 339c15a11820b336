#include "Storable/Xyz_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "IO/File_lines.h"
#include "IO/Unplaced_lines.h"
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

// The charge or velocity after the coordinates: words 4 to 6 as far as they are numbers. A word
// meant as a number that is none (meant_as_number) is the line's fault, named in fault: dropped,
// it would leave the atom without its charge, unsaid. Only a word that is text starts the
// comment; in the charge's column a word that merely starts like a number is meant as one too
// (the writer puts the charge before a comment that starts like a number, "2C"). After a number,
// a word of signs and digits that is none ("1e999") breaks a velocity only where the words make
// one, three in a row: after a charge, "-" alone begins a comment.
bool trailing_numbers(std::string_view line, const std::vector<std::string_view>& w, double (&v)[3], int& count,
                      std::string& fault) {
  static const char* const names[3] = {"charge or velocity x", "velocity y", "velocity z"};
  count = 0;
  for (std::size_t k = 4; k < w.size() && k < 7; ++k) {
    if (whole_number(w[k], v[count])) {
      ++count;
      continue;
    }
    const bool number_only = w[k].find_first_not_of("+-.,0123456789eE") == std::string_view::npos;
    const bool typeset_dash = static_cast<unsigned char>(w[k][0]) >= 0x80;
    const bool in_a_velocity = k == 6 || (k == 5 && w.size() > 6 && meant_as_number(w[6]));
    if (meant_as_number(w[k]) && (k == 4 || ((number_only || typeset_dash) && in_a_velocity))) {
      fault = std::string("the ") + names[k - 4] + " " + field_at(line, w[k]) + " is not one finite number.";
      return false;
    }
    return true;
  }
  return true;
}

// The numbers the reader takes of those trailing_numbers found: a charge (one) or a velocity
// (three); a second number alone belongs to the comment.
int taken_numbers(int count) { return count == 3 ? 3 : count >= 1 ? 1 : 0; }

// The comment of an atom line: the text after the numbers the reader takes, trimmed.
std::string_view comment_after(std::string_view line, const std::vector<std::string_view>& w, int count) {
  const std::size_t taken = 4 + static_cast<std::size_t>(taken_numbers(count));
  if (w.size() <= taken) return std::string_view();
  return trimmed(line.substr(static_cast<std::size_t>(w[taken].data() - line.data())));
}

// Whether the reader takes the atom line back with the numbers written (none, a charge or a
// velocity) and the comment after them.
bool reads_back(std::string_view line, int numbers, std::string_view comment) {
  std::vector<std::string_view> w;
  line_words(line, w);
  double v[3] = {0, 0, 0};
  int count = 0;
  std::string fault;
  return w.size() >= 4 && trailing_numbers(line, w, v, count, fault) && taken_numbers(count) == numbers &&
         comment_after(line, w, count) == comment;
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

// Whether the line starts another frame: it holds one word, an atom count.
bool frame_start(std::string_view line) {
  std::vector<std::string_view> w;
  line_words(line, w);
  int count = 0;
  return w.size() == 1 && whole_integer(w[0], count) && count >= 0;
}

// The frames from the file's current line on: each starts at a count line, and its title and
// atom lines are passed over. A line the file reader refuses ends the count: no frame after the
// first is read.
long frames_from(File_lines& file) {
  long frames = 0;
  try {
    do {
      if (!frame_start(file.line())) continue;
      ++frames;
      int atoms = 0;
      Line_fields(file.line()).integer(atoms);
      for (int passed = 0; passed <= atoms && file.next(); ++passed) {
      }
    } while (file.next());
  } catch (const Text&) {
  }
  return frames;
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
    std::string fault;
    if (w.size() < 4 || !trailing_numbers(file.line(), w, v, numbers, fault)) continue;
    const std::string_view rest = comment_after(file.line(), w, numbers);
    if (rest.empty()) continue;
    const bool held = m != nullptr && i < m->atom_count() && trimmed(one_line(m->atom(i).kit().comment())) == rest;
    if (!held) ++trailing;
  }
  if (file.next()) frames = frames_from(file);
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
  const auto broken = [&](int line, const std::string& fault) {
    User::instance().error(Text("File ") + file_name + " is broken at line " + Text(line) + ": " + fault.c_str());
    set_read_whole(false);
  };
  std::vector<std::string_view> w;  // the words of the line, kept from line to line
  int count = 0;
  if (file.next()) {
    line_words(file.line(), w);
    if (!w.empty() && (!whole_integer(w[0], count) || count < 0)) {
      broken(1, "the atom count " + field_at(file.line(), w[0]) + " is not a whole number of atoms.");
      return;
    }
  }
  file.next();  // the title
  for (int i = 0; i < count; ++i) {
    Element element;
    double x = 0, y = 0, z = 0;
    double v[3] = {0, 0, 0};
    int numbers = 0;
    if (!file.next()) {
      broken(i + 3, "the file ends before its " + std::to_string(count) + " atoms (it holds " + std::to_string(i) + ").");
      return;
    }
    // Each number is a word of its own: "1,500" or "3.0x" is no coordinate, and "3-4" is not
    // a coordinate followed by a charge.
    const std::string_view line = file.line();
    line_words(line, w);
    std::string fault;
    static const char* const axes[3] = {"x", "y", "z"};
    double* xyz[3] = {&x, &y, &z};
    if (w.size() < 4) fault = "an atom line holds an element and three coordinates.";
    for (std::size_t k = 1; k < 4 && fault.empty(); ++k)
      if (!whole_number(w[k], *xyz[k - 1]))
        fault = std::string("the ") + axes[k - 1] + " coordinate " + field_at(line, w[k]) + " is not one finite number.";
    if (fault.empty() && !element_of(w[0], element))
      fault = "the element " + field_at(line, w[0]) + " is no element symbol.";
    if (!fault.empty() || !trailing_numbers(line, w, v, numbers, fault)) {
      broken(file.number(), fault);
      return;
    }
    Atom& atom = new_atom(element);
    atom.set_position(x, y, z);
    if (numbers == 3)
      atom.kit().set_velocity(v[0], v[1], v[2]);
    else if (numbers >= 1)
      atom.set_charge(v[0]);
    const std::string_view comment = comment_after(line, w, numbers);
    if (!comment.empty()) atom.kit().set_comment(std::string(comment).c_str());
  }
  // An atom line past the count would be lost without a word; a count line there starts the
  // next frame of a trajectory, which is not read.
  Unplaced_lines unplaced;
  while (file.next()) {
    if (trimmed(file.line()).empty()) continue;
    if (frame_start(file.line())) {
      const long left = frames_from(file);
      User::instance().warning(only_first_read("frame", left).c_str());
      break;
    }
    unplaced.add(file.number(), file.line(),
                 "it follows the " + std::to_string(count) + " atoms the first line counts (an atom the count leaves out?).");
  }
  unplaced.report(file_name);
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
  for (int i = 0; i < m.atom_count(); ++i) out.print_line(atom_row(m.atom(i), comments, chemistry).c_str());
}

bool Xyz_file::keeps_comment_of(const Atom& atom) const {
  bool kept = false;
  atom_row(atom, false, Chemistry_link::installed(), &kept);
  return kept;
}

std::string Xyz_file::atom_row(const Atom& atom, bool comments, Chemistry_link& chemistry, bool* comment_kept) {
  const Atom_kit& kit = atom.kit();
  std::string row = right_aligned(atom.element().symbol(), 5) + " " + column(atom.x(), 6, 12) +
                    column(atom.y(), 6, 12) + column(atom.z(), 6, 12);
  const Vector_3D_impl& v = kit.velocity();
  const bool velocity = v.x() != 0 || v.y() != 0 || v.z() != 0;
  if (velocity) row += column(v.x(), 8, 15) + column(v.y(), 8, 15) + column(v.z(), 8, 15);
  std::string comment;
  if (!kit.comment().is_blank())
    comment = one_line(kit.comment());
  else if (comments && kit.has_mot_type())
    comment = kit.mot_type().c_str();
  else if (comments && kit.fine_type_id() != 0)
    comment = chemistry.fine_type_name(kit.fine_type_id()).c_str();
  // A comment that begins like a number ("2C") would stand in the charge column: the charge
  // goes first then, even when it is 0.
  const bool charge = !velocity && (atom.charge() != 0 || meant_as_number(first_word(comment)));
  if (charge) row += column(atom.charge(), 5, 8);
  // A comment the reader would take for numbers ("1.5 2" after a charge reads as a velocity) or
  // refuse is left out: the file would give the atom other numbers, or not open.
  if (!comment.empty() && !reads_back(row + comment, velocity ? 3 : charge ? 1 : 0, trimmed(comment))) comment.clear();
  if (comment_kept != nullptr) *comment_kept = !comment.empty() && trimmed(comment) == kit.comment().c_str();
  return row + comment;
}

}  // namespace QV
