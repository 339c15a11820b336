#ifndef QV_TABLE_LATTICE_H
#define QV_TABLE_LATTICE_H

namespace QV {

class Any;

// A rectangle of values addressed by row and column, both counted from 0.
class Lattice {
 public:
  virtual ~Lattice() = default;
  virtual Any operator()(int row, int column) const = 0;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
};

}  // namespace QV

#endif
