/*
 * Collects the lines a reader skips and reports them in one warning after the read. add counts
 * every line but keeps the text of only the first named (10) lines. report then names those lines
 * and gives the number left over. The two free functions build the reason texts that readers pass
 * in.
 */
#include "IO/Unplaced_lines.h"

#include "IO/File_words.h"
#include "IO/User.h"
#include "Util/Text.h"

namespace QV {

void Unplaced_lines::add(int line_number, std::string_view line, const std::string& why) {
  // The count goes up before the comparison. For example, the 10th line is kept and the 11th is
  // only counted.
  if (++count_ <= named) lines_.push_back("line " + std::to_string(line_number) + ", '" + line_excerpt(line) + "': " + why);
}

void Unplaced_lines::clear() {
  lines_.clear();
  count_ = 0;
}

void Unplaced_lines::report(const Text& file_name) const {
  if (count_ == 0) return;
  // For a count of 3 the text becomes ": 3 lines were not read whole:". For 1 it becomes ": a line
  // was not read whole:".
  std::string text = count_ == 1 ? std::string(" was not read whole:") : " lines were not read whole:";
  if (count_ > 1) text = ": " + std::to_string(count_) + text;
  else text = ": a line" + text;
  for (const std::string& line : lines_) text += "\n" + line;
  // For 12 lines, 10 are named and "and 2 more." follows.
  if (count_ > named) text += "\nand " + std::to_string(count_ - named) + " more.";
  User::instance().warning(Text("File ") + file_name + text.c_str());
}

std::string fewer_than_counted(const std::string& held, const std::string& counter, const std::string& counted) {
  return "the file holds " + held + " where its " + counter + " gives " + counted +
         "; it is cut short or damaged. What it holds was read.";
}

std::string only_first_read(const std::string& what, long left) {
  return "Only first " + what + " was read; " + std::to_string(left) + " more " + what +
         (left == 1 ? " was left." : "s were left.");
}

}  // namespace QV
