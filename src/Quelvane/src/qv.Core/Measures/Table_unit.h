#ifndef QV_MEASURES_TABLE_UNIT_H
#define QV_MEASURES_TABLE_UNIT_H

#include "Measures/Unit.h"

#include <vector>

namespace QV {

// A unit name with the factors from the kind's internal unit to it and back; the second is the
// double nearest 1 / the first, so that a value typed in a unit shows again as typed.
struct Unit_factor {
  Text name;
  double to_named;
  double to_internal;
};

// The units of a kind, in list order, and the kind's name for the failure on an unknown unit.
struct Unit_table {
  const char* kind;
  std::vector<Unit_factor> units;
};

// A kind of quantity whose units are fixed factors of its internal unit. Kind gives its units
// through a static table(), made on first use so that the names live for the whole run. A kind
// whose conversions are not plain factors overrides value_in and set_value.
template <class Kind>
class Table_unit : public Unit {
 public:
  double value = 0;

  double value_in(const Text& name) const override { return value * factor(name).to_named; }
  void set_value(double x, const Text& name) override { value = x * factor(name).to_internal; }
  int unit_count() const override { return count(); }
  const Text& unit_name(int index) const override { return Kind::table().units[checked_index(index, count())].name; }

 protected:
  // Position of name in the table; raises "Unknown <kind> '<name>'." when it is not there.
  int index(const Text& name) const { return index_of(name, Kind::table().kind); }
  // For clone: a unit of this kind with this one's value, display unit and further state, defined.
  Kind* copy() const {
    Kind* u = new Kind(static_cast<const Kind&>(*this));
    u->defined = true;
    return u;
  }

 private:
  static int count() { return static_cast<int>(Kind::table().units.size()); }
  const Unit_factor& factor(const Text& name) const { return Kind::table().units[index(name)]; }
};

}  // namespace QV

#endif
