/*
 * Records the model as one flat vector of five numbers per atom, so a model of 3 atoms gives 15
 * values and equality is plain vector comparison.
 */
#include "Model_state.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Model.h"

namespace QV {

Model_state::Model_state(const Model& model) {
  const int n = model.atom_count();
  values_.reserve(std::size_t(n) * 5);
  for (int i = 0; i < n; ++i) {
    const Atom& atom = model.atom(i);
    values_.insert(values_.end(), {double(atom.element().number()), atom.x(), atom.y(), atom.z(), atom.charge()});
  }
}

}  // namespace QV
