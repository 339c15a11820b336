#include "Atom_groups/Residue_impl.h"

namespace QV {

Residue_impl& Residue_impl::prototype() {
  static Residue_impl the_placeholder;
  return the_placeholder;
}

}  // namespace QV
