/*
 * Helpers shared by every builder: a message label and a residue number, each found by a linear
 * search of the model's lists, and the lookup of a bond already joining two atoms.
 */
#include "Model/Builder.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Model.h"
#include "Util/Text.h"

namespace QV {

Text Builder::atom_label(const Model& model, const Atom& atom) {
  // Stays 0 when the model does not hold the atom, so such an atom is labelled like "C 0".
  int place = 0;
  for (int i = 0, n = model.atom_count(); i < n; ++i)
    if (&model.atom(i) == &atom) {
      place = i + 1;
      break;
    }
  return Text(atom.element().symbol()) + " " + Text(place);
}

int Builder::residue_number(const Model& model, const Residue& residue) {
  for (int i = 0, n = model.residue_count(); i < n; ++i)
    if (&model.residue(i) == &residue) return i + 1;
  return 0;
}

Bond* Builder::bond_between(const Model& model, Atom& a, Atom& b) {
  if (&a == &b) throw Text("Atom ") + atom_label(model, a) + " can not be bound to itself.";
  int i = 0;
  return a.is_bound_to(b, &i) ? &a.bond(i) : nullptr;
}

}  // namespace QV
