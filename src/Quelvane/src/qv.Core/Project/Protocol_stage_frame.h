#ifndef QV_PROJECT_PROTOCOL_STAGE_FRAME_H
#define QV_PROJECT_PROTOCOL_STAGE_FRAME_H

#include "Measures/Duration_unit.h"
#include "Project/Intention.h"
#include "Project/Protocol_stage.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class Pressure_unit;
class Protocol;
class Protocol_line;
class Temperature_unit;

// A value field of a protocol line: its name in messages, the unit a message's example joins to
// the number, and whether a bare number is read in the quantity's display unit (a pause's
// seconds) or refused (a temperature or a pressure, whose display unit nobody writes in).
struct Protocol_field {
  const char* name;
  const char* example_unit;
  bool takes_bare_number;
};

// The part every stage shares: its protocol, its length (2 ps, step 0.003 ps, no display unit
// until the stage gives one), its intention (the null intention until the factory sets the
// real one) and its comment. Setting up, the monitors, model changes and the hook do nothing
// here; start runs.
class Protocol_stage_frame : public Protocol_stage {
 public:
  explicit Protocol_stage_frame(Protocol& protocol);
  ~Protocol_stage_frame() override;
  Protocol_stage_frame(const Protocol_stage_frame&) = delete;
  Protocol_stage_frame& operator=(const Protocol_stage_frame&) = delete;

  void set_up() override {}
  void start() override { run(); }
  Intention& intention() override { return intention_(); }
  void set_intention(Intention* intention) override;
  const Monitor* monitor(int) const override { return nullptr; }
  Monitor* monitor(int) override { return nullptr; }
  int monitor_count() const override { return 0; }
  void model_changed() override {}
  void hook() override {}

  // The protocol that owns the stage; its model is the stage's model.
  Protocol& protocol() const { return *protocol_; }
  const Duration_unit& length() const { return length_; }
  const Text& comment() const { return comment_; }

 protected:
  // The status report for a key the stage does not know.
  static void report_unknown_key(const Text& key);
  // The description of the failure for an option index outside the table.
  Text index_out_of_range(int index) const;
  // The option table of the stages that hold a temperature and a pressure: "T", "P" and
  // "Comment" with their defaults.
  static constexpr int temperature_pressure_option_count = 3;
  void temperature_pressure_option_at(int index, Text& key, Text& default_value) const;
  // The value of one of those options ("" for another key), and its setting (false for another
  // key, which is left to the stage).
  Text temperature_pressure_option(const Text& key, const Temperature_unit& temperature,
                                   const Pressure_unit& pressure) const;
  bool set_temperature_pressure_option(const Text& key, const Text& value, Temperature_unit& temperature,
                                       Pressure_unit& pressure);
  static const Protocol_field length_field;
  static const Protocol_field temperature_field;
  static const Protocol_field pressure_field;
  static const Protocol_field pause_length_field;
  // Reads word `index` of the stage's protocol line into its quantity: a number joined to a unit
  // name of the quantity (spelt as the quantity spells it), a bare unit name, "-", or a bare
  // number where the field takes one. Anything else fails with a Text naming the field and the
  // text and the quantity's units: an unknown unit, a unit in another case, a bare number the field
  // does not take, or a number whose unit stands apart as the next word.
  static void read_field(Unit& quantity, const Protocol_line& words, int index, const Protocol_field& field);
  // Fails with a Text naming the field when the line has no word for it.
  static void require_field(const Text& word, const char* field);

  Protocol* protocol_;
  Duration_unit length_;
  Own<Intention> intention_;
  Text comment_;
};

}  // namespace QV

#endif
