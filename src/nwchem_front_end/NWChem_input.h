#ifndef KESTRANE_NWCHEM_INPUT_H
#define KESTRANE_NWCHEM_INPUT_H

#include "Util/Text.h"

namespace QV {

class Model;

// The choices of the NWChem form that its input file is written from.
struct NWChem_options {
  Text run_type = "Energy";  // "Energy", "Electrostatics" or "Optimize": also the options page
  Text basis = "6-311++G(2d,2p)";
  Text method = "direct_mp2";
  Text accuracy = "Normal";  // "Normal", "Accurate" or "Fast"
  int charge = 0;
  double probe = 0.7, range = 3, factor = 1, spacing = 0.5;  // ESP grid, Å (factor unscaled)
  Text gradient = "1e-06";  // driver precision, as typed
  int max_iterations = 2000;
  Text file_name = "New.qvl";  // the model's file name, shown in the title
};

// "energy", or "optimize" for the run type "Optimize".
Text nwchem_task_operation(const Text& run_type);
// "DEFAULT", "TIGHT" or "LOOSE" for "Normal", "Accurate" and "Fast".
Text nwchem_driver_accuracy(const Text& accuracy);
// "spherical" for the correlation-consistent sets (the name holds "-cc-"), else "cartesian".
Text nwchem_basis_kind(const Text& basis);

// The whole "nwchem.nw" for the model. Every run starts afresh ("start"), so a data base left by
// an earlier run is never taken for a restart; the geometry keeps the model's frame (no centring,
// no symmetry, no reorientation), so the coordinates NWChem prints are the model's own.
Text nwchem_input(const NWChem_options& options, const Model& model);

}  // namespace QV

#endif
