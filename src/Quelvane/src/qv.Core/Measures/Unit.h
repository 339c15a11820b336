#ifndef QV_MEASURES_UNIT_H
#define QV_MEASURES_UNIT_H

#include "Measures/Physical_constants.h"
#include "Util/DbC.h"

namespace QV {

// A physical quantity: each kind keeps its `value` in the kind's internal unit and shows it in
// a display unit chosen from the kind's list of unit names.
class Unit : public DbC {
 public:
  // False after the user left the quantity open ("" or "-"); carried along for the owner.
  bool defined;

  ~Unit() override = default;
  bool invariant() const override { return true; }
  // A new unit of the same kind with this one's value and display unit, defined; caller owns it.
  virtual Unit* clone() const = 0;
  // The value in the named unit; a name the kind does not know raises a Flaw.
  virtual double value_in(const Text& name) const = 0;
  // Sets the value from x given in the named unit; a name the kind does not know raises a Flaw.
  virtual void set_value(double x, const Text& name) = 0;
  virtual int unit_count() const = 0;
  // The unit name at index; "Out of range." otherwise. The text lives for the whole run.
  virtual const Text& unit_name(int index) const = 0;

  // The value in the display unit ("%lg"), a blank and the display unit's name.
  Text text() const;
  // Reads "number", "number unit", "unit", "" or "-" as typed by the user. An unknown unit
  // name, anything after the unit, or a value no double holds in the internal unit ("1e306atm")
  // is reported to the user and false returned, with the unit left as it was.
  bool parse(const Text& text);
  // Whether parse would take the text without a report: no unit name it does not know, and a
  // unit to read a bare number in.
  // why, when given, says why not ("is too large a value").
  bool readable(const Text& text, Text* why = nullptr) const;
  // The kind's unit names, separated by commas: "ps, steps, fs, ns, sec".
  Text unit_names() const;
  // Not checked against the kind's names; printing then fails until a known name is set.
  void set_display_unit(const Text& name) { display_unit_ = name; }
  const Text& display_unit() const { return display_unit_; }
  bool has_unit_name(const Text& name) const;

 protected:
  Unit() : defined(true) {}
  Unit(const Unit&) = default;
  Unit& operator=(const Unit&) = default;

  // Position of name in the kind's list; raises "Unknown <kind> '<name>'." when it is not there.
  int index_of(const Text& name, const char* kind) const;
  // index itself when it lies in 0..count-1; raises "Out of range." otherwise.
  static int checked_index(int index, int count);

 private:
  enum class Typed { open, unit_only, number, unknown_unit, more_after_unit, out_of_range };
  // What the text says: number and unit are the value typed and the unit to take it in.
  Typed read_typed(const Text& text, double& number, Text& unit) const;
  void report_unknown(const Text& typed) const;

  Text display_unit_;
};

}  // namespace QV

#endif
