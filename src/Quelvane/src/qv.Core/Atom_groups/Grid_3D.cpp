/*
 * Raises the flaw for a grid too large for int cell indices, naming all three dimensions.
 */
#include "Atom_groups/Grid_3D.h"

#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

void grid_3D_too_large(int nx, int ny, int nz) {
  QV_FLAW(Text("A grid of ") + Text(nx) + " x " + Text(ny) + " x " + Text(nz) + " cells is too large.");
}

}  // namespace QV
