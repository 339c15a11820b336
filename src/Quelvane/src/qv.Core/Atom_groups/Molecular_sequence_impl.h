#ifndef QV_ATOM_GROUPS_MOLECULAR_SEQUENCE_IMPL_H
#define QV_ATOM_GROUPS_MOLECULAR_SEQUENCE_IMPL_H

#include "Atom_groups/Molecular_sequence.h"

#include <vector>

namespace QV {

class Molecule;

class Molecular_sequence_impl : public Molecular_sequence {
 public:
  explicit Molecular_sequence_impl(Model& model) : model_(&model) {}
  int renew() override;
  // A wrong index fails.
  const Molecular_type& type(int i) const override;
  Molecular_type& type(int i) override;
  int type_count() const override { return static_cast<int>(types_.size()); }

  // Same atom count, and atom by atom in list order the same element, the same bound count and
  // the same partners by position. Writes each atom's position in its molecule into its kit
  // number.
  static bool alike(Molecule& a, Molecule& b);

 private:
  Model* model_;
  std::vector<Molecular_type> types_;
};

}  // namespace QV

#endif
