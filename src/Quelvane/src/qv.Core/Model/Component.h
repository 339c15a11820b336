#ifndef QV_MODEL_COMPONENT_H
#define QV_MODEL_COMPONENT_H

namespace QV {

class Builder;
class DbC;

// A part of the graphic configuration made of three owned parts: a first part, a builder and a
// third part. Each setter deletes the part it held and keeps the given one (null allowed).
class Component {
 public:
  virtual ~Component() = default;
  // A new, empty component of the same kind; the caller owns it.
  virtual Component* clone() const = 0;
  virtual void set_first_part(DbC* part) = 0;
  virtual void set_builder(Builder* builder) = 0;
  virtual void set_third_part(DbC* part) = 0;
};

}  // namespace QV

#endif
