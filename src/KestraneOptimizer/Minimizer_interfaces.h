#ifndef KESTRANE_OPTIMIZER_MINIMIZER_INTERFACES_H
#define KESTRANE_OPTIMIZER_MINIMIZER_INTERFACES_H

#include <vector>

// What the minimiser sees of the problem: a function of n real coordinates (with its gradient)
// and the coordinates themselves, walked with a cursor and rolled back to a checkpoint. The
// minimiser never addresses a coordinate by index, so an implementation may keep them anywhere.

class functional_interface {
 public:
  virtual ~functional_interface() = default;
  // The function at the present coordinates.
  virtual double value() = 0;
};

class differentiable_interface : public functional_interface {
 public:
  // Fills g (sized to the coordinate count by the caller) with the gradient.
  virtual void gradient(std::vector<double>& g) = 0;
  // Fills g and returns the value.
  virtual double value_and_gradient(std::vector<double>& g) = 0;
};

class coordinates_interface {
 public:
  virtual ~coordinates_interface() = default;
  virtual int count() = 0;
  // Puts the cursor on coordinate 0.
  virtual void rewind() = 0;
  virtual void next() = 0;
  // The coordinate under the cursor.
  virtual double current() = 0;
  // Adds d to the coordinate under the cursor.
  virtual void shift(double d) = 0;
};

class retrievable_interface {
 public:
  virtual ~retrievable_interface() = default;
  // The present coordinates become the checkpoint.
  virtual void store() = 0;
  // Back to the checkpoint, with whatever was cached there.
  virtual void retrieve() = 0;
};

class retrievable_coordinates_interface : public coordinates_interface, public retrievable_interface {};

#endif
