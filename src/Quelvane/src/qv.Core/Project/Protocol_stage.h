#ifndef QV_PROJECT_PROTOCOL_STAGE_H
#define QV_PROJECT_PROTOCOL_STAGE_H

namespace QV {

class Command;
class Intention;
class Monitor;
class Text;

// One step of a protocol. Every stage kind answers the same interface: it runs and stops, is set
// up from its options, takes an idle command to run while it works, lists its options by key
// with their defaults and carries an intention (the purpose its protocol line names).
// Option keys are compared exactly; an unknown key reads as "" and setting it changes nothing
// (the user gets the status "'<key>' - unknown key.").
class Protocol_stage {
 public:
  virtual ~Protocol_stage() = default;
  virtual void run() = 0;
  virtual void stop() = 0;
  // Hands the options to what will do the work.
  virtual void set_up() = 0;
  // Runs without setting up first.
  virtual void start() = 0;
  // Takes the command over.
  virtual void add_idle_command(Command* command) = 0;
  virtual Intention& intention() = 0;
  // Takes the intention over; the previous one is deleted.
  virtual void set_intention(Intention* intention) = 0;
  virtual Text option(const Text& key) const = 0;
  virtual void set_option(const Text& key, const Text& value) = 0;
  // The key and the default of the option at an index; an index outside the table fails.
  virtual void option_at(int index, Text& key, Text& default_value) const = 0;
  virtual int option_count() const = 0;
  // A monitor of the stage's simulator; null when the stage has none.
  virtual const Monitor* monitor(int index) const = 0;
  virtual Monitor* monitor(int index) = 0;
  virtual int monitor_count() const = 0;
  // The protocol now works on another model.
  virtual void model_changed() = 0;
  virtual void hook() = 0;
};

}  // namespace QV

#endif
