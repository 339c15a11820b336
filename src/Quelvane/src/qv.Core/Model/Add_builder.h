#ifndef QV_MODEL_ADD_BUILDER_H
#define QV_MODEL_ADD_BUILDER_H

#include "Util/DbC.h"

namespace QV {

class Model;

// Adds the contents of a model file to a model: the file is read into a separate added model
// drawn small in the model's views, moved by fixed steps (or the model is), and merged into the
// model on finish or thrown away on cancel. Molecules of one side that overlap atoms of the other
// are hidden while overlap is not allowed, and removed on finish. The repository's Add_builder*
// entry makes the builder of each model that asks for one.
class Add_builder : public DbC {
 public:
  ~Add_builder() override = default;
  // A new builder for the model; the caller owns it.
  virtual Add_builder* create(Model& model) const = 0;
  // Starts an addition of the file, read with the format ("auto detect" or a registered title).
  // A file that gives no atom (one the read refused) starts nothing: the read has said why.
  virtual void add_file(const char* file_name, const char* format) = 0;
  virtual void cancel() = 0;
  virtual void finish() = 0;
  virtual bool has_atoms() const = 0;
  virtual bool overlap_allowed() const = 0;
  virtual void set_overlap_allowed(bool allowed) = 0;
  // Steps of the moved model by the translation increment: +y, -y, +x, -x, +z, -z.
  virtual void up() = 0;
  virtual void down() = 0;
  virtual void right() = 0;
  virtual void left() = 0;
  virtual void out() = 0;
  virtual void in() = 0;
  // Turns of the moved model by the rotation increment about the axes through the origin.
  virtual void right_X() = 0;
  virtual void left_X() = 0;
  virtual void right_Y() = 0;
  virtual void left_Y() = 0;
  virtual void right_Z() = 0;
  virtual void left_Z() = 0;
  virtual double translation_increment() const = 0;  // angstrom
  virtual double rotation_increment() const = 0;     // radians
  virtual void set_translation_increment(double increment) = 0;
  virtual void set_rotation_increment(double increment) = 0;
  // true: the addition's overlapping molecules are hidden and removed; false: the model's.
  virtual void prune_addition(bool addition) = 0;
  // true: the steps move the model itself; false: the addition.
  virtual void move_current(bool current) = 0;
};

}  // namespace QV

#endif
