#include "Atom_groups/Molecule_impl.h"

namespace QV {

Molecule_impl& Molecule_impl::prototype() {
  static Molecule_impl the_placeholder;
  return the_placeholder;
}

}  // namespace QV
