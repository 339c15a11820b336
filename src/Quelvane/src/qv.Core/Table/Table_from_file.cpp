#include "Table/Table_from_file.h"

#include "IO/File_words.h"
#include "IO/User.h"
#include "Util/Any.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <cstdlib>
#include <string>
#include <vector>

namespace QV {

namespace {

std::string whole_file(std::FILE* file) {
  std::string contents;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) contents.append(chunk, n);
  return contents;
}

// Lines split at line breaks (CR LF as well as LF); a last line without a break counts.
std::vector<std::string> lines_of(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    const bool last = (end == std::string::npos);
    if (last) end = contents.size();
    std::string line = contents.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Converts a field to the type of the prototype's cell; a cell of another type keeps its value.
// An empty number field is 0; any other is one whole number, or false ("12x" is not 12).
bool fill(Any& cell, const std::string& field) {
  const std::type_info& type = cell.type();
  const std::string_view word = trimmed(field);
  const bool empty = word.empty();
  if (type == typeid(Text) || type == typeid(const char*) || type == typeid(char*)) {
    cell = Text(field.c_str());
  } else if (type == typeid(std::string)) {
    cell = field;
  } else if (type == typeid(int) || type == typeid(long)) {
    int v = 0;
    if (!empty && !whole_integer(word, v)) return false;
    if (type == typeid(int)) cell = v;
    else cell = static_cast<long>(v);
  } else if (type == typeid(double) || type == typeid(float)) {
    double v = 0;
    if (!empty && !whole_number(word, v)) return false;
    if (type == typeid(double))
      cell = v;
    else  // rounded once, from the text, not twice through a double
      cell = empty ? 0.0f : std::strtof(std::string(word).c_str(), nullptr);
  }
  return true;
}

}  // namespace

Table_from_file::Table_from_file(const Text& file_name, Line* prototype) : Table_impl(prototype) {
  std::FILE* file = std::fopen(file_name.c_str(), "r");
  if (!file) {
    const Text message = Text("Cannot open file ") + file_name;
    User::instance().error(message);
    throw message;
  }
  const std::string contents = whole_file(file);
  std::fclose(file);

  int number = 0;
  for (const std::string& line : lines_of(contents)) {
    ++number;
    Own<Line> row(new_line());
    const std::vector<std::string> fields = fields_of(line);
    for (int i = 0; i < columns(); ++i) {
      const std::string field = i < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(i)] : std::string();
      if (!fill(row().at(i), field)) {
        const Text message = Text("Line ") + Text(number) + " of file " + file_name + ", column " + Text(i + 1) + ": '" +
                             line_excerpt(field).c_str() + "' is not one number.";
        User::instance().error(message);
        throw message;
      }
    }
    add_line(row.release());
  }
}

}  // namespace QV
