#include "Model/View_atom_type_manager.h"

#include "IO/File_input.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace QV {

namespace {

// The text of columns first..last of the line, shorter where the line ends first; empty when the
// line does not reach the first column.
std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() <= first) return std::string();
  return line.substr(first, last - first + 1);
}

bool reaches(const std::string& line, std::size_t first) { return line.size() > first; }

// "%i" reads like the C library: a leading 0 is octal, 0x hexadecimal.
void read_int(const std::string& line, std::size_t first, std::size_t last, int& value) {
  if (!reaches(line, first)) return;
  int v;
  if (std::sscanf(columns(line, first, last).c_str(), "%i", &v) == 1) value = v;
}

void read_real(const std::string& line, std::size_t first, std::size_t last, double& value) {
  if (!reaches(line, first)) return;
  double v;
  if (std::sscanf(columns(line, first, last).c_str(), "%lg", &v) == 1) value = v;
}

void read_scaled(const std::string& line, std::size_t first, std::size_t last, double scale, int& value) {
  double v;
  if (!reaches(line, first)) return;
  if (std::sscanf(columns(line, first, last).c_str(), "%lg", &v) == 1) value = static_cast<int>(v * scale);
}

// The first run of non-blank characters.
std::string first_word(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return std::string();
  const std::size_t end = line.find_first_of(" \t\r\n", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string without_line_end(const char* buffer) {
  std::string line(buffer);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

View_atom_type View_atom_type::parse_row(const char* text) {
  const std::string line = text ? without_line_end(text) : std::string();
  View_atom_type row;
  // The name never runs past its eight columns, however long the word that stands there.
  row.name = Text(first_word(columns(line, 0, 7)).c_str());
  read_real(line, 8, 15, row.radius);
  read_real(line, 16, 23, row.further_1);
  read_int(line, 24, 26, row.red);
  read_int(line, 28, 30, row.green);
  read_int(line, 32, 34, row.blue);
  read_int(line, 36, 38, row.further_2);
  read_int(line, 40, 42, row.further_3);
  read_int(line, 44, 46, row.further_4);
  read_int(line, 48, 50, row.further_5);
  read_int(line, 52, 54, row.further_6);
  read_scaled(line, 56, 60, 255.0, row.further_7);
  read_scaled(line, 61, 65, 255.0, row.further_8);
  read_scaled(line, 66, 70, 255.0, row.further_9);
  read_scaled(line, 71, 75, 1.0, row.further_10);
  read_real(line, 76, 80, row.further_11);
  return row;
}

View_atom_type_manager& View_atom_type_manager::instance() {
  static View_atom_type_manager manager(Program_folders::parameters() + "vatoms.cnf");
  return manager;
}

View_atom_type_manager::View_atom_type_manager(const Text& path) {
  File_input input(path);
  // At most 253 characters per read: a longer line goes on as the next line.
  char buffer[255];
  bool in_table = false;
  while (input.next_line(buffer, sizeof buffer)) {
    const std::string line = without_line_end(buffer);
    const std::string word = first_word(line);
    if (!in_table) {
      in_table = word == "BEGIN";
      continue;
    }
    if (word == "END") break;
    // A blank line names nothing that a lookup could match.
    if (word.empty() || word.compare(0, 2, "//") == 0) continue;
    rows_.push_back(View_atom_type::parse_row(line.c_str()));
  }
}

const View_atom_type& View_atom_type_manager::find(const char* name) const {
  if (name != nullptr)
    for (const View_atom_type& row : rows_)
      if (std::strcmp(row.name.c_str(), name) == 0) return row;
  QV_FLAW(Text("Type '") + Text(name) + "' was not found.");
}

}  // namespace QV
