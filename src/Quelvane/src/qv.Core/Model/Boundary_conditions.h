#ifndef QV_MODEL_BOUNDARY_CONDITIONS_H
#define QV_MODEL_BOUNDARY_CONDITIONS_H

#include "Collections/Array_of.h"
#include "Event/Command.h"
#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

class Box;

// A model's boundary conditions: "Vacuum" (nothing periodic) or "Box" (the periodic cell). The
// box in use is either the model's own box, which the model keeps, or a box these conditions
// own.
class Boundary_conditions : public DbC {
 public:
  // Starts as "Vacuum" with the model's box in use; the model's box must outlive the conditions.
  explicit Boundary_conditions(Box& model_box);
  ~Boundary_conditions() override;
  Boundary_conditions(const Boundary_conditions&) = delete;
  Boundary_conditions& operator=(const Boundary_conditions&) = delete;

  const Text& type() const { return type_; }
  // "Vacuum" or "Box"; any other name fails and changes nothing. The box stays either way.
  void set_type(const Text& type);
  // The box in use, after the change commands when a change is pending and not held.
  Box& box();
  Box& current_box() const { return *current_; }
  bool is_periodic() const { return type_ == "Box"; }
  bool has_model_box() const { return current_ == model_box_; }
  // Each of these makes the conditions "Box". The model's box, or a box the caller keeps, or a
  // box the conditions own from now on, replaces the box they owned so far.
  void use_model_box();
  void set_box(Box& box);
  void adopt_box(Box* box);
  // A box of their own, at the origin, with the present box's lattice vectors.
  void copy_box();

  // Commands the conditions own, run in order by run_change_commands.
  Array_of_own<Command>& change_commands() { return change_commands_; }
  void run_change_commands();

 private:
  // Deletes the owned box unless it is the one to keep.
  void drop_owned_box(const Box* keep);

  Box* model_box_;
  Text type_;
  Box* current_;
  Box* owned_;
  bool changed_;
  bool hold_;
  Array_of_own<Command> change_commands_;
};

}  // namespace QV

#endif
