#ifndef QV_UTIL_DBC_H
#define QV_UTIL_DBC_H

#include "Util/Text.h"

namespace QV {

// Contract base of engine classes: a virtual destructor and an invariant check.
class DbC {
 public:
  class Contract_violation {
   public:
    explicit Contract_violation(const Text& message) : message_(message) {}
    const Text& message() const { return message_; }

   private:
    Text message_;
  };

  virtual ~DbC() = default;
  virtual bool invariant() const { return true; }
};

// Empty polymorphic root of models, molecules, residues and their groups.
class Object {
 public:
  virtual ~Object() = default;
};

}  // namespace QV

#endif
