#include "Table/Table_from_file.h"

#include "IO/User.h"
#include "Util/Any.h"

#include <cstdio>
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
void fill(Any& cell, const std::string& field) {
  const std::type_info& type = cell.type();
  const char* f = field.c_str();
  if (type == typeid(Text) || type == typeid(const char*) || type == typeid(char*))
    cell = Text(f);
  else if (type == typeid(std::string))
    cell = field;
  else if (type == typeid(int))
    cell = static_cast<int>(std::strtol(f, nullptr, 10));
  else if (type == typeid(long))
    cell = std::strtol(f, nullptr, 10);
  else if (type == typeid(double))
    cell = std::strtod(f, nullptr);
  else if (type == typeid(float))
    cell = std::strtof(f, nullptr);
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

  for (const std::string& line : lines_of(contents)) {
    Own<Line> row(new_line());
    const std::vector<std::string> fields = fields_of(line);
    for (int i = 0; i < columns(); ++i)
      fill(row().at(i), i < static_cast<int>(fields.size()) ? fields[i] : std::string());
    add_line(row.release());
  }
}

}  // namespace QV
