/*
 * A Line kept as a growable array of Any cells; at, size and append pass straight to that array,
 * and clone copies the whole object.
 */
#ifndef QV_TABLE_LINE_IMPL_H
#define QV_TABLE_LINE_IMPL_H

#include "Collections/Array_of.h"
#include "Table/Line.h"
#include "Util/Any.h"

namespace QV {

class Line_impl : public Line {
 public:
  Any& at(int index) override { return cells_.at(index); }
  int size() const override { return cells_.size(); }
  Line* clone() const override { return new Line_impl(*this); }
  void append(const Any& value) override { cells_.append(value); }

 private:
  Array_of_obj<Any> cells_;
};

}  // namespace QV

#endif
