#include "Measures/Unit.h"

#include "IO/User.h"
#include "Util/Flaw.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace QV {

Text Unit::text() const { return Text(value_in(display_unit_)) + " " + display_unit_; }

bool Unit::has_unit_name(const Text& name) const {
  for (int i = 0, n = unit_count(); i < n; ++i)
    if (unit_name(i) == name) return true;
  return false;
}

int Unit::index_of(const Text& name, const char* kind) const {
  for (int i = 0, n = unit_count(); i < n; ++i)
    if (unit_name(i) == name) return i;
  QV_FLAW(Text("Unknown ") + kind + " '" + name + "'.");
}

int Unit::checked_index(int index, int count) {
  if (index < 0 || index >= count) QV_FLAW("Out of range.");
  return index;
}

bool Unit::parse(const Text& text) {
  if (text == "" || text == "-") {
    defined = false;
    return true;
  }
  std::istringstream in(text.c_str());
  in.imbue(std::locale::classic());
  double number = 0;
  if (!(in >> number)) {
    if (!has_unit_name(text)) {
      report_unknown(text);
      return false;
    }
    display_unit_ = text;
    return true;
  }
  std::string word;
  if (in >> word) {
    if (!has_unit_name(word.c_str())) {
      report_unknown(text);
      return false;
    }
    display_unit_ = word.c_str();
  }
  double x = 0;
  std::sscanf(text.c_str(), "%lg", &x);
  set_value(x, display_unit_);
  defined = true;
  return true;
}

bool Unit::readable(const Text& text) const {
  if (text == "" || text == "-") return true;
  std::istringstream in(text.c_str());
  in.imbue(std::locale::classic());
  double number = 0;
  if (!(in >> number)) return has_unit_name(text);
  std::string word;
  if (in >> word) return has_unit_name(word.c_str());
  return has_unit_name(display_unit_);
}

void Unit::report_unknown(const Text& typed) const {
  Text message = typed + " - is not known units.\n" + "Supported units: ";
  for (int i = 0, n = unit_count(); i < n; ++i) message += unit_name(i) + " ";
  message += ".";
  User::instance().error(message);
}

}  // namespace QV
