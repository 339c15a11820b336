#ifndef QV_PROJECT_PROTOCOL_LINE_H
#define QV_PROJECT_PROTOCOL_LINE_H

#include "Util/Text.h"

#include <string>
#include <vector>

namespace QV {

// A protocol file line cut into blank-separated words (blanks, tabs; a carriage return counts
// as a blank). Words are counted from 1: word 1 names the stage's intention.
class Protocol_line {
 public:
  explicit Protocol_line(const Text& line);
  // The word at a position, or the empty text when the line is shorter.
  Text word(int n) const;
  // The word at a position followed by the rest of the line as written (blanks inside kept,
  // the trailing line end and blanks dropped); empty when the line is shorter.
  Text rest_from(int n) const;

 private:
  std::string line_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
};

}  // namespace QV

#endif
