#ifndef QV_IO_UNPLACED_LINES_H
#define QV_IO_UNPLACED_LINES_H

#include <string>
#include <string_view>
#include <vector>

namespace QV {

class Text;

// The lines of a file that a reader goes on past without taking them whole: a record of no kind
// it knows, a line after the atoms the file counts, a field it had to leave out. Each is named
// with its number and why in one warning once the read is over, so that nothing of a file is
// passed over without a word.
class Unplaced_lines {
 public:
  void add(int line_number, std::string_view line, const std::string& why);
  // As add, with the reason made only for a line the warning names: a large file may hold
  // a line of the kind on every atom.
  template <class Why>
  void add_lazily(int line_number, std::string_view line, Why why) {
    if (count_ < named)
      add(line_number, line, why());
    else
      ++count_;
  }
  bool empty() const { return count_ == 0; }
  void clear();
  // One warning through the user naming the first lines and how many more; nothing when none.
  void report(const Text& file_name) const;

 private:
  static constexpr int named = 10;
  std::vector<std::string> lines_;  // the first ones, as the warning names them
  long count_ = 0;
};

// What a reader says of a file that holds fewer records than it counts for them: "the file holds
// <held> where its <counter> gives <counted>; it is cut short or damaged. What it holds was read."
std::string fewer_than_counted(const std::string& held, const std::string& counter, const std::string& counted);
// What a reader of the first of several models or frames says of the others: "Only first <what>
// was read; <left> more <what>s were left." (one: "1 more <what> was left.").
std::string only_first_read(const std::string& what, long left);

}  // namespace QV

#endif
