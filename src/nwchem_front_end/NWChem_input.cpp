/*
 * Turns the NWChem form's choices and a model into the text of an NWChem input file. Small helpers
 * map the form's words to NWChem keywords. nwchem_input writes the title, charge, geometry and
 * basis blocks, then an esp block only for Electrostatics, a driver block only for Optimize, and
 * an mp2 block unless the accuracy is Fast. It ends with the task lines.
 */
#include "NWChem_input.h"

#include "Input_text.h"

#include <cstring>

namespace QV {

Text nwchem_task_operation(const Text& run_type) { return run_type == "Optimize" ? "optimize" : "energy"; }

Text nwchem_driver_accuracy(const Text& accuracy) {
  if (accuracy == "Accurate") return "TIGHT";
  if (accuracy == "Fast") return "LOOSE";
  return "DEFAULT";
}

Text nwchem_basis_kind(const Text& basis) {
  // Any basis name containing "-cc-", such as aug-cc-pVDZ, gives spherical; the default
  // 6-311++G(2d,2p) gives cartesian.
  return std::strstr(basis.c_str(), "-cc-") ? "spherical" : "cartesian";
}

Text nwchem_input(const NWChem_options& o, const Model& model) {
  Text t;
  t += Text("title \"") + one_input_line(o.file_name + " " + o.basis + " " + o.run_type) + "\"\n";
  t += "\n";
  t += Text("charge ") + Text(o.charge) + "\n";
  t += "\n";
  t += "start nwchem\n";
  t += "\n";
  t += "geometry nocenter noautosym noautoz\n";
  t += atom_lines(model, "   # ");
  t += "end \n";
  t += "\n";
  t += Text("basis ") + nwchem_basis_kind(o.basis) + "\n";
  t += Text(" * library ") + one_input_line(o.basis) + "\n";
  t += "end \n";
  t += "\n";
  if (o.run_type == "Electrostatics") {
    t += "esp \n";
    t += " recalculate \n";
    // The form's lengths are in Å and are multiplied by 0.1, so the default probe of 0.7 is
    // written as 0.07; factor is not scaled.
    t += Text(" probe   ") + input_number(o.probe * 0.1) + "\n";
    t += Text(" range   ") + input_number(o.range * 0.1) + "\n";
    t += Text(" factor  ") + input_number(o.factor) + "\n";
    t += Text(" spacing ") + input_number(o.spacing * 0.1) + "\n";
    t += "end \n";
    t += "\n";
  }
  if (o.run_type == "Optimize") {
    t += "driver \n";
    t += " clear \n";
    t += Text(" ") + nwchem_driver_accuracy(o.accuracy) + "\n";
    t += Text(" eprec   ") + one_input_line(o.gradient) + "\n";
    t += Text(" maxiter ") + Text(o.max_iterations) + "\n";
    t += "end \n";
    t += "\n";
  }
  if (!(o.accuracy == "Fast")) {
    t += "mp2 \n";
    t += " tight \n";
    t += " freeze atomic \n";
    t += "end \n";
    t += "\n";
  }
  t += Text("task ") + one_input_line(o.method) + " " + nwchem_task_operation(o.run_type) + "\n";
  if (o.run_type == "Electrostatics") t += "task esp\n";
  t += "\n";
  t += "\n";
  return t;
}

}  // namespace QV
