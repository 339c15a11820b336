#include "ChemTools/Micro_object_type.h"

#include "IO/File_lines.h"
#include "IO/File_words.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char initial_table[] = "OPLS_and_AMBER94_atom_types.xls";
const int header_lines = 2;
const int pseudo_types = 2;

bool initial_read_pending = true;

}  // namespace

Micro_object_type::Micro_object_type() : water_oxygen_(not_looked_up) { keep_pseudo_types_only(); }

Micro_object_type::~Micro_object_type() = default;

Micro_object_type& Micro_object_type::the_list() {
  static Micro_object_type list;
  return list;
}

Micro_object_type& Micro_object_type::instance() {
  Micro_object_type& list = the_list();
  if (initial_read_pending) {
    initial_read_pending = false;  // a failed first read is not tried again
    list.read(QV::Program_folders::force_field() + initial_table);
  }
  return list;
}

void Micro_object_type::restart() {
  the_list().keep_pseudo_types_only();
  initial_read_pending = true;
}

void Micro_object_type::keep_pseudo_types_only() {
  names_.assign(pseudo_types, Name{});
  std::strcpy(names_[0].chars, "?");
  std::strcpy(names_[1].chars, "**");
  masses_.assign(pseudo_types, 0.0);
  water_oxygen_ = not_looked_up;
}

void Micro_object_type::read(const QV::Text& path) {
  QV::File_lines in(path);
  if (!in.is_open()) QV_FLAW(QV::Text("Can not open file ") + path + ".");

  // Every line is counted, but only the type lines the list can hold are kept.
  std::vector<std::string> rows;
  int lines = 0;
  while (in.next()) {
    if (lines >= header_lines && static_cast<int>(rows.size()) < max_count - pseudo_types) rows.emplace_back(in.line());
    ++lines;
  }
  if (in.read_failed()) QV_FLAW("Can not read line.");
  const int new_count = (lines > header_lines ? lines - header_lines : 0) + pseudo_types;
  if (new_count >= max_count)
    QV_FLAW(QV::Text("Types more then ") + QV::Text(max_count) + " - " + QV::Text(new_count) + ".");

  // Built aside and swapped in, so a failure above leaves the list as it was.
  std::vector<Name> names(new_count, Name{});
  std::vector<double> masses(new_count, 0.0);
  std::vector<std::string_view> words;
  for (int i = pseudo_types; i < new_count; ++i) {
    // A line without a mass gives a type of mass 0, whatever stood at its index before. A name
    // longer than a type name, or a mass that is not one number ("12.01x"), fails the read
    // naming the line: the types are known by their place in the list, which a line left out
    // would shift.
    const std::string& row = rows[static_cast<std::size_t>(i - pseudo_types)];
    QV::line_words(row, words);
    double mass = 0;
    const bool named = !words.empty() && words[0].size() < sizeof names[i].chars;
    const bool weighed = words.size() < 2 || QV::whole_number(words[1], mass);
    if (!words.empty() && (!named || !weighed))
      QV_FLAW(QV::Text("Line ") + QV::Text(i - pseudo_types + header_lines + 1) + " of " + path +
              " holds no type name of at most four characters and its mass: '" + QV::line_excerpt(row).c_str() + "'.");
    if (named) words[0].copy(names[i].chars, words[0].size());
    if (words.size() >= 2) masses[i] = mass;
  }
  std::strcpy(names[0].chars, "?");
  std::strcpy(names[1].chars, "**");

  names_.swap(names);
  masses_.swap(masses);
  water_oxygen_ = not_looked_up;
}

int Micro_object_type::index_of(const char* name) const {
  if (!name || !*name) return 0;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (std::strcmp(names_[i].chars, name) == 0) return static_cast<int>(i);
  return 0;
}

int Micro_object_type::index_of(const QV::Text& name) const { return index_of(name.c_str()); }

void Micro_object_type::check_index(int index) const {
  // Indices stored before the list was read anew may lie beyond its end.
  if (index < 0 || index >= count())
    QV_FLAW(QV::Text("No micro-object type ") + QV::Text(index) + " in a list of " + QV::Text(count()) + " types.");
}

QV::Text Micro_object_type::name(int index) const {
  check_index(index);
  if (index == 0) return "?";
  if (index == 1) return "*";
  return names_[index].chars;
}

double Micro_object_type::mass(int index) const {
  check_index(index);
  return masses_[index];
}

int Micro_object_type::water_oxygen() const {
  if (water_oxygen_ == not_looked_up) {
    const int i = index_of("OW");
    water_oxygen_ = i > 0 ? i : no_type;  // 0 is "no type", never the water oxygen
  }
  return water_oxygen_;
}
