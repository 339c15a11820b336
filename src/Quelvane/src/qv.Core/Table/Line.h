#ifndef QV_TABLE_LINE_H
#define QV_TABLE_LINE_H

namespace QV {

class Any;

// One row of type-erased cells.
class Line {
 public:
  virtual ~Line() = default;
  virtual Any& at(int index) = 0;
  virtual int size() const = 0;
  virtual Line* clone() const = 0;  // copies every cell; the caller owns the copy
  virtual void append(const Any& value) = 0;
};

}  // namespace QV

#endif
