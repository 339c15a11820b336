#ifndef QV_PROJECT_PROTOCOL_H
#define QV_PROJECT_PROTOCOL_H

namespace QV {

class Model;
class Protocol_cursor;
class Protocol_stage;
class Protocol_view;
class Text;

// An ordered list of stages (initial conditions, equilibration, pauses ...) that work on one
// model. Stages keep their protocol, not the model, and ask model() whenever they need it, so a
// switch of the protocol's model reaches every stage at once.
class Protocol {
 public:
  virtual ~Protocol() = default;
  virtual Text name() const = 0;
  // The protocol's model proxy: it forwards to the model the protocol works on.
  virtual Model& model() = 0;
  // Points the protocol at the model and tells every stage, in order; refused silently while a
  // simulator runs on the present model.
  virtual void set_model(Model& model) = 0;
  // The stage at an index; a wrong index fails.
  virtual const Protocol_stage& stage(int index) const = 0;
  virtual Protocol_stage& stage(int index) = 0;
  virtual int stage_count() const = 0;
  virtual const Protocol_cursor& cursor() const = 0;
  virtual Protocol_cursor& cursor() = 0;
  virtual const Protocol_view& view() const = 0;
  virtual Protocol_view& view() = 0;
  // Replaces the stages by those of a protocol file, one stage per line; when the file can not
  // be opened or a line fails, the stages stay as they were.
  virtual void load(const Text& file_name) = 0;
};

}  // namespace QV

#endif
