#ifndef KM_TESTS_CELL_PARAMETER_H
#define KM_TESTS_CELL_PARAMETER_H

#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

namespace km_test {

// Sets one lattice parameter of the model's own cell (0-2 the lengths a, b, c in angstrom, 3-5
// the angles alpha, beta, gamma in degrees), the others kept; false when the cell refused it.
inline bool set_cell_parameter(QV::Model& model, int which, double value) {
  QV::Box_impl& box = model.kit().box();
  double p[6] = {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()};
  p[which] = value;
  return box.set_lattice_parameters(p[0], p[1], p[2], p[3], p[4], p[5]);
}

}  // namespace km_test

#endif
