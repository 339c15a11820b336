#ifndef QV_ATOM_GROUPS_MOLECULAR_SEQUENCE_H
#define QV_ATOM_GROUPS_MOLECULAR_SEQUENCE_H

#include "Atom_groups/Arbitrary_molecular_group.h"

namespace QV {

class Model;

// The molecules of one kind, in model order.
class Molecular_type : public Arbitrary_molecular_group {};

// A model's molecules sorted into kinds of like molecules, in the order the kinds were first
// met. It is not told of later changes to the model: renew it or make it again.
class Molecular_sequence {
 public:
  virtual ~Molecular_sequence() = default;
  // Regroups the model's molecules; returns the number of molecules looked at.
  virtual int renew() = 0;
  virtual const Molecular_type& type(int i) const = 0;
  virtual Molecular_type& type(int i) = 0;
  virtual int type_count() const = 0;

  // A sequence of the model, already renewed. The caller owns it.
  static Molecular_sequence* make(Model& model);
};

}  // namespace QV

#endif
